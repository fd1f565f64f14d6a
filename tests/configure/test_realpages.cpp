// The field editors on the program's own Configure pages.
#include "app/ui/mainwindow.h"
#include "base/eepromimage.h"
#include "base/products.h"
#include "base/settingsstore.h"
#include "params/configurestate.h"
#include "params/paramtable.h"
#include "params/ui/codecguiview.h"
#include "params/ui/configurepage.h"
#include "params/ui/productfields.h"
#include "support/productwindow.h"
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

// Product window with one helper; w<T>(name), inherited from ProductWindow, finds a widget by
// object name.
struct Window : test::ProductWindow
{
    using ProductWindow::ProductWindow;

    void pick(const char *list, const char *rate)
    {
        auto *c = w<QComboBox>(list);
        // findText gives -1 for a missing entry and setCurrentIndex(-1) then clears the list, so a
        // misspelt rate fails a later expectation rather than here.
        c->setCurrentIndex(c->findText(QString::fromLatin1(rate)));
    }
};

TEST(RealPages, Qm6430PageEditors)
{
    Window win(QM6430);
    auto *dest = win.w<QComboBox>("Dest_Addr_Box");
    dest->setFocus(Qt::TabFocusReason);
    // Typing into the address box goes through the hex byte editor, so 12ab fills the first two
    // pairs in upper case and the rest read 00.
    QTest::keyClicks(dest, QStringLiteral("12ab"));
    EXPECT_EQ(dest->lineEdit()->text(), QStringLiteral("12 AB 00 00 00 00"));

    // Picking a rate drives the register spin box and the Baud_Box text; 115200 also ticks
    // Baud_Check.
    win.pick("Baud_Comb_Box", "115200");
    EXPECT_EQ(win.w<QSpinBox>("Baud_UD")->value(), 65521);
    EXPECT_TRUE(win.w<QCheckBox>("Baud_Check")->isChecked());
    win.pick("Baud_Comb_Box", "9600");
    EXPECT_EQ(win.w<QSpinBox>("Baud_UD")->value(), 65444);
    EXPECT_EQ(win.w<QLineEdit>("Baud_Box")->text(), QStringLiteral("65444"));

    // The format buttons wait for an EEPROM image on screen.
    auto *sleep = win.w<QLineEdit>("Sleep_Time_Box");
    // FFFFFF is the largest count, shown as 38 days 20:04:03.0 once the time form is chosen.
    sleep->setText(QStringLiteral("FFFFFF"));
    // With the EEPROM editor empty the button opens no menu.
    win.w<QPushButton>("Sleep_Time_Butt")->click();
    auto *menu = win.window->findChild<QMenu *>(QStringLiteral("Sleep_Time_Menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    win.w<QTextEdit>("EE_Editor_Text_1")->setPlainText(QStringLiteral("00: FF"));
    win.w<QPushButton>("Sleep_Time_Butt")->click();
    EXPECT_TRUE(menu->isVisible());
    win.window->findChild<QAction *>(QStringLiteral("Format_Sleep_Time_2"))->trigger();
    // Closes the popup the second click opened, so it does not stay over later steps.
    menu->hide();
    EXPECT_EQ(sleep->text(), QStringLiteral("38 Days,  20:04:03.0"));
    // The chosen form is kept in configureState, and label box 634 is hidden while the special
    // form is shown.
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
    // Units are half milliseconds (5 is 2.5 ms), so 4 is 2.0 ms, short of the 2.08 ms at 9600, and
    // the label turns red.
    timeout->setText(QStringLiteral("4"));
    // Picking 1200 first makes 9600 an index change whatever rate the page began on.
    win.pick("VQ_Baud_Comb_Box_2", "1200");
    win.pick("VQ_Baud_Comb_Box_2", "9600");
    EXPECT_EQ(win.w<QSpinBox>("VQ_Baud_UD_0")->value(), 232);
    EXPECT_EQ(win.w<QLabel>("Generic_Label_344")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    auto *remote = win.w<QComboBox>("Combo3");
    const QString before = remote->lineEdit()->text();
    remote->setEnabled(true); // as the remote option does
    remote->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(remote->hasFocus());
    // End and a lone 5 leave a half-typed byte in the row's slot; moving focus away must take it
    // back.
    QTest::keyClick(remote, Qt::Key_End);
    QTest::keyClicks(remote, QStringLiteral("5"));
    win.w<QLineEdit>("Generic_TextBox_344")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(remote->lineEdit()->text(), before); // a half-typed byte never stays
}

TEST(RealPages, PickingARateAloneRecoloursTheInterfaceTimeout)
{
    // The row's text stays 5 (2.5 ms): only the rate picked decides.
    Window win(QM7310);
    win.pick("VQ_Baud_Comb_Box_2", "9600");
    // Setting the text after picking 9600 starts from a label that is not red, so only the later
    // picks recolour it.
    win.w<QLineEdit>("Generic_TextBox_344")->setText(QStringLiteral("5"));
    auto colour = [&] { return win.w<QLabel>("Generic_Label_344")->palette().color(QPalette::WindowText); };
    const QColor red(255, 0, 0);
    ASSERT_NE(colour(), red);
    win.pick("VQ_Baud_Comb_Box_2", "1200"); // 20 bit times: 16.7 ms
    EXPECT_EQ(colour(), red);
    // The box's own text turns red along with its label.
    EXPECT_EQ(win.w<QLineEdit>("Generic_TextBox_344")->palette().color(QPalette::Text), red);
    win.pick("VQ_Baud_Comb_Box_2", "9600"); // 2.08 ms
    EXPECT_NE(colour(), red);
    EXPECT_EQ(win.w<QLineEdit>("Generic_TextBox_344")->text(), QStringLiteral("5"));
}

TEST(RealPages, PageCRateRenewsTheByteTimeLimit)
{
    Window win(QM6490);
    auto *byteTime = win.w<QLineEdit>("Generic_TextBox_851");
    byteTime->setText(QStringLiteral("FF"));
    // The same two picks as on page B make 9600 a real change.
    win.pick("VQ_Baud_Comb_Box_1", "57600");
    win.pick("VQ_Baud_Comb_Box_1", "9600");
    EXPECT_EQ(win.w<QSpinBox>("VQ_Baud_UD_1")->value(), 60);
    // After 9600 the table's maximum for row 53h is F3, so the FF typed before is cut to F3, and
    // the label keeps its plain text.
    EXPECT_EQ(win.window->productFields().table().at(0x53).max, 0xF3);
    EXPECT_EQ(win.w<QLabel>("Generic_Label_851")->text(), QStringLiteral("Byte Time:"));
    EXPECT_EQ(byteTime->text(), QStringLiteral("F3"));
}

} // namespace


namespace {

TEST(RealPages, Qm6430DecodeShowsTheRateAndEncodeKeepsTheForms)
{
    Window win(QM6430);
    QList<ConfigurePage *> pages;
    for (const char *name : {"ConfigurePageA", "ConfigurePageB", "ConfigurePageC"})
        pages.append(win.w<ConfigurePage>(name));
    // The codec works on the window's live state, fields and the three Configure pages, reporting
    // through the recording messages.
    GuiViewCodec codec(win.window->state(), win.window->productFields(), win.window->configureState(),
                       win.messages, pages);

    EepromImage image;
    image.setHasImage(true);
    // Two-byte rows are written as words and the rest as single bytes, each at its minimum so
    // every generic row holds a value in its range.
    for (const RowSpec &row : productRows(QM6430)) { // every generic row at its lowest value
        if (row.size == 2)
            image.setWord(row.address, quint16(row.min));
        else
            image.setByte(row.address, quint8(row.min));
    }
    // 65521 is the register value picking 115200 produced on this page; with bit 10h of 4Fh set,
    // decoding shows 115200 again.
    image.setWord(0x40, 65521);
    image.setByte(0x4F, 0x10); // doubled
    image.setBytes(0x7A, QByteArray::fromHex("000005"));
    image.setByte(0x79, 0xC0); // threshold 40h, bit 7 another setting's
    codec.decodeGuiViewA(image);
    auto *list = win.w<QComboBox>("Baud_Comb_Box");
    EXPECT_EQ(list->currentText(), QStringLiteral("115200"));

    // The same register without doubling: the list follows though the
    // register did not change.
    image.setByte(0x4F, 0x00);
    codec.decodeGuiViewA(image);
    EXPECT_EQ(list->currentText(), QStringLiteral("57600"));
    // After decoding, the flag marking the baud controls as being updated is cleared again.
    EXPECT_FALSE(win.window->configureState().updatingBaudControls());

    // Shown as time, the count goes back into the image unchanged.
    win.w<QTextEdit>("EE_Editor_Text_1")->setPlainText(QStringLiteral("00: FF"));
    // The format action switches Sleep_Time_Box to time form, where the count 5 at 7Ah reads as
    // one second.
    win.window->findChild<QAction *>(QStringLiteral("Format_Sleep_Time_2"))->trigger();
    EXPECT_EQ(win.w<QLineEdit>("Sleep_Time_Box")->text(), QStringLiteral("00 Days,  00:00:01.0"));
    EepromImage out = image;
    QString field;
    // On failure encodeGuiViewA names the field in field, which is printed with the failure.
    ASSERT_TRUE(codec.encodeGuiViewA(&out, &field)) << field.toStdString();
    // The count goes back as it was, the threshold byte's other bit and the register survive, and
    // the doubling bit follows the last decode, which showed 57600.
    EXPECT_EQ(out.bytes(0x7A, 3), QByteArray::fromHex("000005"));
    EXPECT_EQ(out.byte(0x79), 0xC0);
    EXPECT_EQ(out.word(0x40), 65521);
    EXPECT_EQ(out.byte(0x4F) & 0x10, 0);
}

} // namespace
