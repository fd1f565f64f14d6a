#include "gateway/gatewaysettings.h"

#include "base/settingsstore.h"
#include "base/utilities.h"
#include "gateway/gatewaytexts.h"

namespace veltrio {

namespace {

/// Why \a password can't go onto the wire as Latin-1, naming the characters
/// that are not and where they stand (never the password itself), and in
/// \a fix to leave them out; empty when every character is Latin-1. E.g.
/// "its 3rd character, U+20AC, is not Latin-1 (line 4, the 18th character
/// of the line)".
QString notLatin1(const WrittenValue &password, WrittenValue::Fix *fix)
{
    constexpr int kNamed = 3; // the rest are counted
    QStringList named;        // "its 3rd character, U+20AC", "its 5th, U+0141"
    QStringList columns;      // "18th", "20th"
    int count = 0;
    int index = 0; // in characters
    for (const auto &[c, at] : charactersOf(password.value)) {
        ++index;
        if (c < 256 || ++count > kNamed)
            continue;
        named << QStringLiteral("its %1%2, %3")
                     .arg(WrittenValue::ordinal(index), named.isEmpty() ? QStringLiteral(" character") : QString(),
                          WrittenValue::characterName(c));
        if (at < password.columns.size())
            columns << WrittenValue::ordinal(password.columns.at(at));
    }
    if (count == 0)
        return {};
    *fix = count == 1 ? WrittenValue::Fix::Remove : WrittenValue::Fix::RemoveEach;
    // "a, b, and c": the items hold commas.
    const QLatin1StringView andLast(", and ");
    QString reason;
    if (count == 1)
        reason = named.first() + QStringLiteral(", is not Latin-1");
    else if (count <= kNamed)
        reason = listed(named, andLast) + QStringLiteral(", are not Latin-1");
    else
        reason = listed(named << QStringLiteral("%1 more").arg(count - kNamed), andLast) + QStringLiteral(" are not Latin-1");
    if (password.line > 0 && !columns.isEmpty()) {
        reason += QStringLiteral(" (line %1, the %2 character%3 of the line)")
                      .arg(QString::number(password.line), listed(columns),
                           columns.size() > 1 ? QStringLiteral("s") : QString());
    } else if (password.line > 0) {
        reason += QStringLiteral(" (line %1)").arg(password.line);
    }
    return reason;
}

} // namespace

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
    WrittenValue::Fix fix = password.fix;
    if (password.state == SettingsStore::Written::State::Exact) {
        reason = notLatin1(password, &fix);
        if (reason.isEmpty() && password.value.size() > addp::kMaxPassword) {
            reason = QStringLiteral("it is longer than %1 characters").arg(addp::kMaxPassword);
            if (password.line > 0)
                reason += QStringLiteral(" (line %1)").arg(password.line);
        }
        if (reason.isEmpty())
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
