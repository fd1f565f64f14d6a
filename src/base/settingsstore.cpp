#include "base/settingsstore.h"

#include <QFile>

namespace veltrio {

namespace {

QString writtenKey(const QString &section, const QString &key)
{
    return (section + QLatin1Char('/') + key).toLower();
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

/// The value of one line's text after "=", read as described at readAsWritten.
SettingsStore::Written parseWritten(const QString &text)
{
    using State = SettingsStore::Written::State;
    SettingsStore::Written out;
    out.state = State::Unreadable;
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    const bool quoted = i < text.size() && text.at(i) == QLatin1Char('"');
    if (quoted) {
        ++i;
    } else if (i > 0 || (!text.isEmpty() && isBlank(text.back()))) {
        out.reason = QStringLiteral("it starts or ends with a blank");
        return out;
    }
    QString value;
    bool closed = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out.reason = QStringLiteral("it holds a control character");
            return out;
        }
        if (c == QLatin1Char('\\')) {
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (next != QLatin1Char('\\') && next != QLatin1Char('"')) {
                out.reason = QStringLiteral("a backslash in it is followed by neither \\ nor \"");
                return out;
            }
            value += next;
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (!quoted) {
                out.reason = QStringLiteral("it holds a double quote that is not written as \\\"");
                return out;
            }
            closed = true;
            break;
        }
        value += c;
    }
    if (quoted) {
        if (!closed) {
            out.reason = QStringLiteral("its closing double quote is missing");
            return out;
        }
        for (++i; i < text.size(); ++i) {
            if (!isBlank(text.at(i))) {
                out.reason = QStringLiteral("there is more after its closing double quote");
                return out;
            }
        }
    }
    // The store writes a leading "@" twice; one alone would start a type name.
    if (value.startsWith(QLatin1String("@@"))) {
        value.remove(0, 1);
    } else if (value.startsWith(QLatin1Char('@'))) {
        out.reason = QStringLiteral("it starts with a single @ (write @@ for a leading @)");
        return out;
    }
    out.state = State::Exact;
    out.value = value;
    return out;
}

} // namespace

SettingsStore::SettingsStore()
    : mSettings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromLatin1(kApplicationName)))
{
}

SettingsStore::SettingsStore(const QString &iniFile)
    : mSettings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QString SettingsStore::storedKey(const QString &section, const QString &key) const
{
    mSettings->beginGroup(section);
    const QStringList keys = mSettings->childKeys();
    mSettings->endGroup();
    for (const QString &k : keys) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return section + QLatin1Char('/') + k;
    }
    return QString();
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    return !storedKey(section, key).isEmpty();
}

QString SettingsStore::read(const QString &section, const QString &key, const QString &fallback) const
{
    const QString k = storedKey(section, key);
    if (k.isEmpty())
        return fallback;
    return mSettings->value(k).toString();
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    const QString existing = storedKey(section, key);
    if (!existing.isEmpty() && existing != section + QLatin1Char('/') + key)
        mSettings->remove(existing);
    mSettings->setValue(section + QLatin1Char('/') + key, value);
    mWritten.insert(writtenKey(section, key));
}

void SettingsStore::remove(const QString &section, const QString &key)
{
    mWritten.remove(writtenKey(section, key));
    for (QString k = storedKey(section, key); !k.isEmpty(); k = storedKey(section, key))
        mSettings->remove(k);
}

SettingsStore::Written SettingsStore::readAsWritten(const QString &section, const QString &key)
{
    using State = Written::State;
    Written out;
    const QString stored = storedKey(section, key);
    if (stored.isEmpty())
        return out;
    if (mWritten.contains(writtenKey(section, key))) {
        out.state = State::Exact;
        out.value = mSettings->value(stored).toString();
        return out;
    }

    // The key's lines in the file, in every part headed by the section.
    QFile file(mSettings->fileName());
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString current;
    QStringList found;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            const qsizetype end = trimmed.indexOf(']');
            current = end > 0 ? QString::fromUtf8(trimmed.mid(1, end - 1)) : QString();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (current != section || equals < 0 || trimmed.startsWith(';'))
            continue;
        if (QString::fromUtf8(line.left(equals)).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            found << QString::fromUtf8(line.mid(equals + 1));
    }
    if (found.size() != 1) {
        out.state = State::Unreadable;
        out.reason = found.isEmpty() ? QStringLiteral("its line could not be found in the file")
                                     : QStringLiteral("it is written more than once");
        return out;
    }
    out = parseWritten(found.first());
    if (out.state == State::Exact) {
        const QVariant read = mSettings->value(stored);
        if (read.typeId() != QMetaType::QString || read.toString() != out.value)
            mSettings->setValue(stored, out.value);
        mWritten.insert(writtenKey(section, key));
    }
    return out;
}

bool SettingsStore::sync()
{
    mSettings->sync();
    return mSettings->status() == QSettings::NoError;
}

} // namespace veltrio
