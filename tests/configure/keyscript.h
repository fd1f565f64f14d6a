#pragma once

#include "configure/editkey.h"

#include <QList>
#include <QString>

namespace veltrio::test {

/// Keys written as text: a hex digit is that digit ("b" too), and the keys
/// with an action or none are in angle brackets: <Esc> <Left> <Right>
/// <Home> <End> <Bksp> <Up> <Down> <Other>.
inline QList<EditKey> keyScript(const QString &script)
{
    QList<EditKey> keys;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (c == QLatin1Char('<')) {
            const int end = script.indexOf(QLatin1Char('>'), i);
            const QString name = script.mid(i + 1, end - i - 1);
            i = end;
            if (name == QLatin1String("Esc"))
                keys.append(EditKey::action(EditKey::Escape));
            else if (name == QLatin1String("Left"))
                keys.append(EditKey::action(EditKey::Left));
            else if (name == QLatin1String("Right"))
                keys.append(EditKey::action(EditKey::Right));
            else if (name == QLatin1String("Home"))
                keys.append(EditKey::action(EditKey::Home));
            else if (name == QLatin1String("End"))
                keys.append(EditKey::action(EditKey::End));
            else if (name == QLatin1String("Bksp"))
                keys.append(EditKey::action(EditKey::Backspace));
            else if (name == QLatin1String("Up"))
                keys.append(EditKey::action(EditKey::Up));
            else if (name == QLatin1String("Down"))
                keys.append(EditKey::action(EditKey::Down));
            else
                keys.append(EditKey{});
            continue;
        }
        bool ok = false;
        const int d = QString(c).toInt(&ok, 16);
        keys.append(ok ? EditKey::digitKey(d) : EditKey{});
    }
    return keys;
}

} // namespace veltrio::test
