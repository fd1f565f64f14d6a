#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <optional>

/// Keys and values of the settings file as its lines spell them. The file
/// keeps the form Qt's INI settings have always written, so files written
/// by earlier versions of the program mean what they meant:
/// - a key is UTF-8 with %XX (and %UXXXX) standing for a character and a
///   backslash for "/" between groups;
/// - a value is UTF-8 text, where blanks at either end are dropped unless
///   quoted, "," outside quotes separates the items of a list, and
///   \a \b \f \n \r \t \v \" \' \? \\, \x<hex> and \<octal> stand for
///   characters; a leading "@" marks a typed value ("@@" a plain "@").
namespace veltrio::inicodec {

/// The key (or section name) \a spelt stands for.
QString decodeKey(QByteArrayView spelt);
/// \a key as a line spells it: letters, digits, "_", "-" and "." as they
/// are, "/" as a backslash, anything else as %XX or %UXXXX.
QByteArray encodeKey(const QString &key);

/// The value of the text after "=" (up to the end of its line). Text,
/// lists of text, byte arrays (@ByteArray(...)), @String(...) and
/// @Invalid() are read as they always were; any other typed form
/// (@Variant(...), @Rect(...) and the like) is kept as its text.
QVariant decodeValue(QByteArrayView text);
/// \a value as the text after "=": text, lists of text, byte arrays and
/// the invalid value. Nothing for another type (the program stores text).
/// Characters a UTF-8 run would not give back (U+FEFF, which readers drop
/// at the start of a value, and lone surrogates) are written as \x escapes,
/// a hex digit after one as an escape too.
std::optional<QByteArray> encodeValue(const QVariant &value);

} // namespace veltrio::inicodec
