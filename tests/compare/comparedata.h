#pragma once

// The fixture images and golden reports of the compare tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace veltrio::test {

/// A fixture image under tests/compare/data.
inline QString dataFile(const char *name)
{
    return QDir(QStringLiteral(VELTRIO_SOURCE_DIR "/tests/compare/data")).filePath(QString::fromLatin1(name));
}

/// The bytes of a golden report under tests/compare/golden.
inline QByteArray golden(const char *name)
{
    QFile f(QDir(QStringLiteral(VELTRIO_SOURCE_DIR "/tests/compare/golden")).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace veltrio::test
