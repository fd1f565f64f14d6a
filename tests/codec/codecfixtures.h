#pragma once

#include "base/products.h"
#include "params/codecdecode.h"
#include "params/codecencode.h"
#include "params/paramtable.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace veltrio::test {

/// The generic rows of \a product as a product layout defines them (all in
/// hexadecimal).
inline ParamTable rowTableFor(int product)
{
    ParamTable table;
    for (const RowSpec &rs : productRows(product))
        table[rs.address] = rs.fieldDef();
    return table;
}

/// An image with every byte 0 except those given as address/value pairs.
inline EepromImage imageWith(std::initializer_list<std::pair<int, int>> bytes)
{
    EepromImage image;
    image.setHasImage(true);
    for (const auto &[a, v] : bytes)
        image.setByte(a, quint8(v));
    return image;
}

/// The page as the decode leaves it: \a start with every step applied.
inline codec::ViewState viewAfter(const codec::DecodeResult &decoded, codec::ViewState start = {})
{
    for (const codec::Step &s : decoded.steps)
        start.apply(s);
    return start;
}

/// The steps of kind \a kind for \a control, in order.
inline QList<codec::Step> stepsFor(const codec::DecodeResult &decoded, const QString &control)
{
    QList<codec::Step> out;
    for (const codec::Step &s : decoded.steps) {
        if (s.control == control)
            out.append(s);
    }
    return out;
}

/// The texts of the message steps, in order.
inline QStringList messagesOf(const codec::DecodeResult &decoded)
{
    QStringList out;
    for (const codec::Step &s : decoded.steps) {
        if (s.kind == codec::Step::Message)
            out.append(s.text);
    }
    return out;
}

/// The first address where two images differ, as text for a failure note.
inline std::string firstDifference(const EepromImage &got, const EepromImage &want)
{
    for (int a = 0; a < EepromImage::kSize; ++a) {
        if (got.byte(a) != want.byte(a))
            return QStringLiteral("address %1h: got %2h, want %3h")
                .arg(a, 2, 16, QLatin1Char('0'))
                .arg(got.byte(a), 2, 16, QLatin1Char('0'))
                .arg(want.byte(a), 2, 16, QLatin1Char('0'))
                .toUpper()
                .toStdString();
    }
    return "no difference";
}


/// The message a decode stops with.
inline const QString kInvalidValuesMessage = QStringLiteral(
    "   Some variables in the radio have invalid values.\r\nPlease correct these values on the EEPROM Editor page.");

inline codec::Formats formsOf(TimeForm time, EndCharForm endChar, SweepThresholdForm sweep, SysIdForm sysId)
{
    codec::Formats f;
    f.sleepTime = f.waitTime = time;
    f.endChar = endChar;
    f.sweepThreshold = sweep;
    f.sysId = sysId;
    return f;
}

/// A QM6430 image every list can show.
inline EepromImage pageAImage(std::initializer_list<std::pair<int, int>> more)
{
    EepromImage image = imageWith({{0x4A, 0x01}, {0x31, 0x01}, {0x33, 0x01}, {0x43, 0x00}, {0x44, 0x10}, {0x32, 1},
                                   {0x2F, 1}, {0x4E, 1}, {0x79, 0x15}});
    for (const auto &[a, v] : more)
        image.setByte(a, quint8(v));
    return image;
}

inline QString textOf(const codec::DecodeResult &d, const char *control)
{
    return stepsFor(d, QString::fromLatin1(control)).value(0).text;
}

} // namespace veltrio::test
