/*
 * Builds a bare window holding the tab control, the three configure pages, a product list, two
 * baud lists and an AT checkbox, and wires them into a ProductLayout as a main window would. The
 * members are initialised in declaration order, and the code depends on it: tabs exists before
 * buildConfigurePages uses it, built exists before pages, configure, fields and editor are bound
 * into it, and state and messages exist before timers. The constructor adds the PC Settings
 * widgets and creates the layout last, once every part it is handed exists. choose() replays a
 * product change, and RecordingTestPages keeps a text line for each file load the layout asks for.
 */
#pragma once

// A window with the three Configure pages, the tab control, the product and
// baud lists and everything the product layout and the row editors work on,
// without the rest of the main window.
#include "app/ui/productlayout.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "base/timers.h"
#include "configure/ui/configurepages.h"
#include "configure/ui/genericroweditor.h"
#include "params/configurestate.h"
#include "params/ui/configurepage.h"
#include "params/ui/productfields.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"
#include "testpages/testpagesservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace veltrio::test {

/// Records the loads the layout asks of the test pages.
class RecordingTestPages : public TestPagesService
{
public:
    void loadCommandSetFile(const QString &path, bool showErrors) override
    {
        // Each load is stored as one text line holding the path and the show-errors flag, so a
        // test can compare the calls in order.
        calls << QStringLiteral("commands %1 %2").arg(path).arg(showErrors);
    }
    void loadPingFile(const QString &path, bool showErrors) override
    {
        calls << QStringLiteral("ping %1 %2").arg(path).arg(showErrors);
    }
    QStringList calls;
};

struct LayoutHarness
{
    RecordingMessages messages;
    SharedState state;
    RecordingTestPages testPages;
    QWidget window;
    QTabWidget *tabs = addTabControl(window);
    ConfigurePages built = buildConfigurePages(&window, tabs, &state, &messages);
    // Binds a reference to the array inside built rather than copying it, so it stays valid only
    // as long as built does, which is this harness.
    ConfigurePage *(&pages)[3] = built.pages;
    QComboBox *productList = nullptr;
    QComboBox *baud[2] = {};
    QCheckBox *atCheck = nullptr;
    RadioTimers timers{&state, &messages};
    // The pointer in built.state is dereferenced here with no null check.
    ConfigureState &configure = *built.state;
    ProductFields *fields = built.fields;
    GenericRowEditor *editor = built.rowEditor;
    std::unique_ptr<ProductLayout> layout;

    LayoutHarness()
    {
        // Three plain tabs come before PC Settings, so the PC Settings tab sits at index 3 as it
        // would in the full window.
        for (const char *t : {"Range Test", "Terminal/Chat", "Command"})
            tabs->addTab(new QWidget(tabs), QString::fromLatin1(t));
        auto *pc = new QWidget(tabs);
        tabs->addTab(pc, QStringLiteral("PC Settings"));
        productList = new QComboBox(pc);
        productList->setObjectName(QStringLiteral("Combo1"));
        // Products are numbered from 1 to kProductCount, and each product's number is stored as
        // item data so choose() can find it with findData.
        for (int p = 1; p <= kProductCount; ++p)
            productList->addItem(QString::fromLatin1(productInfo(p)->listText), p);
        // The list starts with nothing selected, so only choose() picks a product.
        productList->setCurrentIndex(-1);
        for (int i = 0; i < 2; ++i) {
            baud[i] = new QComboBox(pc);
            baud[i]->setObjectName(QStringLiteral("Settings_Baud_Box_%1").arg(i));
            for (const char *b : {"110", "300", "1200", "2400", "4800", "9600", "14400", "19200", "28800",
                                  "38400", "57600", "115200", "460800"})
                baud[i]->addItem(QString::fromLatin1(b));
            // Index 5 is "9600" in the list above.
            baud[i]->setCurrentIndex(5);
        }
        atCheck = new QCheckBox(QStringLiteral("Read/Write with AT Commands"), pc);
        // The object names match those the layout code and tests look up by name.
        atCheck->setObjectName(QStringLiteral("Check_Array_1"));

        ProductLayoutParts parts;
        parts.state = &state;
        parts.window = &window;
        parts.tabs = tabs;
        for (int f = 0; f < 3; ++f)
            parts.pages[f] = pages[f];
        parts.productList = productList;
        parts.baudLists[0] = baud[0];
        parts.baudLists[1] = baud[1];
        parts.timers = &timers;
        parts.messages = &messages;
        parts.testPages = &testPages;
        parts.userName = [] { return QStringLiteral("tester"); };
        // Created last, because parts has to point at widgets that already exist.
        layout = std::make_unique<ProductLayout>(parts);
    }

    /// What a product change does here: layout, rows, unit boxes.
    void choose(int product)
    {
        // The shared state changes first, then the product list, then the layout and row fields
        // are rebuilt; for an unknown product the editor page index keeps its previous value.
        state.productIndex = product;
        if (const ProductInfo *p = productInfo(product))
            state.editorPageIndex = p->editorPageIndex;
        productList->setCurrentIndex(productList->findData(product));
        layout->configureProductGui(QStringLiteral("cmd.ini"), QStringLiteral("ping.txt"));
        fields->defineProductFields();
        fields->placeSpecialFormatBoxes();
    }

    // The product must be known to productInfo, since its result is used without a null check.
    ConfigurePage *pageOf(int product) const { return pages[productInfo(product)->familyTab]; }

    template<typename T>
    T *find(const QString &name) const
    {
        // Searches the whole window tree by object name and returns null when nothing matches.
        return window.findChild<T *>(name);
    }
    QWidget *widget(const QString &name) const { return find<QWidget>(name); }
};

} // namespace veltrio::test
