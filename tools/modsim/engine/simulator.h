#pragma once

#include "engine/simconfig.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace modsim {

class Frontend;
class OutputPacer;
class SimLog;

/// The simulator: one or two modules, their front-ends, the air between them
/// (range-test data, relayed commands) and the fault timing. Runs in the
/// thread's event loop.
class Simulator : public QObject
{
    Q_OBJECT
public:
    explicit Simulator(const SimConfig &config, QObject *parent = nullptr);
    ~Simulator() override;

    /// Opens the front-ends and the log; false with a message on failure.
    bool start(QString *error);

    int moduleCount() const { return int(mSlots.size()); }
    Module *module(int i); ///< 0 or 1
    /// "m1 listening on 127.0.0.1:<port>", "m2 pty <path>": one per front-end.
    QStringList announcements() const;
    quint16 tcpPort(int i) const;
    QString ptyPath(int i) const;

    /// Feeds bytes to a module as if they came from its host.
    void feed(int i, const QByteArray &bytes);

signals:
    /// A module's reply went out to its host (also when it has no front-end).
    void output(int module, const QByteArray &bytes);

private:
    struct Slot;
    void wire(int i);
    void deliverAir(int from, const AirPacket &packet);
    void scheduleSave(int i);

    SimConfig mConfig;
    std::vector<std::unique_ptr<Slot>> mSlots;
    std::unique_ptr<SimLog> mLog;
    QElapsedTimer mClock;
};

} // namespace modsim
