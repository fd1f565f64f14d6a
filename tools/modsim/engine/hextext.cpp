/*
 * Converts between bytes and spaced upper-case hex text.
 */
#include "engine/hextext.h"

namespace modsim {

QString hexText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

QByteArray bytesFromHex(const QString &text)
{
    QString t = text;
    // Only spaces are removed. An odd digit count, as in "0A 3", or any non-hex pair gives an
    // empty array.
    t.remove(QLatin1Char(' '));
    if (t.isEmpty() || t.size() % 2 != 0)
        return {};
    QByteArray out;
    for (int i = 0; i < t.size(); i += 2) {
        bool ok = false;
        const int v = t.mid(i, 2).toInt(&ok, 16);
        if (!ok)
            return {};
        out.append(char(v));
    }
    return out;
}

} // namespace modsim
