// The product layout inside the real main window: at start-up from the
// stored product, and on a product change through the product list.
#include "layoutharness.h"

#include "app/ui/mainwindow.h"
#include "base/settingsstore.h"
#include "params/ui/productfields.h"
#include "support/testutil.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace veltrio;
using veltrio::test::RecordingMessages;
using veltrio::test::RecordingTestPages;

namespace {

// Runs a real MainWindow against a settings file in a temporary directory, with recorders in place
// of message boxes and test pages, so tests can read what the window showed and which pages it
// called.
struct Window
{
    QTemporaryDir dir;
    RecordingMessages messages;
    RecordingTestPages testPages;
    std::unique_ptr<MainWindow> window;

    // A stored product of 0 writes no setting, so the window starts with no product.
    explicit Window(int storedProduct)
    {
        if (storedProduct) {
            // The product index is written before the window is built, so load() reads it as if it
            // were left from an earlier session.
            SettingsStore s(test::settingsFileIn(dir));
            s.write(QStringLiteral("Options"), QStringLiteral("NewProduct"), QString::number(storedProduct));
            // Flushes to the file before MainWindow opens the same file through its own store.
            s.sync();
        }
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = test::settingsFileIn(dir);
        o.testPages = &testPages;
        o.userName = [] { return QStringLiteral("tester"); };
        window = std::make_unique<MainWindow>(o);
        window->load();
    }
    QTabWidget *tabs() { return window->findChild<QTabWidget *>(QStringLiteral("SSTab1")); }
    QString rowCaption(int index)
    {
        // Row labels are named by page base plus EEPROM address, so the same address gets
        // different names on different pages.
        return window->findChild<QLabel *>(QStringLiteral("Generic_Label_%1").arg(index))->text();
    }
};

} // namespace

TEST(WindowLayout, StartUpLaysOutTheStoredProduct)
{
    // QM6410 shows tab 1 only, uses page base 256, and narrows the limit of table entry 40h to 63.
    Window w(QM6410);
    EXPECT_EQ(w.window->state().productIndex, QM6410);
    EXPECT_FALSE(w.tabs()->isTabVisible(0));
    EXPECT_TRUE(w.tabs()->isTabVisible(1));
    EXPECT_FALSE(w.tabs()->isTabVisible(2));
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("QM6410 Configuration/Test Utility"));
    EXPECT_EQ(w.window->state().pageBase, 256);
    EXPECT_EQ(w.rowCaption(256 + 0x46), QStringLiteral("Fre&quency Offset:"));
    EXPECT_EQ(w.window->productFields().table().at(0x40).max, 63);
    // Start-up makes exactly two test page calls: a commands call ending in the product's default
    // file and 0, then a ping call ending in 0.
    ASSERT_EQ(w.testPages.calls.size(), 2);
    EXPECT_TRUE(w.testPages.calls[0].startsWith(QStringLiteral("commands ")));
    EXPECT_TRUE(w.testPages.calls[0].endsWith(QStringLiteral("QM6410_Default.ini 0")));
    EXPECT_TRUE(w.testPages.calls[1].startsWith(QStringLiteral("ping ")));
    EXPECT_TRUE(w.testPages.calls[1].endsWith(QStringLiteral(" 0")));
    // A stored product means no welcome text is among the recorded messages.
    EXPECT_FALSE(w.messages.texts.join(QString()).contains(QStringLiteral("Welcome")));
}

TEST(WindowLayout, StartUpWithoutAProductGreetsOnce)
{
    // Without a stored product the window opens on tab 6 and greets once. Its title begins with a
    // space because the product name is empty, and no test page is called.
    Window w(0);
    EXPECT_FALSE(w.tabs()->isTabVisible(0));
    EXPECT_FALSE(w.tabs()->isTabVisible(2));
    EXPECT_EQ(w.tabs()->currentIndex(), 6);
    EXPECT_EQ(w.messages.texts.filter(QStringLiteral("Please select a product.")).size(), 1);
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral(" Configuration/Test Utility"));
    EXPECT_TRUE(w.testPages.calls.isEmpty());
}

TEST(WindowLayout, ProductChangeLaysOutAndDefinesTheNewRows)
{
    Window w(QM7310);
    // The product list is found by object name, and its item data holds the product index used by
    // findData below.
    auto *list = w.window->findChild<QComboBox *>(QStringLiteral("Combo1"));
    ASSERT_NE(list, nullptr);
    // Start-up calls are cleared, so the two calls counted later belong to the product change
    // alone.
    w.testPages.calls.clear();
    list->setCurrentIndex(list->findData(int(QM6430)));
    EXPECT_EQ(w.window->state().productIndex, QM6430);
    EXPECT_TRUE(w.tabs()->isTabVisible(0));
    EXPECT_FALSE(w.tabs()->isTabVisible(1));
    // QM6430 moves the page base to 512, so channel row 2Eh gets label index 512 + 46 = 558 and
    // text box Generic_TextBox_558.
    EXPECT_EQ(w.window->state().pageBase, 512);
    EXPECT_EQ(w.rowCaption(512 + 0x2E), QStringLiteral("RF &Channel:"));
    auto *channel = w.window->findChild<QLineEdit *>(QStringLiteral("Generic_TextBox_558"));
    // The tool tip of the new row is set from its definition at the time of the change, in hex: 76
    // shows as 4C.
    EXPECT_EQ(channel->toolTip(), QStringLiteral("Range = 0 - 4C"));
    EXPECT_EQ(w.testPages.calls.size(), 2);
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("QM6430 Configuration/Test Utility"));
}
