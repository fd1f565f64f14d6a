// The simulator as a whole: two modules, the air between them, relays and pacing.
#include "engine/apiframes.h"
#include "engine/hextext.h"
#include "engine/simconfig.h"
#include "engine/simulator.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace modsim;

namespace {

std::unique_ptr<Simulator> makeSim(const QString &args)
{
    SimConfig cfg;
    QString error;
    EXPECT_TRUE(parseArguments(args.split(QLatin1Char(' ')), &cfg, &error)) << error.toStdString();
    auto sim = std::make_unique<Simulator>(cfg);
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    return sim;
}

/// Records what each module gives out, from its creation on.
struct Recorder
{
    explicit Recorder(Simulator &sim)
    {
        QObject::connect(&sim, &Simulator::output, &mContext, [this](int m, const QByteArray &b) {
            got[m] += b;
            ++bursts;
            if (got[m].size() >= mWant && m == mModule)
                mLoop.quit();
        });
    }
    /// Waits until \a module has given out \a bytes (or the deadline passed).
    QByteArray waitFor(int module, int bytes, int deadlineMs = 3000)
    {
        mModule = module;
        mWant = bytes;
        if (got[module].size() < bytes) {
            QTimer::singleShot(deadlineMs, &mLoop, &QEventLoop::quit);
            mLoop.exec();
        }
        return got[module];
    }
    QByteArray got[2];
    int bursts = 0;

private:
    QObject mContext;
    QEventLoop mLoop;
    int mModule = 0;
    int mWant = 0;
};

} // namespace

TEST(ModsimSimulator, RangeTestDataCrossesToTheOtherModule)
{
    auto sim = makeSim(QStringLiteral("--product QM7310 --switch normal --second-switch normal"));
    QByteArray atTwo;
    QObject::connect(sim.get(), &Simulator::output, [&](int m, const QByteArray &b) {
        if (m == 1)
            atTwo += b;
    });
    sim->feed(0, "0123456789");
    EXPECT_EQ(atTwo, QByteArray("0123456789"));
}

TEST(ModsimSimulator, EchoSendsDataBack)
{
    auto sim = makeSim(QStringLiteral("--product QM7310 --switch normal --second-switch normal --echo"));
    QByteArray atOne;
    QObject::connect(sim.get(), &Simulator::output, [&](int m, const QByteArray &b) {
        if (m == 0)
            atOne += b;
    });
    sim->feed(0, "Ping");
    EXPECT_EQ(atOne, QByteArray("Ping"));
}

TEST(ModsimSimulator, RelayReachesOnlyTheAddressedModule)
{
    auto sim = makeSim(QStringLiteral("--product QM7380 --second-address 00:A8:3C:12:34:56").replace(QLatin1Char(':'), QString()));
    Recorder rec(*sim);
    sim->feed(0, bytesFromHex(QStringLiteral("CC CC 12 34 56 CC 0A 00")));
    EXPECT_EQ(hexText(rec.waitFor(0, 9)), QStringLiteral("CC 01 CC CC 12 34 56 CC 5A"));
    rec.got[0].clear();
    sim->feed(0, bytesFromHex(QStringLiteral("CC CC 0F 0F 0F CC 0A 00")));
    EXPECT_TRUE(rec.waitFor(0, 1, 200).isEmpty()); // nobody at that address
}

TEST(ModsimSimulator, SlowModulePacesItsReply)
{
    // 64 bytes at 9600 baud take about 67 ms on the line: they must not all
    // arrive in the first burst.
    auto sim = makeSim(QStringLiteral("--product QM7380 --slow 9600"));
    Recorder rec(*sim);
    sim->feed(0, bytesFromHex(QStringLiteral("CC C0 00 40")));
    EXPECT_EQ(rec.waitFor(0, 67).size(), 67);
    EXPECT_GT(rec.bursts, 1);
}
