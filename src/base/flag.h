#pragma once

#include <QObject>

namespace veltrio {

/// A shared on/off flag (StopRequested, StopLoops, WaitExpired) that tells
/// waiting loops when it changes, so a wait can wake on it instead of polling.
class Flag : public QObject
{
    Q_OBJECT
public:
    explicit Flag(bool initial = false, QObject *parent = nullptr)
        : QObject(parent), mOn(initial) {}

    bool isOn() const { return mOn; }
    operator bool() const { return mOn; }

    void set(bool on)
    {
        if (mOn == on)
            return;
        mOn = on;
        emit changed(mOn);
    }
    void turnOn() { set(true); }
    void turnOff() { set(false); }

signals:
    void changed(bool on);

private:
    bool mOn;
};

} // namespace veltrio
