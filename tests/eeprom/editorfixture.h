/*
 * Builds a widget tree named like the main window's Configure pages, then wires the EEPROM editor
 * and its helper controllers onto it. The constructor creates a protection check box and three
 * pages. Each page holds two radio pairs, a GUI frame, a hidden editor frame with a pane and a
 * byte description box, and print, save and load buttons; page B also gets extra controls. It then
 * sets the product and editor page in the shared state, creates the editor over the state, image
 * and message sink, and attaches the editor, selectors, remote options, file commands and printer
 * to the finished tree. readImage gives tests a starting point as if a module had just been read.
 */
#pragma once

#include "base/eepromimage.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "fakecodec.h"
#include "radio/ui/configureselectors.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eepromfilecommands.h"
#include "radio/ui/eeprompaneview.h"
#include "radio/ui/eepromprinter.h"
#include "radio/ui/remoteoptions.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace veltrio::test {

/// The Configure page controls the editor works with, laid out as the
/// pages lay them out (by name), around the editor's controllers.
class EditorFixture
{
public:
    EditorFixture()
    {
        root = std::make_unique<QWidget>();
        root->setObjectName(QStringLiteral("Main"));
        auto *layout = new QVBoxLayout(root.get());
        auto *protection = new QCheckBox(QStringLiteral("Disable EEPROM Protection"), root.get());
        protection->setObjectName(QStringLiteral("Check_Array_4"));
        layout->addWidget(protection);
        const char *names[] = {"ConfigurePageA", "ConfigurePageB", "ConfigurePageC"};
        // The Option16 pairs start at 2*p, but the Option15 pairs start at these values. Page A
        // gets Option15_0/1, page B Option15_2/3 and page C Option15_6/7.
        const int ports[] = {0, 2, 6};
        for (int p = 0; p < 3; ++p) {
            auto *page = new QWidget(root.get());
            page->setObjectName(QString::fromLatin1(names[p]));
            auto *v = new QVBoxLayout(page);
            pair(page, v, QStringLiteral("Option16_%1"), 2 * p);
            pair(page, v, QStringLiteral("Option15_%1"), ports[p]);
            auto *gui = new QWidget(page);
            // The frames are numbered 2p and 2p+1; for example, page B (p = 1) has Frame9_2 for
            // the GUI and Frame9_3 for the editor, whose pane is EE_Editor_Text_3.
            gui->setObjectName(QStringLiteral("Frame9_%1").arg(2 * p));
            auto *editorFrame = new QWidget(page);
            editorFrame->setObjectName(QStringLiteral("Frame9_%1").arg(2 * p + 1));
            auto *ev = new QVBoxLayout(editorFrame);
            auto *placeholder = new QTextEdit(editorFrame);
            placeholder->setObjectName(QStringLiteral("EE_Editor_Text_%1").arg(2 * p + 1));
            ev->addWidget(placeholder);
            auto *desc = new QLineEdit(editorFrame);
            desc->setObjectName(QStringLiteral("Byte_Desc_%1").arg(2 * p + 1));
            ev->addWidget(desc);
            v->addWidget(gui);
            v->addWidget(editorFrame);
            // Only the editor frame is hidden, so every page begins with its GUI frame showing and
            // its editor frame out of sight.
            editorFrame->hide();
            button(page, v, QStringLiteral("EE_Ed_Print_%1").arg(p));
            button(page, v, QStringLiteral("Command3_%1").arg(p));
            button(page, v, QStringLiteral("Command4_%1").arg(p));
            if (p == 1)
                pageBExtras(page, v);
            layout->addWidget(page);
        }
        state.productIndex = QM7310;
        // The editor page index 3 is the same number view() uses by default, which is
        // EE_Editor_Text_3 on page B.
        state.editorPageIndex = 3;
        editor = std::make_unique<EepromEditor>(state, image, messages);
        editor->setCodec(&codec);
        // The whole tree, including page B's extras, exists before any attach call. Each
        // controller is created only after the editor, because each one is built over it.
        editor->attach(root.get());
        editor->buildByteDescTable();
        selectors = std::make_unique<ConfigureSelectors>(*editor);
        selectors->attach(root.get());
        remote = std::make_unique<RemoteOptions>(messages);
        remote->attach(root.get());
        files = std::make_unique<EepromFileCommands>(*editor);
        files->attach(root.get());
        printer = std::make_unique<EepromPrinter>(*editor);
        printer->attach(root.get());
    }

