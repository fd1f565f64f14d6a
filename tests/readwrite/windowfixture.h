#pragma once

// The real main window connected to the module simulator (a process of its
// own) over TCP or a pseudo-terminal, with the controls Read Radio and Write
// Radio read, and the message boxes answered through the message service.
#include "../radio/modsimprocess.h"

#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "base/settingsstore.h"
#include "params/eepromviewcodec.h"
#include "params/ui/configurepage.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eeprompaneview.h"
#include "radio/ui/radiooperations.h"
#include "support/ptydevices.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veltrio::test {

enum class Transport { Tcp, Pty };

inline const char *transportName(Transport t)
{
    return t == Transport::Tcp ? "TCP" : "pty";
}

/// Memory contents handed to modsim as ".ee" files (one hex byte a line).
class SimFiles
{
public:
    /// \a size bytes that no other area holds: byte i is i * 13 + \a seed.
    static QByteArray pattern(int seed, int size = 256)
    {
        QByteArray out(size, '\0');
        for (int i = 0; i < size; ++i)
            out[i] = char((i * 13 + seed) & 0xFF);
        return out;
    }
    /// Writes \a bytes to a file named \a name and returns its path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QByteArray text;
        for (char b : bytes)
            text += QByteArray(1, b).toHex().toUpper() + "\r\n";
        const QString path = mDir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        return path;
    }
    /// "--<option> <file>" for modsim.
    QStringList option(const char *option, const QByteArray &bytes)
    {
        const QString name = QString::fromLatin1(option);
        return {QStringLiteral("--") + name, write(name + QStringLiteral(".ee"), bytes)};
    }

private:
    QTemporaryDir mDir;
};

/// modsim's options for one test: the product, the front-end of the first
/// module, and whatever else the test asks for.
inline QStringList simArgs(int product, Transport transport, const QStringList &more = {})
{
    QStringList args{QStringLiteral("--product"), QString::number(product)};
    if (transport == Transport::Tcp)
        args << QStringLiteral("--tcp") << QStringLiteral("0");
    else
        args << QStringLiteral("--pty");
    return args + more;
}

/// Writes the settings that put \a link of the window on module \a module
/// of \a sim: a gateway address and port, or the COM slot's pty binding.
inline void storeLinkSettings(const QString &settingsFile, int link, Transport transport, const ModsimProcess &sim,
                              int module)
{
    SettingsStore s(settingsFile);
    auto put = [&s](const char *section, const QString &key, const QString &value) {
        s.write(QString::fromLatin1(section), key, value);
    };
    const QString port = QStringLiteral("Port%1").arg(link + 1);
    if (transport == Transport::Tcp) {
        put("Settings", port + QStringLiteral(" USB"), QStringLiteral("False"));
        put("Settings", port + QStringLiteral(" TCP"), QStringLiteral("True"));
        const char *octets[] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            put("Settings", port + QStringLiteral(" TCP%1").arg(i + 1), QString::fromLatin1(octets[i]));
        put("Settings", QStringLiteral("TCP PortNumber%1").arg(link), QString::number(sim.port(module)));
    } else {
        put("Ports", QStringLiteral("COM%1").arg(link + 1), sim.pty(module));
    }
    s.sync();
}

class RadioWindow
{
public:
    /// The window with the lab build (so every memory area is offered), a
    /// reply deadline of \a replyMs, link 1 connected to module 1 of \a sim
    /// (and with \a linkCount 2, link 2 to module 2) and \a product chosen.
    RadioWindow(ModsimProcess &sim, Transport transport, int product, int replyMs = 1500, int linkCount = 1)
        : mSim(sim)
    {
        store("Options", "Build", QStringLiteral("Sys_WorkBench52863"));
        store("Settings", "RadioReplyTimeout", QString::number(replyMs));
        if (linkCount > 1)
            store("Settings", "Port2Enabled", QStringLiteral("1"));
        for (int link = 0; link < linkCount; ++link)
            storeLinkSettings(settingsFileIn(mDir), link, transport, sim, link);

        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = settingsFileIn(mDir);
        o.serialDevices = &mDevices;
        o.userName = [] { return QStringLiteral("tester"); };
        window = std::make_unique<MainWindow>(o);
        window->load();
        window->state().programDir = mDir.path() + QLatin1Char('/');
        for (int link = 0; link < linkCount; ++link) {
            if (transport == Transport::Tcp)
                get<QPushButton>(QStringLiteral("OpenPort_%1").arg(link))->click();
            EXPECT_TRUE(window->links().isUsable(link)) << window->links().stateText(link).toStdString();
        }

        chooseProduct(product);
        messages.texts.clear();
    }

