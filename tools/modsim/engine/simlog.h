#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <memory>

namespace modsim {

/// The readable log: one line per event, with the time since start, the
/// module and what happened ("m1 in  CC C0 00 40", "m1 out CC 00 40 ...").
class SimLog
{
public:
    SimLog();
    /// \a path "-" is standard error; false when the file can't be opened.
    bool open(const QString &path, QString *error);
    bool isOpen() const { return mFile != nullptr; }
    void line(int module, const QString &text);

private:
    std::unique_ptr<QFile> mFile;
    QElapsedTimer mClock;
};

} // namespace modsim
