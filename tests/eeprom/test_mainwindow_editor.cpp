// The EEPROM editor inside the main window: built at start-up, rebuilt on a
// product change, and the window's activation returning to the GUI view.
#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "params/ui/configurepage.h"
#include "radio/ui/configureselectors.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eeprompaneview.h"
#include "support/mainwindowharness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

using Window = MainWindowHarness;

} // namespace

TEST(EepromMainWindow, PagesCarryTheEditorAndItsCommands)
{
    Window w;
    for (int n : {1, 3, 5})
        EXPECT_NE(w.get<EepromPaneView>(QStringLiteral("EE_Editor_Text_%1").arg(n)), nullptr) << n;
    for (int p = 0; p < 3; ++p) {
        EXPECT_NE(w.get<QPushButton>(QStringLiteral("Command3_%1").arg(p)), nullptr);
        EXPECT_NE(w.get<QPushButton>(QStringLiteral("Command4_%1").arg(p)), nullptr);
    }
}

TEST(EepromMainWindow, ProductChangeEmptiesThePaneAndRebuildsTheDescriptions)
{
    Window w;
    w.chooseProduct(QM7310);
    EepromEditor &editor = w.window->eepromEditor();
    EXPECT_FALSE(editor.byteDescriptions().isProtected(0x28));
    EXPECT_EQ(editor.byteDescriptions().description(0x40), QStringLiteral("Channel Number"));
    w.window->state().eepromImage.setHasImage(true);
    editor.buildEditorPane();
    editor.selectEditorByte(0x40);
    EXPECT_FALSE(w.get<EepromPaneView>(QStringLiteral("EE_Editor_Text_3"))->toPlainText().isEmpty());
    EXPECT_EQ(w.get<QLineEdit>(QStringLiteral("Byte_Desc_3"))->text(), QStringLiteral("Channel Number"));

    w.chooseProduct(QM6430);
    EXPECT_TRUE(editor.pane().isEmpty());
    for (int n : {1, 3, 5})
        EXPECT_TRUE(w.get<EepromPaneView>(QStringLiteral("EE_Editor_Text_%1").arg(n))->toPlainText().isEmpty());
    EXPECT_TRUE(editor.byteDescriptions().isProtected(0x28));
    EXPECT_EQ(editor.byteDescriptions().description(0x2E), QStringLiteral("RF Channel Number"));
    EXPECT_EQ(editor.pane().selectedAddress(), 0x40);
    EXPECT_TRUE(w.window->state().eepromImage.hasImage()); // the image itself stays
}

TEST(EepromMainWindow, ActivationShowsTheGuiViewAgain)
{
    Window w;
    w.chooseProduct(QM8150);
    w.window->state().eepromImage.setHasImage(true);
    w.window->eepromEditor().buildEditorPane();
    w.get<QRadioButton>(QStringLiteral("Option16_3"))->setChecked(true);
    auto *pageB = w.get<ConfigurePage>(QStringLiteral("ConfigurePageB"));
    EXPECT_FALSE(pageB->editorFrame()->isHidden());
    w.window->activate();
    EXPECT_TRUE(pageB->editorFrame()->isHidden());
    EXPECT_TRUE(w.get<QRadioButton>(QStringLiteral("Option16_2"))->isChecked());
    EXPECT_TRUE(w.messages.texts.filter(QStringLiteral("cannot be stored")).isEmpty());
}

// A module whose bytes lie outside their rows' ranges (an erased or a blank
// EEPROM) decodes with the invalid-values message that sends the user to the
// EEPROM Editor page: the switch there must succeed and keep the module's
// bytes as they are, and a field the user then corrects is stored again.
TEST(EepromMainWindow, OutOfRangeModuleValuesStillReachTheEditorView)
{
    for (int product = 1; product <= 8; ++product) {
        for (quint8 fill : {quint8(0xFF), quint8(0x00)}) {
            Window w;
            w.chooseProduct(product);
            EepromImage module;
            for (int a = 0; a < EepromImage::kSize; ++a)
                module.setByte(a, fill);
            module.setHasImage(true);
            w.window->eepromEditor().image() = module;
            w.window->eepromEditor().buildEditorPane();
            w.window->configureSelectors().reselectGuiView();
            w.messages.texts.clear();

            w.window->configureSelectors().showEditorView(true);
            const int editorView = 2 * productInfo(product)->familyTab + 1;
            EXPECT_TRUE(w.get<QRadioButton>(QStringLiteral("Option16_%1").arg(editorView))->isChecked())
                << product << " " << int(fill) << " " << w.messages.texts.join(QLatin1Char('|')).toStdString();
            // Only the page's own normalisations may change a byte: an invalid
            // function becomes Client (41h), the one-byte baud register's low
            // byte is written 0 (43h) and the timing byte follows the rate (58h).
            QStringList diff;
            for (int a = 0; a < EepromImage::kSize; ++a) {
                if (a != 0x41 && a != 0x43 && a != 0x58
                    && w.window->eepromEditor().image().byte(a) != module.byte(a))
                    diff << QString::number(a, 16);
            }
            EXPECT_TRUE(diff.isEmpty()) << product << " " << int(fill) << " " << diff.join(QLatin1Char(' ')).toStdString();
        }
    }
}
