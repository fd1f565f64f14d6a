/*
 * Pure arithmetic with no shared state. A product index picks a group, and the group fixes the
 * register formula, the register range and the standard rate list. fromListRate and
 * fromCalculatorRate each choose an accepted range and call attempt. attempt inverts the group's
 * formula to a register rounded half-even, runs producedRate forward on it and tests the result
 * against the requested rate with matches. matchingItem and extraItemText then use the produced
 * rate to pick or build the list item shown.
 */
#include "params/baudmath.h"

#include <cmath>

namespace veltrio::baud {

// Indices not listed give None, which producedRate, the rate functions and standardItems treat as
// no rate.
Group groupOf(int productIndex)
{
    switch (productIndex) {
    case 1:
    case 2:
    case 4:
    case 5:
        return Group::OneByte;
    case 3:
        return Group::Qm6410;
    case 6:
        return Group::Qm6430;
    case 7:
    case 8:
        return Group::Qm6490;
    default:
        return Group::None;
    }
}

// Examples: 2.5 gives floor 2, diff 0.5, even, stays 2; 3.5 gives 4; -2.5 gives floor -3, odd, so
// -2.
qint64 roundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    qint64 n = qint64(f);
    if (diff > 0.5 || (diff == 0.5 && (n % 2 != 0)))
        ++n;
    return n;
}

int registerMaximum(Group group)
{
    return group == Group::OneByte ? 255 : 65535;
}

int registerMinimum(Group group)
{
    return (group == Group::Qm6410 || group == Group::Qm6490) ? 1 : 0;
}

std::optional<float> producedRate(Group group, qint64 crystalHz, qint64 reg, bool doubled)
{
    // The range check comes first, so no divisor below can be zero: 65536 - 65535, 1 x 32 and 256
    // - 255 are all at least 1.
    if (crystalHz <= 0 || group == Group::None || reg < registerMinimum(group) || reg > registerMaximum(group))
        return std::nullopt;
    double divisor = 0;
    switch (group) {
    case Group::Qm6430:
        // Example: crystal 3686400 Hz, reg 65535 gives divisor 32 and a rate of 115200.
        divisor = double((65536 - reg) * 32);
        break;
    case Group::Qm6410:
    case Group::Qm6490:
        divisor = double(reg * 32);
        break;
    case Group::OneByte:
        divisor = double((256 - reg) * 64);
        break;
    case Group::None:
        return std::nullopt;
    }
    const double a = double(crystalHz) / divisor;
    // The doubled flag has effect only for Qm6430; the other groups ignore it.
    return float(doubled && group == Group::Qm6430 ? 2 * a : a);
}

bool matches(double r, float a)
{
    // The bounds are rounded to float before the strict compare: for a = 9600 they are 9312 and
    // 9888, and r = 9312 does not match.
    const float low = float(0.97 * double(a));
    const float high = float(1.03 * double(a));
    return double(low) < r && r < double(high);
}

