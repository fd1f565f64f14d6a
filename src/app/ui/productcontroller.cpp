/*
 * Fills the product combo from the product table and reacts when its selection changes. A change
 * first records the product and its editor page in the shared state and clears the hex editor
 * panes. It then runs the injected steps in a fixed order, and only after all of them succeed does
 * it switch to PC Settings and retitle the window. An exception from any step is logged, if it is
 * a std::exception, and reported to the user.
 */
#include "app/ui/productcontroller.h"

#include "app/ui/tabcontroller.h"
#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <exception>

namespace veltrio {

Q_LOGGING_CATEGORY(lcProduct, "veltrio.product", QtWarningMsg)

ProductController::ProductController(QComboBox *productList, QTabWidget *tabs, QWidget *window,
                                     SharedState *state, Messages *messages, ProductChangeSteps steps,
                                     QObject *parent)
    : QObject(parent), mList(productList), mTabs(tabs), mWindow(window), mState(state), mMessages(messages),
      mSteps(std::move(steps))
{
    // Fills the list only when it is empty, so a list that already holds items gets no duplicates.
    if (mList->count() == 0)
        fillProductList(mList);
    // Connected after filling, so the index changes made while filling never start a product
    // change.
    connect(mList, &QComboBox::currentIndexChanged, this, &ProductController::productClicked);
}

void ProductController::fillProductList(QComboBox *list)
{
    const ProductInfo *all = products();
    for (int i = 0; i < kProductCount; ++i)
        list->addItem(QString::fromLatin1(all[i].listText), all[i].index);
    list->setCurrentIndex(-1); // no product until one is chosen
}

void ProductController::productClicked()
{
    bool ok = false;
    // With no current item (index -1) the data is invalid and ok stays false, so nothing happens.
    const int product = mList->currentData().toInt(&ok);
    const ProductInfo *info = productInfo(product);
    if (!ok || !info || product == mState->productIndex)
        return;

    // Set before the steps run, so a step that reads the shared state sees the new product.
    mState->productIndex = product;
    mState->editorPageIndex = info->editorPageIndex;
    // The hex panes of the three page families; the image itself stays.
    for (int page : {1, 3, 5}) {
        const QString name = QStringLiteral("EE_Editor_Text_%1").arg(page);
        if (auto *pane = mWindow->findChild<QTextEdit *>(name))
            pane->clear();
        else if (auto *plain = mWindow->findChild<QPlainTextEdit *>(name))
            plain->clear();
    }

    // A failing step ends the change there; what ran stays done.
    try {
        for (const auto &step : {mSteps.loadProgramSettings, mSteps.configureProductGui,
                                 mSteps.buildByteDescTable, mSteps.defineProductFields,
                                 mSteps.placeSpecialFormatBoxes}) {
            // A step left empty is skipped, and the remaining steps still run.
            if (step)
                step();
        }
        mTabs->setCurrentIndex(TabController::PcSettings);
        mWindow->setWindowTitle(mList->currentText() + QString::fromLatin1(kCaptionSuffix));
    } catch (const std::exception &e) {
        qCWarning(lcProduct) << "product change failed:" << e.what();
        mMessages->tell(QString::fromLatin1(kTabSwitchErrorMessage));
    } catch (...) {
        mMessages->tell(QString::fromLatin1(kTabSwitchErrorMessage));
    }
}

} // namespace veltrio
