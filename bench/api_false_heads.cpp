// Reading QM6430 API frames from a stream of false heads: 83 10 27 over and
// over, each a head announcing 10,000 payload bytes whose XOR turns out
// wrong once they are there, so the receiver drops one type byte and reads
// the head behind it. Against a stream of good frames of the same length,
// in the same pieces, in the same run. Reading a false head must cost no
// more than reading a good frame's bytes: were each head's XOR counted over
// its 10,004 bytes, the false heads would cost thousands of times more.
// And the cost of judging the bytes held at a silence, at its worst,
// against the silence itself.
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "radio/transactionlink.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace veltrio;

namespace {

constexpr qsizetype kBytes = 2 * 1024 * 1024;
constexpr qsizetype kPiece = 64;
constexpr int kRounds = 5;

class BufferLink : public TransactionLink
{
public:
    QByteArray rx[2];
    QByteArray &rxBuffer(int link) override { return rx[link]; }
    void clearRxBuffer(int link) override { rx[link].clear(); }
    void setRtsLine(bool, int) override {}
    bool sendTxData(int, const QByteArray &) override { return true; }
};

QByteArray falseHeads()
{
    QByteArray s;
    while (s.size() < kBytes)
        s += QByteArray::fromHex("831027");
    return s;
}

QByteArray goodFrames()
{
    QByteArray s;
    for (int i = 0; s.size() < kBytes; ++i) {
        QByteArray data(1 + (i * 7919) % 9999, Qt::Uninitialized);
        for (qsizetype k = 0; k < data.size(); ++k)
            data[k] = char(k * 31 + i);
        s += apiframe::build(apiframe::ReceiveData, QByteArray(12, '\xFF') + data);
    }
    return s;
}

/// Microseconds to read \a stream as it arrives in pieces, and the frames taken.
qint64 readAll(const QByteArray &stream, int *frames)
{
    BufferLink link;
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&link, &rx);
    qint64 now = 0;
    receiver.setClock([&now] { return now; });
    QElapsedTimer t;
    t.start();
    *frames = 0;
    for (qsizetype at = 0; at < stream.size(); at += kPiece) {
        link.rx[0] += stream.mid(at, kPiece);
        *frames += receiver.takeFrames(0);
        rx.rxAccumulator[0].clear();
    }
    *frames += receiver.takeFramesAtDeadline(0);
    return t.nsecsElapsed() / 1000;
}

/// Microseconds a silence's judging takes, on average, at its worst: an 85h
/// head that nothing shows false (it has no fields but its length) in front
/// of nearly 10,000 bytes of whole 80h frames that run to the end, four more
/// after every silence, so that each silence judges the whole buffer again.
double judgingUs(int *judged)
{
    BufferLink link;
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&link, &rx);
    qint64 now = 0;
    receiver.setClock([&now] { return now; });
    const int silence = receiver.silenceMs(0);
    link.rx[0] = QByteArray::fromHex("85FF26") + apiframe::query().repeated(2250);
    receiver.takeFrames(0);
    QElapsedTimer t;
    t.start();
    *judged = 0;
    while (link.rx[0].size() < 0x26FF) { // short of the 0x26FF + 4 bytes it announces
        link.rx[0] += apiframe::query();
        receiver.takeFrames(0);
        now += silence;
        receiver.takeFrames(0);
        ++*judged;
    }
    return double(t.nsecsElapsed()) / 1000.0 / std::max(*judged, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray bad = falseHeads();
    const QByteArray good = goodFrames();
    qint64 bestBad = -1, bestGood = -1;
    int badFrames = 0, goodTaken = 0;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 g = readAll(good, &goodTaken);
        const qint64 b = readAll(bad, &badFrames);
        bestGood = bestGood < 0 ? g : std::min(bestGood, g);
        bestBad = bestBad < 0 ? b : std::min(bestBad, b);
    }
    const double ratio = double(bestBad) / double(std::max<qint64>(bestGood, 1));
    std::printf("BENCH api_false_heads ratio=%.2f goal=3 false heads %lld us (%d frames taken), "
                "good frames %lld us (%d frames), %lld bytes each in %lld-byte pieces\n",
                ratio, static_cast<long long>(bestBad), badFrames, static_cast<long long>(bestGood), goodTaken,
                static_cast<long long>(kBytes), static_cast<long long>(kPiece));
    // Each silence judges the bytes held once: its cost against the silence.
    int judged = 0;
    double bestJudging = -1;
    for (int round = 0; round < kRounds; ++round) {
        const double us = judgingUs(&judged);
        bestJudging = bestJudging < 0 ? us : std::min(bestJudging, us);
    }
    std::printf("BENCH api_silence_judging ratio=%.4f goal=0.01 one judging of up to 10,015 bytes held %.1f us "
                "(%d judged), against a silence of %d ms\n",
                bestJudging / (ApiFrameReceiver::kSilenceMs * 1000.0), bestJudging, judged,
                ApiFrameReceiver::kSilenceMs);
    return 0;
}