    template<typename T = QWidget>
    T *get(const QString &name) { return child<T>(window.get(), name); }

    void chooseProduct(int product)
    {
        auto *list = get<QComboBox>(QStringLiteral("Combo1"));
        list->setCurrentIndex(list->findData(product));
    }
    int product() { return window->state().productIndex; }
    int page() { return productInfo(product())->familyTab; }

    // --- the options the operations read ---
    void setAt(bool on) { get<QCheckBox>(QStringLiteral("Check_Array_1"))->setChecked(on); }
    void setAutoArchive(bool on) { get<QCheckBox>(QStringLiteral("Check_Array_2"))->setChecked(on); }
    void setRemote(bool on) { get<QCheckBox>(QStringLiteral("Check4"))->setChecked(on); }
    void setRemoteAddress(const QString &text) { get<QComboBox>(QStringLiteral("Combo3"))->setEditText(text); }
    void setArea(int area) { get<QRadioButton>(QStringLiteral("Option17_%1").arg(area))->setChecked(true); }
    void setAttempts(int n) { get<QLineEdit>(QStringLiteral("Text7_0"))->setText(QString::number(n)); }
    void setDelay(int ms) { get<QLineEdit>(QStringLiteral("Text7_1"))->setText(QString::number(ms)); }
    void showEditorView()
    {
        const int page = window->state().editorPageIndex;
        get<QRadioButton>(QStringLiteral("Option16_%1").arg(page))->setChecked(true);
    }

    // --- the buttons ---
    QPushButton *readButton() { return get<QPushButton>(QStringLiteral("Button_Read2_%1").arg(page())); }
    QPushButton *writeButton() { return get<QPushButton>(QStringLiteral("Button_Write2_%1").arg(page())); }
    void read() { readButton()->click(); }
    /// Write Radio, its confirmation answered with \a answer.
    void write(Messages::Answer answer = Messages::Answer::Ok)
    {
        messages.answers = {answer};
        writeButton()->click();
    }
    RadioOperations *operations() { return window->findChild<RadioOperations *>(QStringLiteral("RadioOperations")); }

    // --- what the operations left ---
    QByteArray image() { return window->state().eepromImage.bytes(); }
    EepromEditor &editor() { return window->eepromEditor(); }
    EepromPaneView *pane()
    {
        return get<EepromPaneView>(QStringLiteral("EE_Editor_Text_%1").arg(window->state().editorPageIndex));
    }
    QString lastMessage() const { return messages.texts.isEmpty() ? QString() : messages.texts.last(); }
    QString activity() { return window->activityText(); }

    /// Types \a value over the byte at \a address in the pane, as the user does.
    void typeByte(int address, quint8 value)
    {
        editor().selectEditorByte(address);
        for (int nibble : {value >> 4, value & 0x0F})
            QTest::keyClick(pane(), Qt::Key(nibble < 10 ? Qt::Key_0 + nibble : Qt::Key_A + nibble - 10));
    }

    /// The archive file of the module whose address the image holds.
    QString archiveFile(const QString &digits) const
    {
        return QDir(mDir.path()).filePath(QStringLiteral("Archive/%1.txt").arg(digits));
    }

    RecordingMessages messages;

private:
    void store(const char *section, const char *key, const QString &value)
    {
        SettingsStore s(settingsFileIn(mDir));
        s.write(QString::fromLatin1(section), QString::fromLatin1(key), value);
        s.sync();
    }

    ModsimProcess &mSim;
    QTemporaryDir mDir;
    PtyDevicesOnly mDevices;

public:
    std::unique_ptr<MainWindow> window;
};

} // namespace veltrio::test
