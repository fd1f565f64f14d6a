// The editor's controllers on the real Configure pages.
#include "base/eepromimage.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "params/ui/configurepage.h"
#include "radio/ui/configureselectors.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eepromfilecommands.h"
#include "radio/ui/eeprompaneview.h"
#include "radio/ui/remoteoptions.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// Builds the three real Configure pages, one per family, under a root named "Main" and attaches
// each controller to that root; the editor is made from the shared state before the selectors and
// file commands that take it.
struct RealPages
{
    RealPages()
    {
        root = std::make_unique<QWidget>();
        root->setObjectName(QStringLiteral("Main"));
        auto *v = new QVBoxLayout(root.get());
        for (int f = 0; f < 3; ++f)
            v->addWidget(new ConfigurePage(ConfigurePage::Family(f), root.get()));
        // Product and editor page are set before the editor is made from the state.
        state.productIndex = QM8110;
        state.editorPageIndex = 3;
        editor = std::make_unique<EepromEditor>(state, state.eepromImage, messages);
        editor->attach(root.get());
        editor->buildByteDescTable();
        selectors = std::make_unique<ConfigureSelectors>(*editor);
        selectors->attach(root.get());
        remote = std::make_unique<RemoteOptions>(messages);
        remote->attach(root.get());
        files = std::make_unique<EepromFileCommands>(*editor);
        files->attach(root.get());
    }
    template<typename T = QWidget>
    T *get(const QString &name) { return child<T>(root.get(), name); }
    QRadioButton *option(const QString &name) { return get<QRadioButton>(name); }

    SharedState state;
    RecordingMessages messages;
    std::unique_ptr<QWidget> root;
    std::unique_ptr<EepromEditor> editor;
    std::unique_ptr<ConfigureSelectors> selectors;
    std::unique_ptr<RemoteOptions> remote;
    std::unique_ptr<EepromFileCommands> files;
};

} // namespace

TEST(EepromRealPages, PanesSitInTheEditorFramesWithTheirHelpIds)
{
    RealPages f;
    for (int p = 0; p < 3; ++p) {
        auto *page = f.get<ConfigurePage>(QStringLiteral("ConfigurePage%1").arg(QChar(u'A' + p)));
        // Page p's view is named with index 2p+1: page A gets 1, B gets 3, C gets 5.
        auto *view = f.get<EepromPaneView>(QStringLiteral("EE_Editor_Text_%1").arg(2 * p + 1));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->parentWidget(), page->editorFrame());
        // One text edit per page shows the placeholder was replaced, not kept beside the view.
        EXPECT_EQ(page->findChildren<QTextEdit *>().size(), 1);
    }
}

TEST(EepromRealPages, EveryPageGetsSaveAndLoadBesidePrint)
{
    RealPages f;
    for (int p = 0; p < 3; ++p) {
        auto *save = f.get<QPushButton>(QStringLiteral("Command3_%1").arg(p));
        auto *load = f.get<QPushButton>(QStringLiteral("Command4_%1").arg(p));
        auto *print = f.get<QPushButton>(QStringLiteral("EE_Ed_Print_%1").arg(p));
        ASSERT_TRUE(save && load && print);
        EXPECT_EQ(save->text(), QStringLiteral("Save to File"));
        EXPECT_EQ(load->text(), QStringLiteral("Load File"));
        // Save shares its parent with Print, so it sits beside it.
        EXPECT_EQ(save->parentWidget(), print->parentWidget());
    }
    // Attaching again adds nothing.
    f.files->attach(f.root.get());
    EXPECT_EQ(f.root->findChildren<QPushButton *>(QStringLiteral("Command3_1")).size(), 1);
}

TEST(EepromRealPages, ViewSwitchAndPortChoiceMirrorOverThePages)
{
    RealPages f;
    f.state.eepromImage.setByte(0x40, 0x12);
    f.state.eepromImage.setHasImage(true);
    f.editor->buildEditorPane();
    // Choosing the editor view on page C switches every page: GUI frames hide, editor frames show,
    // and options 1, 3 and 5 all become checked.
    f.option(QStringLiteral("Option16_5"))->setChecked(true);
    for (int p = 0; p < 3; ++p) {
        auto *page = f.get<ConfigurePage>(QStringLiteral("ConfigurePage%1").arg(QChar(u'A' + p)));
        EXPECT_TRUE(page->guiFrame()->isHidden());
        EXPECT_FALSE(page->editorFrame()->isHidden());
        EXPECT_TRUE(f.option(QStringLiteral("Option16_%1").arg(2 * p + 1))->isChecked());
    }
    // The view holds the rendered pane, whose first row opens with seven spaces.
    EXPECT_EQ(f.get<EepromPaneView>(QStringLiteral("EE_Editor_Text_3"))->toPlainText().left(7),
              QStringLiteral("       "));
    // Port options mirror too: checking 15_1 sets port 1 and also checks 15_7.
    f.option(QStringLiteral("Option15_1"))->setChecked(true);
    EXPECT_EQ(f.state.activePort, 1);
    EXPECT_TRUE(f.option(QStringLiteral("Option15_7"))->isChecked());
}

TEST(EepromRealPages, LabAreasAndTheirFallBack)
{
    RealPages f;
    for (int i = 0; i < 4; ++i)
        f.option(QStringLiteral("Option17_%1").arg(i))->show(); // the lab build shows them
    // Choosing area 3 disables the GUI view option and leaves the editor view option checked.
    f.option(QStringLiteral("Option17_3"))->setChecked(true);
    EXPECT_FALSE(f.option(QStringLiteral("Option16_2"))->isEnabled());
    EXPECT_TRUE(f.option(QStringLiteral("Option16_3"))->isChecked());
    // Hiding the chosen area falls back to area 0, which enables the GUI option and the write
    // button again.
    f.option(QStringLiteral("Option17_3"))->hide(); // a product without "Extra"
    EXPECT_TRUE(f.option(QStringLiteral("Option17_0"))->isChecked());
    EXPECT_TRUE(f.option(QStringLiteral("Option16_2"))->isEnabled());
    EXPECT_TRUE(f.get(QStringLiteral("Button_Write2_1"))->isEnabled());
}

TEST(EepromRealPages, RemoteCheckEnablesTheRemoteFields)
{
    RealPages f;
    auto *remote = f.get<QCheckBox>(QStringLiteral("Check4"));
    const char *fields[] = {"Label14_0", "Label14_1", "Label14_2", "Text7_0", "Text7_1", "Combo3",
                            "Label_GenerateData_4", "Label_GenerateData_5"};
    // Each field is checked after switching on and again after switching off, so both directions
    // are covered.
    for (bool on : {true, false}) {
        remote->setChecked(on);
        for (const char *name : fields)
            EXPECT_EQ(f.get(QString::fromLatin1(name))->isEnabled(), on) << name;
    }
}
