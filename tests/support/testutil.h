#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace veltrio::test {

/// The named child widget of \a root, failing the test when it is missing.
template<typename T>
T *child(QWidget *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << "no control named " << name.toStdString();
    return w;
}

/// The name of a table case as a test name (for INSTANTIATE_TEST_SUITE_P):
/// the case's \c name with every character but letters and digits as '_'.
template<typename Info>
std::string caseName(const Info &info)
{
    std::string n = info.param.name;
    for (char &ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return n;
}

/// A settings file path in a temporary folder that lives as long as the dir.
inline QString settingsFileIn(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("Veltrio OEM.exe.ini"));
}

/// The bytes of the file at \a path; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A window named "Main" holding an empty tab control SSTab1.
inline QTabWidget *addTabControl(QWidget &window)
{
    window.setObjectName(QStringLiteral("Main"));
    auto *v = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    v->addWidget(tabs);
    return tabs;
}

} // namespace veltrio::test
