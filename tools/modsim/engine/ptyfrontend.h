#pragma once

#include "engine/frontend.h"

#include <QSocketNotifier>

#include <memory>

namespace modsim {

/// A pseudo-terminal: the host opens the path it announces as a serial port.
/// The simulator keeps the terminal side open too (in raw mode), so the host
/// may open and close it at will.
class PtyFrontend : public Frontend
{
    Q_OBJECT
public:
    explicit PtyFrontend(QObject *parent = nullptr);
    ~PtyFrontend() override;

    bool open(QString *error);
    QString path() const { return mPath; }

    void write(const QByteArray &bytes) override;
    /// Bytes written that the terminal has not taken yet (it takes more as
    /// the host reads).
    qsizetype pendingBytes() const { return mPending.size(); }
    QString announcement() const override;

private:
    void onReadable();
    void onWritable();

    int mMaster = -1;
    int mSlave = -1;
    QString mPath;
    QByteArray mPending;
    std::unique_ptr<QSocketNotifier> mReadNotifier;
    std::unique_ptr<QSocketNotifier> mWriteNotifier;
};

} // namespace modsim
