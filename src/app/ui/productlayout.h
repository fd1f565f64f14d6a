#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QTabWidget;
class QWidget;

namespace veltrio {

class ConfigurePage;
class Messages;
class RadioTimers;
class SharedState;
class TestPagesService;

/// What the product layout works on: the window's tabs, pages and lists.
struct ProductLayoutParts
{
    SharedState *state = nullptr;
    QWidget *window = nullptr;     ///< "Main": caption, and where Check_Array(1) is found
    QTabWidget *tabs = nullptr;    ///< SSTab1
    ConfigurePage *pages[3] = {};  ///< pages A, B, C (tabs 0 to 2)
    QComboBox *productList = nullptr;  ///< Combo1
    QComboBox *baudLists[2] = {};      ///< Settings_Baud_Box(0), (1)
    RadioTimers *timers = nullptr;
    Messages *messages = nullptr;
    TestPagesService *testPages = nullptr; ///< may be absent
    std::function<QString()> userName;     ///< for the greeting; default: the login name
};

/// Fits the window to the selected product (ConfigureProductGui): the
/// Configure tab of the product's family, its controls, rows, captions and
/// help ids, the lab-build and customer extras, the default command set and
/// ping file, the watchdog interval, the window caption and the lab-only baud
/// item. Without a product it selects PC Settings and greets the user. Every
/// run sets everything that depends on the product, so the result never
/// depends on the products shown before.
class ProductLayout
{
public:
    explicit ProductLayout(const ProductLayoutParts &parts) : mParts(parts) {}

    /// \a commIniPath and \a pingFilePath are the files the test pages load;
    /// without \a loadTestFiles (a mode switch, same product) the test pages
    /// keep what they hold.
    void configureProductGui(const QString &commIniPath, const QString &pingFilePath, bool loadTestFiles = true);

    /// The page B help ids of the selected product (QM6410 or the others).
    void setWhatsThisIds();

    /// The text colour of "Read/Write with AT Commands": true greys it.
    static void setCheckCaptionGrey(QWidget *check, bool grey);

private:
    void showTabs(std::initializer_list<std::pair<int, bool>> order);
    void layOutPageB(int product);
    void applyExtras(int product);
    void commonTail();
    void updateBaudList(QComboBox *list);

    ProductLayoutParts mParts;
};

} // namespace veltrio
