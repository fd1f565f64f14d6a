#include "gateway/gatewaysettings.h"

#include "base/settingsstore.h"

namespace veltrio {

GatewaySettings GatewaySettings::read(const SettingsStore *store, QStringList *badKeys)
{
    GatewaySettings s;
    if (!store)
        return s;
    const QString section = QString::fromLatin1(kSection);
    auto stored = [&](const char *key, QString *text) {
        if (!store->contains(section, QString::fromLatin1(key)))
            return false;
        *text = store->read(section, QString::fromLatin1(key)).trimmed();
        return true;
    };
    auto bad = [&](const char *key) {
        if (badKeys)
            *badKeys << QString::fromLatin1(key);
    };

    QString text;
    if (stored(kAddressKey, &text)) {
        const QHostAddress address(text);
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            s.target.address = address;
        else
            bad(kAddressKey);
    }
    if (stored(kPortKey, &text)) {
        bool ok = false;
        const int port = text.toInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            s.target.port = quint16(port);
        else
            bad(kPortKey);
    }
    if (store->contains(section, QString::fromLatin1(kPasswordKey))) {
        // Taken as it stands: blanks may belong to a password.
        const QString password = store->read(section, QString::fromLatin1(kPasswordKey));
        const bool latin1 = std::all_of(password.begin(), password.end(), [](QChar c) { return c.unicode() < 256; });
        if (latin1 && password.size() <= addp::kMaxPassword)
            s.password = password.toLatin1();
        else
            bad(kPasswordKey);
    }
    return s;
}

} // namespace veltrio
