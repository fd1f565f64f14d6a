#pragma once

#include <QObject>

#include <functional>

class QComboBox;
class QTabWidget;
class QWidget;

namespace veltrio {

class Messages;
class SharedState;

/// The steps a product change runs after choosing the product, in order.
struct ProductChangeSteps
{
    std::function<void()> loadProgramSettings;
    std::function<void()> configureProductGui;
    std::function<void()> buildByteDescTable;
    std::function<void()> defineProductFields;
    std::function<void()> placeSpecialFormatBoxes;
};

inline constexpr const char *kCaptionSuffix = " Configuration/Test Utility";

/// The product list Combo1: fills it from the product table and, when the
/// chosen product changes, rebuilds everything that depends on it. Choosing
/// the product that is already chosen does nothing at all.
class ProductController : public QObject
{
    Q_OBJECT
public:
    ProductController(QComboBox *productList, QTabWidget *tabs, QWidget *window, SharedState *state,
                      Messages *messages, ProductChangeSteps steps, QObject *parent = nullptr);

    /// The eight products in list order, each with its number as item data.
    static void fillProductList(QComboBox *list);

    /// The list's click: runs the product change when the product differs.
    void productClicked();

private:
    QComboBox *mList;
    QTabWidget *mTabs;
    QWidget *mWindow;
    SharedState *mState;
    Messages *mMessages;
    ProductChangeSteps mSteps;
};

} // namespace veltrio
