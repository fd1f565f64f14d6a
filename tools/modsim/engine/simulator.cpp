/*
 * Runs one or two modules in the event loop. The constructor builds each module from its setup and
 * wires its callbacks. Replies go through an OutputPacer to the front-end and the output() signal.
 * Air packets go to the other module, and relayed commands go to the module whose address matches.
 * start() must come before host bytes arrive, since it opens the log and creates the front-ends
 * whose received() signals call feed(). feed() passes host bytes on and keeps a per-module timer
 * that flushes stale partial input.
 */
#include "engine/simulator.h"

#include "engine/eefile.h"
#include "engine/hextext.h"
#include "engine/outputpacer.h"
#include "engine/ptyfrontend.h"
#include "engine/simlog.h"
#include "engine/tcpfrontend.h"

namespace modsim {

// Everything one module needs; the slots are indexed the same as mSlots and numbered i + 1 in
// logs.
struct Simulator::Slot
{
    std::unique_ptr<Module> module;
    ModuleSetup setup;
    // Stays null when the setup has no front-end; replies then only reach output().
    Frontend *front = nullptr;
    OutputPacer *pacer = nullptr;
    // Fires once input has stayed incomplete past the module's resync time.
    QTimer staleTimer;
    // True while a save is queued, so several changes in one event-loop turn cause a single write.
    bool savePending = false;
};

Simulator::Simulator(const SimConfig &config, QObject *parent)
    : QObject(parent), mConfig(config), mLog(std::make_unique<SimLog>())
{
    mClock.start();
    for (int i = 0; i < config.modules.size(); ++i) {
        auto slot = std::make_unique<Slot>();
        slot->setup = config.modules[i];
        slot->module = std::make_unique<Module>(slot->setup.product, slot->setup.memory, i + 1);
        Module &m = *slot->module;
        // The module gets its own copy of the faults, which it may change later; the pacer reads
        // them back on each reply.
        m.faults() = slot->setup.faults;
        m.setProgramSwitch(slot->setup.programSwitch);
        m.setResyncMs(config.resyncMs);
        mSlots.push_back(std::move(slot));
    }
    // The far end of a range test echoes when asked: the second module, or,
    // without one, the air itself sends the data back.
    if (config.echo && mSlots.size() > 1)
        mSlots[1]->module->setEcho(true);
    for (int i = 0; i < int(mSlots.size()); ++i)
        wire(i);
}

Simulator::~Simulator() = default;

Module *Simulator::module(int i)
{
    return i >= 0 && i < int(mSlots.size()) ? mSlots[i]->module.get() : nullptr;
}

void Simulator::wire(int i)
{
    Slot &s = *mSlots[i];
    Module &m = *s.module;
    const int number = i + 1;

    // The sink logs the bytes, writes them to the front-end if there is one, and emits output()
    // with the module's zero-based index.
    s.pacer = new OutputPacer([this, i, number](const QByteArray &bytes) {
        mLog->line(number, QStringLiteral("out %1").arg(hexText(bytes)));
        if (mSlots[i]->front)
            mSlots[i]->front->write(bytes);
        emit output(i, bytes);
    }, this);
    s.pacer->setBaud(s.setup.faults.slowBaud);

    m.toHost = [this, i](const QByteArray &bytes, int delayMs) {
        // The baud is read again on each push, so a change to the module's slowBaud after
        // construction still paces later replies.
        mSlots[i]->pacer->setBaud(mSlots[i]->module->faults().slowBaud);
        mSlots[i]->pacer->push(bytes, delayMs);
    };
    m.toAir = [this, i](const AirPacket &p) { deliverAir(i, p); };
    m.log = [this, number](const QString &text) { mLog->line(number, text); };
    m.memoryChanged = [this, i] { scheduleSave(i); };
    // Matches on the last three address bytes, so "00 A8 3C 0F 0F 0F" is reached with "0F 0F 0F".
    // It skips the asking module, and with no match the relay gets no answer.
    m.relayHandler = [this, i](const QByteArray &address3, QByteArrayView cmd) -> std::optional<RemoteReply> {
        for (int j = 0; j < int(mSlots.size()); ++j) {
            if (j != i && mSlots[j]->module->address().mid(3, 3) == address3)
                return mSlots[j]->module->handleRemote(cmd);
        }
        return std::nullopt;
    };

    s.staleTimer.setSingleShot(true);
    connect(&s.staleTimer, &QTimer::timeout, this, [this, i] {
        mSlots[i]->module->flushStale(mClock.elapsed());
    });
}

void Simulator::deliverAir(int from, const AirPacket &packet)
{
    // With two modules, 0 and 1 are each other's far end.
    const int to = from == 0 ? 1 : 0;
    if (to < int(mSlots.size())) {
        mSlots[to]->module->receiveAir(packet);
    } else if (mConfig.echo) {
        // Without a second module, echo turns the packet round: it goes back addressed to its
        // sender, from a fixed far-end address.
        AirPacket back = packet;
        back.destination = packet.sender;
        back.sender = QByteArray("\x00\xA8\x3C\xFF\xFF\xFE", 6);
        mSlots[from]->module->receiveAir(back);
    }
}

void Simulator::scheduleSave(int i)
{
    Slot &s = *mSlots[i];
    // Without --save-ee nothing is saved, and a save already queued covers this change too.
    if (s.setup.saveEe.isEmpty() || s.savePending)
        return;
    s.savePending = true;
    // Deferred to the event loop so that it writes the EEPROM as it stands after the current
    // command finishes.
    QTimer::singleShot(0, this, [this, i] {
        Slot &s = *mSlots[i];
        s.savePending = false;
        QString error;
        if (!saveEeFile(s.setup.saveEe, s.module->memory().ee, &error))
            mLog->line(i + 1, QStringLiteral("save failed: %1").arg(error));
    });
}

bool Simulator::start(QString *error)
{
    // The log is opened before the front-ends, so their announcements below are logged.
    if (!mConfig.logPath.isEmpty() && !mLog->open(mConfig.logPath, error))
        return false;
    for (int i = 0; i < int(mSlots.size()); ++i) {
        Slot &s = *mSlots[i];
        if (s.setup.front == ModuleSetup::Front::Tcp) {
            auto *tcp = new TcpFrontend(this);
            if (!tcp->listen(s.setup.tcpPort, error))
                return false;
            s.front = tcp;
        } else if (s.setup.front == ModuleSetup::Front::Pty) {
            auto *pty = new PtyFrontend(this);
            if (!pty->open(error))
                return false;
            s.front = pty;
        }
        if (s.front)
            connect(s.front, &Frontend::received, this, [this, i](const QByteArray &b) { feed(i, b); });
        mLog->line(i + 1, QStringLiteral("%1 %2").arg(QLatin1String(s.setup.product->name),
                                                      s.front ? s.front->announcement() : QStringLiteral("(no front-end)")));
    }
    return true;
}

void Simulator::feed(int i, const QByteArray &bytes)
{
    Slot &s = *mSlots[i];
    mLog->line(i + 1, QStringLiteral("in  %1").arg(hexText(bytes)));
    // Passes the simulator clock, so the module can judge how old incomplete input is.
    s.module->feed(bytes, mClock.elapsed());
    // The timer starts again at each feed, one millisecond past the resync time, so the flush
    // comes once the input is older than that limit; complete input stops it.
    if (s.module->hasPendingInput())
        s.staleTimer.start(s.module->resyncMs() + 1);
    else
        s.staleTimer.stop();
}

QStringList Simulator::announcements() const
{
    QStringList out;
    for (int i = 0; i < int(mSlots.size()); ++i) {
        if (mSlots[i]->front)
            out.append(QStringLiteral("m%1 %2").arg(i + 1).arg(mSlots[i]->front->announcement()));
    }
    return out;
}

quint16 Simulator::tcpPort(int i) const
{
    // Gives 0 when the module has no TCP front-end.
    auto *tcp = qobject_cast<TcpFrontend *>(mSlots[i]->front);
    return tcp ? tcp->port() : 0;
}

QString Simulator::ptyPath(int i) const
{
    // Gives an empty string when the module has no pseudo-terminal.
    auto *pty = qobject_cast<PtyFrontend *>(mSlots[i]->front);
    return pty ? pty->path() : QString();
}

} // namespace modsim
