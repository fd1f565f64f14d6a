#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

namespace veltrio::test {

/// Draws \a widget and saves the picture as the PNG file \a name: into the
/// folder VELTRIO_TEST_SNAPSHOTS names when it is set, to be looked at, and
/// otherwise into a folder of its own that goes with it, so that a test run
/// leaves nothing behind. False when the picture could not be saved.
inline bool saveSnapshot(QWidget *widget, const QString &name)
{
    const QString keep = qEnvironmentVariable("VELTRIO_TEST_SNAPSHOTS");
    if (!keep.isEmpty())
        return QDir().mkpath(keep) && widget->grab().save(QDir(keep).filePath(name));
    QTemporaryDir dir;
    return dir.isValid() && widget->grab().save(dir.filePath(name));
}

} // namespace veltrio::test