    template<typename T = QWidget>
    T *get(const QString &name) { return child<T>(root.get(), name); }
    QRadioButton *option(const char *name) { return get<QRadioButton>(QString::fromLatin1(name)); }
    // The default, 3, picks page B's pane; other values name the panes of page A (1) or page C
    // (5).
    EepromPaneView *view(int page = 3) { return get<EepromPaneView>(QStringLiteral("EE_Editor_Text_%1").arg(page)); }

    /// A counting image read from a module: byte a holds a.
    void readImage()
    {
        // Byte a holds a; for example, 80h–85h hold 80..85, which is why the module-address test
        // expects the name "808182838485.txt".
        for (int a = 0; a < 256; ++a)
            image.setByte(a, quint8(a));
        image.setHasImage(true);
        // The image is marked as present before the pane is built from it.
        editor->buildEditorPane();
        codec.decode(image);
        // This clears the decode made here, so a test's decoded list holds only its own decodes.
        // The channel keeps the read's 40h.
        codec.decoded.clear();
    }

    // State, image, messages and codec are declared before the editor, so they are built before it
    // and destroyed after it; the editor holds on to all four.
    SharedState state;
    EepromImage image;
    RecordingMessages messages;
    FakeViewCodec codec;
    // Members are destroyed in reverse order, so the controllers and the editor go before root and
    // the widgets they attached to.
    std::unique_ptr<QWidget> root;
    std::unique_ptr<EepromEditor> editor;
    std::unique_ptr<ConfigureSelectors> selectors;
    std::unique_ptr<RemoteOptions> remote;
    std::unique_ptr<EepromFileCommands> files;
    std::unique_ptr<EepromPrinter> printer;

private:
    // Adds two exclusive radio buttons named pattern with first and first + 1, each showing its
    // own name, and checks the first one.
    static void pair(QWidget *page, QVBoxLayout *v, const QString &pattern, int first)
    {
        auto *group = new QButtonGroup(page);
        for (int i = 0; i < 2; ++i) {
            auto *b = new QRadioButton(pattern.arg(first + i), page);
            b->setObjectName(pattern.arg(first + i));
            group->addButton(b);
            v->addWidget(b);
        }
        group->buttons().first()->setChecked(true);
    }
    static void button(QWidget *page, QVBoxLayout *v, const QString &name)
    {
        auto *b = new QPushButton(name, page);
        b->setObjectName(name);
        v->addWidget(b);
    }
    // Only page B gets these: four Option17 radios with the first checked, Button_Write2_1, the
    // "Remote Rd/Wr" check box Check4, five empty labels, Combo3 and two text boxes.
    static void pageBExtras(QWidget *page, QVBoxLayout *v)
    {
        auto *group = new QButtonGroup(page);
        for (int i = 0; i < 4; ++i) {
            auto *b = new QRadioButton(page);
            b->setObjectName(QStringLiteral("Option17_%1").arg(i));
            group->addButton(b);
            v->addWidget(b);
        }
        group->buttons().first()->setChecked(true);
        button(page, v, QStringLiteral("Button_Write2_1"));
        auto *remote = new QCheckBox(QStringLiteral("Remote Rd/Wr"), page);
        remote->setObjectName(QStringLiteral("Check4"));
        v->addWidget(remote);
        for (const char *name : {"Label14_0", "Label14_1", "Label14_2", "Label_GenerateData_4",
                                 "Label_GenerateData_5"}) {
            auto *l = new QLabel(page);
            l->setObjectName(QString::fromLatin1(name));
            v->addWidget(l);
        }
        auto *combo = new QComboBox(page);
        combo->setObjectName(QStringLiteral("Combo3"));
        v->addWidget(combo);
        // Text7_0 starts as "3" and Text7_1 starts as "16".
        const char *texts[] = {"3", "16"};
        for (int i = 0; i < 2; ++i) {
            auto *box = new QLineEdit(QString::fromLatin1(texts[i]), page);
            box->setObjectName(QStringLiteral("Text7_%1").arg(i));
            v->addWidget(box);
        }
    }
};

} // namespace veltrio::test
