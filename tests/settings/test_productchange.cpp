/*
 * Drives a ProductController through its combo box and checks what a product change does: the
 * order of its injected steps, the shared state, the window caption and the editor panes. Harness
 * builds the widgets and replaces each step with a lambda that logs its name into calls and throws
 * when the name equals failAt, so a test can stop the change at any step. Tab switches are logged
 * into the same list, which lets one comparison check both the step order and the tab the change
 * ends on.
 */
#include "app/ui/productcontroller.h"
#include "base/sharedstate.h"
#include "support/recordingmessages.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace veltrio;
using veltrio::test::RecordingMessages;

namespace {

QString S(const char *t)
{
    return QString::fromLatin1(t);
}

struct Harness
{
    QWidget window;
    QComboBox *combo;
    QTabWidget *tabs;
    QTextEdit *panes[3];
    SharedState state;
    RecordingMessages messages;
    QStringList calls;
    // Name of the step that throws; left empty, no step matches, so every step runs.
    QString failAt;
    std::unique_ptr<ProductController> controller;

    Harness()
    {
        auto *layout = new QVBoxLayout(&window);
        tabs = new QTabWidget(&window);
        layout->addWidget(tabs);
        for (int i = 0; i < 7; ++i)
            tabs->addTab(new QWidget(tabs), QString::number(i));
        combo = new QComboBox(&window);
        combo->setObjectName(S("Combo1"));
        for (int i = 0; i < 3; ++i) {
            panes[i] = new QTextEdit(&window);
            // Names come out as EE_Editor_Text_1, _3 and _5 (1 + 2 * i for i = 0, 1, 2); the text
            // set here lets a test see whether a change cleared the panes.
            panes[i]->setObjectName(QStringLiteral("EE_Editor_Text_%1").arg(1 + 2 * i));
            panes[i]->setPlainText(S("00 11 22"));
        }
        window.setWindowTitle(S("before"));
        auto step = [this](const char *name) {
            return [this, name] {
                calls << S(name);
                if (failAt == S(name))
                    throw std::runtime_error("step failed");
            };
        };
        ProductChangeSteps steps;
        steps.loadProgramSettings = step("LoadProgramSettings");
        steps.configureProductGui = step("ConfigureProductGui");
        steps.buildByteDescTable = step("BuildByteDescTable");
        steps.defineProductFields = step("DefineProductFields");
        steps.placeSpecialFormatBoxes = step("PlaceSpecialFormatBoxes");
        // Tab changes are logged only after this point, since the connection follows the
        // controller's creation.
        controller = std::make_unique<ProductController>(combo, tabs, &window, &state, &messages, steps);
        // Tabs record where the change left them.
        QObject::connect(tabs, &QTabWidget::currentChanged, [this](int t) { calls << QStringLiteral("tab%1").arg(t); });
    }
};

} // namespace

TEST(ProductChange, ListHoldsTheEightProductsWithTheirNumbers)
{
    Harness h;
    const char *texts[] = {"QM7310", "QM7380", "QM6410", "QM8150-5", "QM8110-250", "QM6430", "QM6490", "QM5910"};
    ASSERT_EQ(h.combo->count(), 8);
    EXPECT_EQ(h.combo->currentIndex(), -1); // nothing chosen yet
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h.combo->itemText(i), S(texts[i]));
        // Each entry carries its product number, one above its row: row 5 holds 6.
        EXPECT_EQ(h.combo->itemData(i).toInt(), i + 1);
    }
}

TEST(ProductChange, RunsTheStepsInOrderThenPcSettingsThenCaption)
{
    Harness h;
    h.state.productIndex = 1;
    // Row 0 is product 1, the same as productIndex, so this is the case SameProductChangesNothing
    // covers; calls is cleared anyway before the change under test.
    h.combo->setCurrentIndex(0);
    h.tabs->setCurrentIndex(3);
    h.calls.clear();

    h.combo->setCurrentIndex(5); // QM6430
    EXPECT_EQ(h.calls, (QStringList{S("LoadProgramSettings"), S("ConfigureProductGui"), S("BuildByteDescTable"),
                                    S("DefineProductFields"), S("PlaceSpecialFormatBoxes"), S("tab6")}));
    // Row 5 becomes product 6, and the last logged entry shows the change ends on tab 6.
    EXPECT_EQ(h.state.productIndex, 6);
    EXPECT_EQ(h.state.editorPageIndex, 1);
    EXPECT_EQ(h.window.windowTitle(), S("QM6430 Configuration/Test Utility"));
    // Every pane held 00 11 22 from the harness, so empty text shows the change cleared all three.
    for (QTextEdit *pane : h.panes)
        EXPECT_TRUE(pane->toPlainText().isEmpty());
}

TEST(ProductChange, SameProductChangesNothing)
{
    Harness h;
    h.state.productIndex = 8;
    h.combo->setCurrentIndex(7);
    h.calls.clear();
    h.window.setWindowTitle(S("kept"));
    h.panes[0]->setPlainText(S("AA"));
    // setCurrentIndex to the row already chosen would emit nothing, so the signal is emitted
    // directly to repeat the selection.
    emit h.combo->currentIndexChanged(7); // the list's click on the chosen entry
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_EQ(h.window.windowTitle(), S("kept"));
    EXPECT_EQ(h.panes[0]->toPlainText(), S("AA"));
}

TEST(ProductChange, FailingStepEndsTheChangeThereWithOneMessage)
{
    Harness h;
    h.failAt = S("BuildByteDescTable");
    h.combo->setCurrentIndex(2); // QM6410 from none
    // Steps after the failing one never run, and no tab switch is logged.
    EXPECT_EQ(h.calls, (QStringList{S("LoadProgramSettings"), S("ConfigureProductGui"), S("BuildByteDescTable")}));
    // productIndex already holds 3 although the third step threw, while the caption keeps its old
    // text and the failure yields exactly one message.
    EXPECT_EQ(h.state.productIndex, 3);
    EXPECT_EQ(h.window.windowTitle(), S("before"));
    EXPECT_EQ(h.messages.texts.size(), 1);
}
