#pragma once

// The module simulator in the test's own process, behind the link interface
// of the radio exchanges: what the program sends goes to module 1, what the
// module gives out lands in the receive buffer of link 0.
#include "base/sharedstate.h"
#include "engine/module.h"
#include "engine/simconfig.h"
#include "engine/simulator.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltrio::test {

class SimLink : public TransactionLink
{
    Q_OBJECT
public:
    /// \a args: modsim's command line ("--product QM7310 --silent ...").
    explicit SimLink(const QString &args)
    {
        modsim::SimConfig config;
        QString error;
        EXPECT_TRUE(modsim::parseArguments(args.split(QLatin1Char(' '), Qt::SkipEmptyParts), &config, &error))
            << error.toStdString();
        sim = std::make_unique<modsim::Simulator>(config);
        EXPECT_TRUE(sim->start(&error)) << error.toStdString();
        connect(sim.get(), &modsim::Simulator::output, this, [this](int module, const QByteArray &bytes) {
            if (module != 0)
                return;
            rx[0] += bytes;
            emit rxAppended(0);
        });
    }

    QByteArray &rxBuffer(int link) override { return rx[link & 1]; }
    void clearRxBuffer(int link) override { rx[link & 1].clear(); }
    void setRtsLine(bool level, int link) override { rts[link & 1].append(level); }
    bool sendTxData(int link, const QByteArray &data) override
    {
        sent.append(data);
        if (onSend)
            onSend(data);
        if (link == 0)
            sim->feed(0, data);
        return true;
    }

    modsim::Module &module(int i = 0) { return *sim->module(i); }
    modsim::ModuleMemory &memory(int i = 0) { return sim->module(i)->memory(); }

    std::unique_ptr<modsim::Simulator> sim;
    QByteArray rx[2];
    QList<bool> rts[2];
    QList<QByteArray> sent;
    std::function<void(const QByteArray &)> onSend;
};

} // namespace veltrio::test
