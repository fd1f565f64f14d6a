#pragma once

// The real main window against the module simulator with the production
// tools at hand: the tools' buttons, a fixed date and random source, and a
// way to put another simulated module on the port, as the engineer does.
#include "../readwrite/windowfixture.h"

#include "radio/productiontools.h"
#include "radio/ui/productiontoolsview.h"

#include <QRandomGenerator>

namespace veltrio::test {

class ToolWindow : public RadioWindow
{
public:
    ToolWindow(ModsimProcess &sim, int product, int replyMs = 1500)
        : RadioWindow(sim, Transport::Tcp, product, replyMs), mRandom(2024)
    {
        tools()->today = [] { return QDate(2008, 1, 5); };
        tools()->random = &mRandom;
    }

    ProductionToolsView *tools() { return window->findChild<ProductionToolsView *>(QStringLiteral("ProductionTools")); }
    void click(const char *button) { get<QPushButton>(QString::fromLatin1(button))->click(); }

    /// Unplugs the module on Port 1 and plugs in the one at TCP \a port.
    void plugIn(quint16 port)
    {
        get<QPushButton>(QStringLiteral("ClosePort_0"))->click();
        get<QLineEdit>(QStringLiteral("TCPIPPortnumber_0"))->setText(QString::number(port));
        get<QPushButton>(QStringLiteral("OpenPort_0"))->click();
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->links().isUsable(0); }, 5000));
    }

    /// The messages shown, without the GUI view's complaints about values
    /// of the simulated module's made-up EEPROM.
    QStringList toolMessages() const
    {
        QStringList out;
        for (const QString &text : messages.texts) {
            if (!text.startsWith(QLatin1String("Invalid value"))
                && !text.startsWith(QLatin1String("   Some variables")))
                out << text;
        }
        return out;
    }

    /// The draw the tools' random source will make next.
    production::RandomPairing nextDraw() const
    {
        QRandomGenerator copy = mRandom;
        return production::drawRandomPairing(copy);
    }

private:
    QRandomGenerator mRandom;
};

/// An image holding \a bytes.
inline EepromImage imageOf(const QByteArray &bytes)
{
    EepromImage image;
    image.setBytes(0, bytes);
    image.setHasImage(true);
    return image;
}

inline QByteArray addressBytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

} // namespace veltrio::test
