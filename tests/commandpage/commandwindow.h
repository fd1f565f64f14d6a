#pragma once

// The real main window on the Command page, its Port 1 connected to the
// module simulator, with the simulator's log read back as the byte stream
// the module heard.
#include "../readwrite/windowfixture.h"

#include "base/timers.h"
#include "params/hexbytes.h"
#include "testpages/commandsender.h"
#include "testpages/ui/commandpage.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace veltrio::test {

class CommandWindow
{
public:
    static constexpr int kWaitMs = 5000;

    CommandWindow(int product, Transport transport, const QStringList &more = {})
        : sim(simArgs(product, transport, QStringList{QStringLiteral("--log"), mLog} + more)),
          radio(sim, transport, product)
    {
        radio.get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(MainWindow::TabCommand);
    }

    CommandPage *page() { return radio.window->findChild<CommandPage *>(QStringLiteral("CommandPage")); }
    CommandSender *sender() { return page()->sender(); }
    SharedState &state() { return radio.window->state(); }
    QTimer *timer4() { return radio.window->timers().timer4(); }

    /// Row \a row holds the bytes \a hex and is the selected one.
    void useRow(int row, const char *hex)
    {
        radio.get<QLineEdit>(QStringLiteral("Text8_%1").arg(row))
            ->setText(hexbytes::rowText(QByteArray::fromHex(hex)));
        radio.get<QRadioButton>(QStringLiteral("Option1_%1").arg(row))->setChecked(true);
    }
    void tick(const char *box, bool on) { radio.get<QCheckBox>(QString::fromLatin1(box))->setChecked(on); }
    void send() { radio.get<QPushButton>(QStringLiteral("Button_Send_Comm"))->click(); }
    QString dump(int port) { return radio.get<QPlainTextEdit>(QStringLiteral("Text_Comm_Rx_%1").arg(port))->toPlainText(); }

    /// Every byte module 1 took in so far, from the simulator's log.
    QByteArray heard() const
    {
        QFile f(mLog);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const qsizetype at = line.indexOf(" m1 in  ");
            if (at >= 0)
                out += QByteArray::fromHex(line.mid(at + 8));
        }
        return out;
    }

    /// Waits until the module has heard exactly \a bytes.
    bool hears(const QByteArray &bytes) const
    {
        const bool ok = QTest::qWaitFor([&] { return heard() == bytes; }, kWaitMs);
        EXPECT_TRUE(ok) << "heard " << heard().toHex(' ').constData() << ", expected "
                        << bytes.toHex(' ').constData();
        return ok;
    }

private:
    QTemporaryDir mLogDir;
    QString mLog = mLogDir.filePath(QStringLiteral("modsim.log"));

public:
    ModsimProcess sim;
    RadioWindow radio;
};

} // namespace veltrio::test
