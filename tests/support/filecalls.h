#pragma once

// Calls of the C library that Qt makes on files, stopped at in the test's
// own thread: another process, or the test itself, can then act at an exact
// point of a save (after QSettings read the file and before it looked at its
// size, while a lock is held, just after it is let go) or of a serial port's
// close (as its lock file goes), with the real QSettings, QLockFile and
// QSerialPort. The calls go on to the C library unchanged.
#include <QByteArray>

#include <functional>

namespace veltrio::test {

enum class FileCall
{
    Unlink, ///< unlink(): a file removed
    Rename, ///< rename(): a file put in the place of another (the path is the target)
    Stat,   ///< statx() by path: a file looked at
};

enum class When
{
    Before,
    After,
};

/// Called before and after each of those calls made on the thread that set
/// it, with the path; the calls it makes itself are not passed to it.
using FileCallHook = std::function<void(FileCall, When, const QByteArray &path)>;

/// Sets a hook for this thread while it lives.
class FileCallHookScope
{
public:
    explicit FileCallHookScope(FileCallHook hook);
    ~FileCallHookScope();
    FileCallHookScope(const FileCallHookScope &) = delete;
    FileCallHookScope &operator=(const FileCallHookScope &) = delete;

private:
    FileCallHook mHook;
};

} // namespace veltrio::test
