#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace modsim {

/// Where a module meets its host: a TCP server or a pseudo-terminal.
class Frontend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void write(const QByteArray &bytes) = 0;
    /// The line announcing it: "listening on 127.0.0.1:<port>" or "pty <path>".
    virtual QString announcement() const = 0;

signals:
    void received(const QByteArray &bytes);
};

} // namespace modsim
