#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrio {

/// Interface baud arithmetic of every product group: rates to registers and
/// back, the rate lists' matching, the extra list item, the Interface Timeout
/// check and the Byte Time limit. Registers are the nearest integer with a
/// half going to the even neighbour; produced rates are single precision.
/// Every division is guarded: a register or crystal that would divide by zero
/// or give a negative rate yields no rate.
namespace baud {

enum class Group {
    None,    ///< no product chosen
    Qm6430,  ///< 16-bit register, rate X / ((65536 - R) x 32), doubling flag
    Qm6410,  ///< 16-bit divisor, rate X / (R x 32)
    OneByte, ///< QM7310, QM7380, QM8150, QM8110: one byte, rate X / ((256 - R) x 64)
    Qm6490,  ///< QM6490, QM5910: 16-bit divisor, rate X / (R x 32)
};

Group groupOf(int productIndex);

/// Nearest integer, a half going to the even neighbour.
qint64 roundHalfEven(double v);

/// Highest register of a group (255 for the one-byte group, else 65535) and
/// the lowest (1 for the divisor groups, else 0).
int registerMaximum(Group group);
int registerMinimum(Group group);

/// The rate register \a reg produces at crystal \a crystalHz, doubled when
/// \a doubled (QM6430 only); nullopt when the register is outside the
/// group's range or the crystal is not positive.
std::optional<float> producedRate(Group group, qint64 crystalHz, qint64 reg, bool doubled = false);

/// True when rate \a r lies strictly between 0.97 and 1.03 times \a a, the
/// bounds held in single precision.
bool matches(double r, float a);

/// A list item's rate: its text (a leading blank allowed) as a number,
/// rounded to an integer; nullopt when the text is no number.
std::optional<qint64> itemRate(const QString &text);

/// The same text as a number, not rounded (for the Interface Timeout check).
std::optional<double> itemValue(const QString &text);

enum class Outcome {
    Ok,
    OutOfRange, ///< the rate is outside the accepted range: nothing computed
    NoMatch,    ///< computed, but the produced rate misses the 3% window
};

struct RateResult
{
    Outcome outcome = Outcome::OutOfRange;
    int reg = 0;
    bool doubled = false;
    std::optional<float> produced; ///< of the (last) attempt, when one was made
};

/// A rate picked in a page's list: the accepted range of the page lists and
/// the register that gives it (the QM6430 trying undoubled, then doubled).
RateResult fromListRate(Group group, qint64 crystalHz, qint64 rate);

/// A rate typed into the baud-rate calculator: the calculator's own accepted
/// range; the one-byte group's register is raised to 1.
RateResult fromCalculatorRate(Group group, qint64 crystalHz, qint64 rate);

/// The first of \a standardItems whose rate matches \a a, or -1.
int matchingItem(const QStringList &standardItems, float a);

/// The extra list item for a produced rate that matches no standard item: a
/// space and the rate in plain decimal with at most seven significant digits,
/// no trailing zeros and no trailing point (" 24500", " 110.0076").
QString extraItemText(float a);

/// The rate written with at most seven significant digits (no leading blank).
QString rateText(double a);

/// The standard items of the rate list of a group (12 for the QM6430 and
/// QM6410, 10 for the one-byte group, 7 for QM6490 and QM5910).
QStringList standardItems(Group group);

/// Interface Timeout check of page B: true when 20 bit times at \a rate are
/// longer than the timeout that row value \a v gives (QM6410:
/// (256 - v) x 0.16 ms; the one-byte group: v x 0.5 ms). nullopt for other
/// groups or a rate that is not positive.
std::optional<bool> interfaceTimeoutConflict(Group group, qint64 v, double rate);

/// Upper limit of the Byte Time row (QM6490, QM5910) for produced rate \a a:
/// the high byte of the nearest integer to 65536 - 5X / (3a'), a' being a
/// rounded; kept within 1 to 255. nullopt when a' or the crystal is not
/// positive.
std::optional<int> byteTimeMaximum(qint64 crystalHz, float a);

inline constexpr const char *kUnableMessage = "Unable to calculate selected baud rate.";

} // namespace baud

} // namespace veltrio
