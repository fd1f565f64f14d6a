#pragma once

// Random settings files and what Qt's own INI reader makes of them.
#include "support/testutil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace veltrio::test {

/// \a map without keys Qt's settings cannot look up again ("", "/a",
/// "a//b", "a/": its value() tidies a key's slashes, its reader does not).
inline QSettings::SettingsMap lookedUp(QSettings::SettingsMap map)
{
    map.removeIf([](const auto &it) {
        const QString &k = it.key();
        return k.isEmpty() || k.startsWith(QLatin1Char('/')) || k.endsWith(QLatin1Char('/')) || k.contains(QStringLiteral("//"));
    });
    return map;
}

/// What Qt's INI reader makes of \a bytes.
inline QSettings::SettingsMap qtReads(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QSettings raw(path, QSettings::IniFormat);
    QSettings::SettingsMap map;
    for (const QString &k : raw.allKeys())
        map.insert(k, raw.value(k));
    return lookedUp(map);
}

inline std::string show(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" =[];,\"@")).toStdString();
}

inline std::string show(const QSettings::SettingsMap &map)
{
    QString out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        out += QStringLiteral("  [%1] %2 = ").arg(it.key(), QString::fromLatin1(it.value().typeName()));
        QString v;
        if (it.value().typeId() == QMetaType::QVariantList || it.value().typeId() == QMetaType::QStringList)
            v = it.value().toStringList().join(QStringLiteral("|"));
        else
            v = it.value().toString();
        out += QStringLiteral("<%1>\n").arg(v);
    }
    return out.toStdString();
}

/// Random settings files: headers, settings, comments and stray text, made
/// from the characters that mean something to the reader, with every kind
/// of line end and now and then a file that ends inside a line.
class FileMaker
{
public:
    explicit FileMaker(quint32 seed) : mRandom(seed) {}

    int pick(int n) { return int(mRandom.bounded(n)); }

    QByteArray soup(int maxLength, bool newlines)
    {
        static const char *const tokens[] = {
            "a", "b", "A", "F", "x", "U", "0", "7", "9", " ", " ", "\t", "\"", "\\", ";", ",", ",", "=", "%", "%2",
            "%41", "%U00e9", "@", "@@", "[", "]", "/", "(", ")", "\xC3\xA9", "\xD6", "\\x4", "\\0", "\\n", "\\\"",
            "\\\\", "@ByteArray(", "@Invalid()", "@String(", "General", "\xEF\xBB\xBF"};
        QByteArray out;
        const int n = pick(maxLength + 1);
        for (int i = 0; i < n; ++i) {
            if (newlines && pick(12) == 0)
                out += lineEnd();
            else
                out += tokens[pick(int(std::size(tokens)))];
        }
        return out;
    }

    QByteArray lineEnd()
    {
        switch (pick(8)) {
        case 0: return "\r";
        case 1:
        case 2: return "\r\n";
        default: return "\n";
        }
    }

    QByteArray name()
    {
        static const char *const names[] = {"Settings", "Gateway", "gateway", "Load%20Files", "General", "general",
                                            "%General", "Ports", "A", "a\\b", "Gate%77ay", "A\\B", "%41"};
        return names[pick(int(std::size(names)))];
    }

    QByteArray key()
    {
        // Keys of one section reached from another too: "A\Key" at the top
        // level and "Key" in [A] are one key.
        static const char *const keys[] = {"Key", "key", "KEY", "Check30", "check30", "DevicePassword",
                                           "Device%50assword", "TCP%20Port", "a\\b", "x y", "%U00E9t%C3",
                                           "COM1", "A\\Key", "Ports\\COM1", "a\\b\\Key", "Gateway\\DevicePassword",
                                           "Settings\\Check30", "A\\B\\Key", "B\\Key"};
        return pick(5) == 0 ? soup(4, false) : QByteArray(keys[pick(int(std::size(keys)))]);
    }

