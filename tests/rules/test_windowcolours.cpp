// The main window's Configure pages come with their colour rules.
#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "configure/ui/colourrulespainter.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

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
