// The main window's Configure pages come with their colour rules.
#include "../radio/modsimprocess.h"

#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "base/settingsstore.h"
#include "configure/ui/colourrulespainter.h"
#include "support/ptydevices.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrio {
namespace {

TEST(WindowColours, PagesOfTheWindowRunTheirRules)
{
    QTemporaryDir dir;
    test::RecordingMessages messages;
    MainWindowOptions options;
    options.messages = &messages;
    options.settingsFile = test::settingsFileIn(dir);
    MainWindow w(options);
    const QColor red = ColourPainter::colourOf(RuleColour::Red);

    w.state().productIndex = QM8150;
    QWidget *pageB = test::child<QWidget>(&w, QStringLiteral("ConfigurePageB"));
    auto *modem = test::child<QCheckBox>(pageB, QStringLiteral("ModemMode_Check"));
    auto *rts = test::child<QCheckBox>(pageB, QStringLiteral("RTSEnabled_Check"));
    modem->setChecked(true);
    EXPECT_EQ(ColourPainter::shownColour(rts), red);

    w.state().productIndex = QM6430;
    QWidget *pageA = test::child<QWidget>(&w, QStringLiteral("ConfigurePageA"));
    test::child<QComboBox>(pageA, QStringLiteral("Int_Mode_Box"))->setCurrentIndex(0);
    test::child<QComboBox>(pageA, QStringLiteral("Receive_Mode_Box"))->setCurrentIndex(0);
    EXPECT_EQ(ColourPainter::shownColour(pageA->findChild<QWidget *>(QStringLiteral("Label43_561"))), red);
}

} // namespace
} // namespace veltrio

namespace veltrio {
namespace {

TEST(WindowColours, AFactoryModuleReadsWithoutAConflictAsTheDemoRunsIt)
{
    // As the demo starts: a factory-fresh QM7380 on a pseudo-terminal, the
    // product chosen by the settings at start-up. Its Interface Timeout (8,
    // 4 ms) is no conflict at its 9600 baud (about 2 ms for two characters).
    test::ModsimProcess sim({QStringLiteral("--product"), QString::number(QM7380), QStringLiteral("--pty"),
                             QStringLiteral("--switch"), QStringLiteral("normal")});
    ASSERT_TRUE(sim.ready());
    QTemporaryDir dir;
    const QString file = test::settingsFileIn(dir);
    {
        SettingsStore s(file);
        s.write(QStringLiteral("Ports"), QStringLiteral("COM1"), sim.pty(0));
        s.write(QStringLiteral("Options"), QStringLiteral("NewProduct"), QString::number(QM7380));
        s.sync();
    }
    test::RecordingMessages messages;
    test::PtyDevicesOnly devices;
    MainWindowOptions options;
    options.messages = &messages;
    options.settingsFile = file;
    options.serialDevices = &devices;
    MainWindow w(options);
    w.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.state().productIndex, QM7380);
    auto *list = test::child<QComboBox>(&w, QStringLiteral("VQ_Baud_Comb_Box_2"));
    auto *timeout = test::child<QLineEdit>(&w, QStringLiteral("Generic_TextBox_344"));
    // Before any read the list shows the rate of the register's starting
    // value 1 (about 903.5 baud): the decode sets the Interface Timeout row
    // before the register, so its rule first saw that rate (22 ms).
    ASSERT_EQ(list->currentText(), QStringLiteral(" 903.5294"));

    test::child<QPushButton>(&w, QStringLiteral("Button_Read2_1"))->click();
    ASSERT_EQ(messages.texts, QStringList{QStringLiteral("Read successful.")});
    EXPECT_EQ(list->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(timeout->text(), QStringLiteral("8"));
    QWidget *page = test::child<QWidget>(&w, QStringLiteral("ConfigurePageB"));
    for (QWidget *c : page->findChildren<QWidget *>()) {
        if (c->isHidden() || c->objectName().isEmpty())
            continue;
        EXPECT_NE(ColourPainter::shownColour(c), ColourPainter::colourOf(RuleColour::Red))
            << c->objectName().toStdString();
    }
}

} // namespace
} // namespace veltrio