    QByteArray file(bool weird)
    {
        QByteArray out;
        if (pick(10) == 0)
            out += "\xEF\xBB\xBF";
        const int lines = pick(14);
        for (int i = 0; i < lines; ++i) {
            const QByteArray indent = pick(4) == 0 ? QByteArray(" \t").left(pick(3)) : QByteArray();
            switch (pick(weird ? 6 : 5)) {
            case 0:
                out += indent + '[' + name() + ']' + (pick(4) == 0 ? " ; note" : "");
                break;
            case 1:
                out += "; " + soup(6, false);
                break;
            case 2:
                out += lineEnd(); // a blank line
                break;
            case 5:
                out += indent + soup(10, true);
                break;
            default:
                out += indent + key() + (pick(3) == 0 ? " = " : "=") + soup(8, weird);
                break;
            }
            if (i + 1 < lines || pick(3) > 0)
                out += lineEnd();
        }
        // Now and then the top level again, reaching into a section that
        // may come before it: "[General]" "A\Key=" after "[A]" "Key=".
        if (pick(3) == 0) {
            static const char *const reaching[] = {"A\\Key", "Ports\\COM1", "a\\b\\Key", "A\\B\\Key",
                                                   "Settings\\Check30", "Gateway\\DevicePassword"};
            out += lineEnd() + "[General]" + lineEnd() + reaching[pick(int(std::size(reaching)))] + '='
                + soup(4, false) + lineEnd();
        }
        return out;
    }

    /// A file of a few lines around [Gateway] and DevicePassword: spelt in
    /// every way, written once or more, with values that can and can't be
    /// read as written, and now and then a line running on into the next.
    QByteArray passwordFile()
    {
        static const char *const lines[] = {
            "[Gateway]", "[Gateway] ; gateways", "[gateway]", "[Gate%77ay]", "[Settings]", "; DevicePassword=old",
            "DevicePassword=", " DevicePassword = ", "devicepassword=", "Device%50assword=", "Gateway\\DevicePassword=",
            "Note=", "X=1"};
        static const char *const values[] = {"pw", "pw", "a,b", "a;b", "\"x y\"", "ab\\", "\"", "@@a", "@a", "\xD6",
                                             " sp ", "q\\\"", "a=b", "\"open", "\xC3\xA9", ""};
        auto value = [&] { return QByteArray(values[pick(int(std::size(values)))]); };
        QByteArray out;
        for (int i = pick(4); i > 0; --i) {
            QByteArray line = lines[pick(int(std::size(lines)))];
            if (line.endsWith('=') || line.endsWith("= "))
                line += value();
            out += line + lineEnd();
        }
        if (pick(3) > 0)
            out += "[Gateway]" + lineEnd() + "DevicePassword=" + value() + lineEnd();
        for (int i = pick(3); i > 0; --i)
            out += QByteArray(lines[pick(int(std::size(lines)))]) + "x" + lineEnd();
        return out;
    }

    /// A text value of every kind of character; with \a odd also U+FEFF and
    /// lone surrogates, which no UTF-8 run gives back.
    QString text(bool odd = false)
    {
        static const char16_t chars[] = {u'a', u'B', u'0', u'9', u'f', u' ', u' ', u'\t', u',', u';', u'=', u'"',
                                         u'\\', u'@', u'%', u'\n', u'\r', 0, 1, 0x1f, 0x7f, 0xe9, 0xff, 0x141,
                                         0x20ac, 0xd83d, 0xde00, 0xfeff, 0xd800, 0xdfff};
        QString out;
        const int n = pick(9);
        const int kinds = int(std::size(chars)) - (odd ? 0 : 3);
        for (int i = 0; i < n; ++i) {
            const char16_t c = chars[pick(kinds)];
            if (c == 0xd800 || c == 0xdfff) {
                out += QChar(c); // alone
            } else if (c == 0xd83d || c == 0xde00) { // a whole surrogate pair
                out += QChar(0xd83d);
                out += QChar(0xde00);
            } else {
                out += QChar(c);
            }
        }
        return out;
    }

private:
    QRandomGenerator mRandom;
};

} // namespace veltrio::test
