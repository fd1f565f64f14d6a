// The field editors on the program's own Configure pages.
#include "configure/configurestate.h"
#include "params/ui/productfields.h"
#include "shell/products.h"
#include "shell/settingsstore.h"
#include "shell/ui/mainwindow.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace veltrio;
using veltrio::test::child;

namespace {

struct Window
{
    QTemporaryDir dir;
    test::RecordingMessages messages;
    std::unique_ptr<MainWindow> window;

    explicit Window(int product)
    {
        SettingsStore s(test::settingsFileIn(dir));
        s.write(QStringLiteral("Options"), QStringLiteral("NewProduct"), QString::number(product));
        s.sync();
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = test::settingsFileIn(dir);
        window = std::make_unique<MainWindow>(o);
        window->load();
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        messages.texts.clear();
    }

    template<typename T>
    T *w(const char *name)
    {
        return child<T>(window.get(), QString::fromLatin1(name));
    }

    void pick(const char *list, const char *rate)
    {
        auto *c = w<QComboBox>(list);
        c->setCurrentIndex(c->findText(QString::fromLatin1(rate)));
    }
};

TEST(RealPages, Qm6430PageEditors)
{
    Window win(QM6430);
    auto *dest = win.w<QComboBox>("Dest_Addr_Box");
    dest->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(dest, QStringLiteral("12ab"));
    EXPECT_EQ(dest->lineEdit()->text(), QStringLiteral("12 AB 00 00 00 00"));

    win.pick("Baud_Comb_Box", "115200");
    EXPECT_EQ(win.w<QSpinBox>("Baud_UD")->value(), 65521);
    EXPECT_TRUE(win.w<QCheckBox>("Baud_Check")->isChecked());
    win.pick("Baud_Comb_Box", "9600");
    EXPECT_EQ(win.w<QSpinBox>("Baud_UD")->value(), 65444);
    EXPECT_EQ(win.w<QLineEdit>("Baud_Box")->text(), QStringLiteral("65444"));

    // The format buttons wait for an EEPROM image on screen.
    auto *sleep = win.w<QLineEdit>("Sleep_Time_Box");
    sleep->setText(QStringLiteral("FFFFFF"));
    win.w<QPushButton>("Sleep_Time_Butt")->click();
    auto *menu = win.window->findChild<QMenu *>(QStringLiteral("Sleep_Time_Menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    win.w<QTextEdit>("EE_Editor_Text_1")->setPlainText(QStringLiteral("00: FF"));
    win.w<QPushButton>("Sleep_Time_Butt")->click();
    EXPECT_TRUE(menu->isVisible());
    win.window->findChild<QAction *>(QStringLiteral("Format_Sleep_Time_2"))->trigger();
    menu->hide();
    EXPECT_EQ(sleep->text(), QStringLiteral("38 Days,  20:04:03.0"));
    EXPECT_EQ(win.window->configureState().sleepTimeFormat, TimeForm::Time);
    EXPECT_TRUE(win.w<QLineEdit>("Generic_TextBoxLabel_634")->isHidden());

    // A new layout of the page brings every special field back to hexadecimal.
    win.window->productFields().placeSpecialFormatBoxes();
    EXPECT_EQ(sleep->text(), QStringLiteral("FFFFFF"));
    EXPECT_FALSE(win.w<QLineEdit>("Generic_TextBoxLabel_634")->isHidden());
    EXPECT_TRUE(win.messages.texts.isEmpty());
}

TEST(RealPages, PageBRateChecksTheInterfaceTimeout)
{
    Window win(QM7310);
    auto *timeout = win.w<QLineEdit>("Generic_TextBox_344");
    timeout->setText(QStringLiteral("4"));
    win.pick("VQ_Baud_Comb_Box_2", "1200");
    win.pick("VQ_Baud_Comb_Box_2", "9600");
    EXPECT_EQ(win.w<QSpinBox>("VQ_Baud_UD_0")->value(), 232);
    EXPECT_EQ(win.w<QLabel>("Generic_Label_344")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    auto *remote = win.w<QComboBox>("Combo3");
    const QString before = remote->lineEdit()->text();
    remote->setFocus(Qt::TabFocusReason);
    QTest::keyClick(remote, Qt::Key_End);
    QTest::keyClicks(remote, QStringLiteral("5"));
    win.w<QLineEdit>("Generic_TextBox_344")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(remote->lineEdit()->text(), before); // a half-typed byte never stays
}

TEST(RealPages, PageCRateRenewsTheByteTimeLimit)
{
    Window win(QM6490);
    auto *byteTime = win.w<QLineEdit>("Generic_TextBox_851");
    byteTime->setText(QStringLiteral("FF"));
    win.pick("VQ_Baud_Comb_Box_1", "57600");
    win.pick("VQ_Baud_Comb_Box_1", "9600");
    EXPECT_EQ(win.w<QSpinBox>("VQ_Baud_UD_1")->value(), 60);
    EXPECT_EQ(win.window->productFields().table().at(0x53).max, 0xF3);
    EXPECT_EQ(win.w<QLabel>("Generic_Label_851")->text(), QStringLiteral("Byte Time:"));
    EXPECT_EQ(byteTime->text(), QStringLiteral("F3"));
}

} // namespace