std::optional<double> itemValue(const QString &text)
{
    bool ok = false;
    // Trimmed so an extra item's leading space (" 24500") still parses; infinities and NaN are
    // refused.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> itemRate(const QString &text)
{
    const auto v = itemValue(text);
    // The bound keeps the rounded value well inside qint64 and exactly representable in a double.
    if (!v || std::fabs(*v) > 1e15)
        return std::nullopt;
    return roundHalfEven(*v);
}

namespace {

struct Range
{
    double low;
    double high;
};

RateResult attempt(Group group, qint64 x, qint64 r, Range range, bool raiseToOne)
{
    RateResult out;
    // A non-positive crystal or rate, or a rate outside the range, returns the default:
    // OutOfRange, reg 0, no produced rate.
    if (x <= 0 || r <= 0 || double(r) < range.low || double(r) > range.high)
        return out;
    out.outcome = Outcome::NoMatch;
    const double xd = double(x);
    switch (group) {
    case Group::Qm6430: {
        // Inverts rate = X / ((65536 - R) x 32). Example: X = 3686400, r = 9600 gives X / 307200 =
        // 12, reg 65524, produced 9600, Ok.
        qint64 reg = roundHalfEven(65536.0 - xd / double(r * 32));
        auto a = producedRate(group, x, reg);
        // reg is clamped only for reporting; producedRate gets the unclamped value and yields
        // nullopt when it is out of range.
        out.reg = int(qBound(qint64(0), reg, qint64(65535)));
        out.produced = a;
        if (a && matches(double(r), *a)) {
            out.outcome = Outcome::Ok;
            return out;
        }
        // The doubled try computes the register for half the rate. On failure, out.reg keeps the
        // first try's value while produced holds the second's.
        reg = roundHalfEven(65536.0 - xd / ((double(r) / 2.0) * 32.0));
        a = producedRate(group, x, reg, true);
        out.produced = a;
        if (a && matches(double(r), *a)) {
            out.outcome = Outcome::Ok;
            out.reg = int(reg);
            out.doubled = true;
        }
        return out;
    }
    case Group::Qm6410:
    case Group::Qm6490: {
        // Example: X = 3686400, r = 115200 gives 3686400 / 3686400 = 1.
        const qint64 reg = roundHalfEven(xd / double(r * 32));
        const auto a = producedRate(group, x, reg);
        out.produced = a;
        out.reg = int(qBound(qint64(1), reg, qint64(65535)));
        if (a && matches(double(r), *a))
            out.outcome = Outcome::Ok;
        return out;
    }
    case Group::OneByte: {
        // Example: X = 3686400, r = 9600 gives 256 - 6 = 250, produced 3686400 / (6 x 64) = 9600.
        qint64 reg = roundHalfEven(256.0 - xd / double(r * 64));
        // Only the calculator path sets raiseToOne, so a computed 0, which producedRate would
        // accept, becomes 1 there.
        if (raiseToOne && reg < 1)
            reg = 1;
        const auto a = producedRate(group, x, reg);
        out.produced = a;
        out.reg = int(qBound(qint64(0), reg, qint64(255)));
        if (a && matches(double(r), *a))
            out.outcome = Outcome::Ok;
        return out;
    }
    case Group::None:
        break;
    }
    // Group None falls through to the default OutOfRange result.
    return RateResult{};
}

} // namespace

RateResult fromListRate(Group group, qint64 x, qint64 r)
{
    const double xd = double(x);
    switch (group) {
    case Group::Qm6430:
        // The low bound is the rate at the largest divisor, 65536 x 32; the high bound is 3% above
        // the rate at divisor 32.
        return attempt(group, x, r, {xd / 2097152.0, 1.03 * xd / 32.0}, false);
    case Group::Qm6410:
        // Unlike the other groups, this low bound is rounded to an integer before use.
        return attempt(group, x, r, {double(roundHalfEven(xd / 167552.0)), 1.03 * xd / 64.0}, false);
    case Group::OneByte:
        // 16320 is (256 - 1) x 64, the divisor at register 1; the high bound rounds X / 128 before
        // scaling.
        return attempt(group, x, r, {xd / 16320.0, 1.03 * double(roundHalfEven(xd / 128.0))}, false);
    case Group::Qm6490:
        return attempt(group, x, r, {xd / 1920.0, 1.03 * xd / 160.0}, false);
    case Group::None:
        break;
    }
    return RateResult{};
}

// The calculator's low bounds are 0.97 times the list's and are never rounded; Qm6490's high bound
// uses X / 64 where the list uses X / 160.
RateResult fromCalculatorRate(Group group, qint64 x, qint64 r)
{
    const double xd = double(x);
    switch (group) {
    case Group::Qm6430:
        return attempt(group, x, r, {0.97 * xd / 2097152.0, 1.03 * xd / 32.0}, false);
    case Group::Qm6410:
        return attempt(group, x, r, {0.97 * xd / 167552.0, 1.03 * xd / 64.0}, false);
    case Group::OneByte:
        return attempt(group, x, r, {0.97 * xd / 16320.0, 1.03 * xd / 128.0}, true);
    case Group::Qm6490:
        return attempt(group, x, r, {0.97 * xd / 1920.0, 1.03 * xd / 64.0}, false);
    case Group::None:
        break;
    }
    return RateResult{};
}

int matchingItem(const QStringList &items, float a)
{
    // The first matching item wins; items that are not numbers are skipped.
    for (int i = 0; i < items.size(); ++i) {
        const auto r = itemRate(items[i]);
        if (r && matches(double(*r), a))
            return i;
    }
    return -1;
}

QString rateText(double a)
{
    // Zero and non-finite values are caught here, since log10 below is undefined for them.
    if (a == 0 || !std::isfinite(a))
        return QStringLiteral("0");
    // Examples: 110.00757 has magnitude 3, so 4 decimals give "110.0076"; 24500 gives "24500.00",
    // trimmed to "24500"; 123456789 has decimals -2, so it is rounded to hundreds, giving
    // "123456800".
    const int magnitude = int(std::floor(std::log10(std::fabs(a)))) + 1;
    const int decimals = 7 - magnitude;
    QString s;
    if (decimals >= 0) {
        s = QString::number(a, 'f', decimals);
    } else {
        const double unit = std::pow(10.0, -decimals);
        s = QString::number(std::round(a / unit) * unit, 'f', 0);
    }
    // Zeros are stripped only after a point, so an integer such as "24500" keeps them.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString extraItemText(float a)
{
    return QLatin1Char(' ') + rateText(double(a));
}

QStringList standardItems(Group group)
{
    static const QStringList twelve = {QStringLiteral("110"),   QStringLiteral("300"),   QStringLiteral("1200"),
                                       QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                                       QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("28800"),
                                       QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
    switch (group) {
    case Group::Qm6430:
    case Group::Qm6410:
        return twelve;
    case Group::OneByte:
        // mid(2) drops 110 and 300, leaving 10 items; mid(5) starts at 9600, leaving 7.
        return twelve.mid(2);
    case Group::Qm6490:
        return twelve.mid(5);
    case Group::None:
        break;
    }
    return {};
}

std::optional<bool> interfaceTimeoutConflict(Group group, qint64 v, double rate)
{
    // Written as !(rate > 0) so NaN is refused too.
    if (!(rate > 0))
        return std::nullopt;
    float timeout;
    if (group == Group::Qm6410)
        timeout = float(double(256 - v) * 0.00016);
    else if (group == Group::OneByte)
        timeout = float(double(v) * 0.0005);
    else
        return std::nullopt;
    // Compared in single precision. Example: QM6410 with v = 250 allows 6 x 0.00016 = 0.00096 s,
    // while 20 / 9600 ≈ 0.00208 s, so the result is true.
    const float twentyBits = float(20.0 / rate);
    return twentyBits > timeout;
}

std::optional<int> byteTimeMaximum(qint64 crystalHz, float a)
{
    if (crystalHz <= 0 || !std::isfinite(a))
        return std::nullopt;
    // A rate below 0.5 rounds to 0 and yields nullopt.
    const qint64 rounded = roundHalfEven(double(a));
    if (rounded <= 0)
        return std::nullopt;
    // Example: X = 3686400, a = 9600 gives 18432000 / 28800 = 640, n = 64896, high byte 253. A
    // negative n is lifted to 1 by the bound.
    const qint64 n = roundHalfEven(65536.0 - double(5 * crystalHz) / double(3 * rounded));
    const qint64 high = n / 256;
    return int(qBound(qint64(1), high, qint64(255)));
}

} // namespace veltrio::baud
