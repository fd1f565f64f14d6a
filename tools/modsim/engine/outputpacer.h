#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace modsim {

/// Gives a module's replies to its front-end in order, each after its delay
/// and, when a baud rate is set, paced byte by byte as a serial line of that
/// rate would carry them (10 bits a byte).
class OutputPacer : public QObject
{
    Q_OBJECT
public:
    explicit OutputPacer(std::function<void(const QByteArray &)> sink, QObject *parent = nullptr);

    void setBaud(int baud) { mBaud = baud; }
    void push(const QByteArray &bytes, int delayMs);
    bool idle() const { return mQueue.isEmpty(); }

private:
    struct Item
    {
        double startMs;   ///< when its first byte may begin
        QByteArray bytes;
        int sent = 0;
    };
    double msPerByte() const { return mBaud > 0 ? 10000.0 / mBaud : 0.0; }
    void pump();
    void schedule();

    std::function<void(const QByteArray &)> mSink;
    int mBaud = 0;
    QList<Item> mQueue;
    double mLineFreeMs = 0;
    QElapsedTimer mClock;
    QTimer mTimer;
};

} // namespace modsim
