#include "gateway/gatewaysettings.h"

#include "base/settingsstore.h"
#include "gateway/gatewaytexts.h"

namespace veltrio {

GatewaySettings GatewaySettings::read(SettingsStore *store, QStringList *badKeys)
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

    const SettingsStore::Written password = store->readAsWritten(section, QString::fromLatin1(kPasswordKey));
    QString reason = password.reason;
    const WrittenValue::Fix fix = password.fix;
    if (password.state == SettingsStore::Written::State::Exact) {
        const bool latin1 = std::all_of(password.value.begin(), password.value.end(),
                                        [](QChar c) { return c.unicode() < 256; });
        if (!latin1)
            reason = QStringLiteral("it holds a character that is not Latin-1");
        else if (password.value.size() > addp::kMaxPassword)
            reason = QStringLiteral("it is longer than %1 characters").arg(addp::kMaxPassword);
        if (!reason.isEmpty() && password.line > 0)
            reason += QStringLiteral(" (line %1)").arg(password.line);
        else
            s.password = password.value.toLatin1();
    }
    if (!reason.isEmpty()) {
        s.password.clear();
        s.passwordProblem = gatewaytexts::passwordUnusable(QString::fromLatin1(kPasswordKey), section,
                                                           store->fileName(), reason, fix);
    }
    return s;
}

} // namespace veltrio
