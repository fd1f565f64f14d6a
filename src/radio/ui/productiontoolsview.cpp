/*
 * Runs the production tools on the module at the active link. Each tool opens a Run guard, asks
 * for what it needs, reads the module through RadioOperations, builds an edited image with the
 * production:: functions, shows and writes it through writeImage, and mostly reads back. Run
 * refuses when a tool or another operation is busy or the product does not fit, and while it lives
 * it disables the collected buttons and fixes the link from SharedState. mFirstImage, set when the
 * pane was empty before a read, makes the next decode reset the feature checks. Prgm Version
 * instead runs a guarded job in command mode.
 */
#include "radio/ui/productiontoolsview.h"

#include "base/eepromimage.h"
#include "base/messages.h"
#include "base/settingsstore.h"
#include "base/sharedstate.h"
#include "params/eepromviewcodec.h"
#include "radio/commandmode.h"
#include "radio/familyread.h"
#include "radio/radiostatus.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/radiooperations.h"
#include "radio/versionbyte.h"
#include "radio/writeradio.h"

#include <QAbstractButton>
#include <QRandomGenerator>
#include <QWidget>

namespace veltrio {

using namespace production;

namespace {

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

/// One tool at a time: refuses to start while a tool or another radio
/// operation runs, or for a product the tool is not made for; holds the
/// tools' buttons disabled and the link fixed while it lasts.
class ProductionToolsView::Run
{
public:
    Run(ProductionToolsView *view, ProductionTool tool) : mView(view)
    {
        SharedState &s = *view->mParts.state;
        // A refused start leaves mStarted false, so the destructor restores nothing and the tool
        // returns at once; a busy state refuses silently, a wrong product with a message.
        if (view->mRunning || s.busy)
            return;
        if (!toolAccepts(tool, s.productIndex)) {
            view->tell(refusalText(tool, s.productIndex));
            return;
        }
        mStarted = true;
        view->mRunning = true;
        // Starts false for each tool; read() sets it when the pane is empty.
        view->mFirstImage = false;
        // Only the lowest bit of activePort picks the link, so it is 0 or 1, stored once for the
        // whole tool.
        view->mLink = s.activePort & 1;
        // Each button's enabled state is recorded in order, a vanished button as false, so the
        // destructor restores them index for index.
        for (const auto &b : std::as_const(view->mButtons)) {
            mEnabled << (b && b->isEnabled());
            if (b)
                b->setEnabled(false);
        }
    }
    ~Run()
    {
        if (!mStarted)
            return;
        for (int i = 0; i < mView->mButtons.size(); ++i) {
            if (mView->mButtons[i])
                mView->mButtons[i]->setEnabled(mEnabled[i]);
        }
        // Cleared after the buttons are back; the destructor runs on every return path of the
        // tool.
        mView->mRunning = false;
    }
    // True only when the guard started.
    explicit operator bool() const { return mStarted; }

private:
    ProductionToolsView *mView;
    QList<bool> mEnabled;
    bool mStarted = false;
};

ProductionToolsView::ProductionToolsView(const Parts &parts, QObject *parent) : QObject(parent), mParts(parts)
{
    // random and today are public and can be replaced; the defaults are the system generator and
    // the current date.
    random = QRandomGenerator::system();
    setObjectName(QStringLiteral("ProductionTools"));
    today = [] { return QDate::currentDate(); };
}

void ProductionToolsView::attach(QWidget *root)
{
    // Name and tool pairs; both Prgm_Version buttons run the same tool.
    const struct
    {
        const char *name;
        bool (ProductionToolsView::*tool)();
    } buttons[] = {
        {"PairingButton", &ProductionToolsView::pairing},
        {"TesterButton", &ProductionToolsView::progMac},
        {"RandomChannelSysID_Button", &ProductionToolsView::randomPairing},
        {"Prgm_Temp", &ProductionToolsView::programTemp},
        {"Prgm_Version_0", &ProductionToolsView::programVersion},
        {"Prgm_Version_1", &ProductionToolsView::programVersion},
    };
    for (const auto &button : buttons) {
        auto *b = root->findChild<QAbstractButton *>(latin1(button.name));
        // A button missing under root is skipped and never recorded in mButtons.
        if (!b)
            continue;
        // The tool's bool result is dropped here.
        connect(b, &QAbstractButton::clicked, this, [this, tool = button.tool] { (this->*tool)(); });
        mButtons << b;
    }
}

RadioOptions ProductionToolsView::toolOptions() const
{
    RadioOptions o = mParts.operations->currentOptions();
    // Area 0 and remote off override whatever the page has chosen.
    o.area = 0;
    o.remote = false;
    return o;
}

bool ProductionToolsView::read()
{
    // Once an empty pane sets it, it stays true until show decodes.
    mFirstImage = mFirstImage || mParts.editor->pane().isEmpty();
    return mParts.operations->readRadio(mLink, toolOptions());
}

void ProductionToolsView::show(const EepromImage &image, bool decode)
{
    EepromEditor &editor = *mParts.editor;
    // The image becomes the shared working image before the pane is rebuilt from it.
    mParts.state->eepromImage = image;
    if (decode) {
        // The first image in a still empty GUI view runs every feature box's handler.
        if (mFirstImage)
            editor.codec().resetFeatureChecks();
        mFirstImage = false;
        editor.codec().decode(image);
    }
    // The pane is rebuilt and its previously selected address selected again.
    editor.buildEditorPane();
    editor.selectEditorByte(editor.pane().selectedAddress());
}

bool ProductionToolsView::writeImage(const EepromImage &image, bool confirm, bool decode)
{
    // With confirm, any answer but Ok aborts before the image is shown or written.
    if (confirm
        && mParts.messages->show(writeradio::confirmationText(mParts.state->productIndex), Messages::Buttons::OkCancel)
               != Messages::Answer::Ok)
        return false;
    show(image, decode);
    return mParts.operations->writeRadio(mLink, true, toolOptions());
}

bool ProductionToolsView::ask(const char *prompt, QString *text)
{
    return mParts.messages->input(latin1(prompt), latin1(kMacTitle), text);
}

QString ProductionToolsView::prefix() const
{
    // Without a settings store an empty string goes to prefixFromSetting.
    const QString stored
        = mParts.settings ? mParts.settings->read(QStringLiteral("Options"), latin1(kPrefixKey), latin1(kDefaultPrefix))
                          : QString();
    return prefixFromSetting(stored);
}

void ProductionToolsView::tell(const QString &text)
{
    mParts.messages->show(text);
}

bool ProductionToolsView::pairing()
{
    Run run(this, ProductionTool::Pairing);
    if (!run)
        return false;
    QString moduleText;
    QString partnerText;
    // Cancel on either prompt ends the tool before the module is touched.
    if (!ask(kAskAddress, &moduleText) || !ask(kAskPartner, &partnerText))
        return false;
    // Both scans use the same prefix; either failing gives one invalid-address message.
    const auto module = parseScannedAddress(moduleText, prefix());
    const auto partner = parseScannedAddress(partnerText, prefix());
    if (!module || !partner) {
        tell(latin1(kInvalidAddress));
        return false;
    }
    // A fresh read, so the edits apply to the module's current contents.
    if (!read())
        return false;
    const QDate date = today();
    // The edits start from the image just read, with no confirmation and no decode; the second
    // read shows what the module now holds.
    if (!writeImage(pairingEdits(mParts.state->eepromImage, *module, *partner, date), false, false) || !read())
        return false;
    // The same address for both means the module was only programmed, not paired.
    tell(*partner != *module ? pairedText(moduleText, partnerText) : programmedText(moduleText));
    return true;
}

bool ProductionToolsView::progMac()
{
    Run run(this, ProductionTool::ProgMac);
    if (!run)
        return false;
    QString moduleText;
    if (!ask(kAskAddress, &moduleText))
        return false;
    const auto module = parseScannedAddress(moduleText, prefix());
    if (!module) {
        tell(latin1(kInvalidAddress));
        return false;
    }
    // The same read, write, read-back chain as Pairing, for one address.
    if (!read() || !writeImage(progMacEdits(mParts.state->eepromImage, *module), false, false) || !read())
        return false;
    tell(programmedText(moduleText));
    return true;
}

bool ProductionToolsView::randomPairing()
{
    Run run(this, ProductionTool::RandomPairing);
    if (!run)
        return false;
    if (mParts.messages->show(latin1(kRandomIntro), Messages::Buttons::OkCancel, Messages::Icon::None,
                              latin1(kRandomTitle))
        != Messages::Answer::Ok)
        return false;

    // The client: the channel and system ID drawn here serve both halves.
    if (!read())
        return false;
    // The client's address is kept to spot the client still connected at the server step and to
    // write it into the server.
    const QByteArray client = qm6430Address(mParts.state->eepromImage);
    // One draw serves both writes.
    const RandomPairing pairing = drawRandomPairing(*random);
    // Unlike the other tools, this write asks for confirmation and decodes into the GUI view.
    if (!writeImage(randomClientEdits(mParts.state->eepromImage, pairing), true, true))
        return false;

    // The server: another module on the same link.
    tell(latin1(kConnectServer));
    // The client has already been written when this read runs.
    if (!read())
        return false;
    // The same address means the module was not swapped; nothing is written to it.
    if (qm6430Address(mParts.state->eepromImage) == client) {
        tell(QStringLiteral("The module on the serial port is the client again (address %1).  Nothing was written "
                            "to it.  Connect the server and start again.")
                 .arg(addressText(client)));
        return false;
    }
    return writeImage(randomServerEdits(mParts.state->eepromImage, client, pairing), true, true);
}

bool ProductionToolsView::programTemp()
{
    Run run(this, ProductionTool::TempTables);
    if (!run)
        return false;
    if (!read())
        return false;
    // The result is told either way; the failure message adds the write-failed text.
    const bool ok = writeImage(temperatureTableEdits(mParts.state->eepromImage), true, false);
    tell(ok ? latin1(kChangesUpdated) : latin1(kChangesNotUpdated) + latin1(kWriteFailed));
    return ok;
}

bool ProductionToolsView::programVersion()
{
    Run run(this, ProductionTool::VersionByte);
    if (!run)
        return false;
    // Any answer but Ok stops before any radio traffic.
    if (mParts.messages->show(latin1(kHoldWriteEnable), Messages::Buttons::OkCancel) != Messages::Answer::Ok)
        return false;
    bool ok = false;
    bool aborted = false;
    // ok and aborted are captured by reference and read after runGuarded returns.
    mParts.operations->runGuarded(
        mLink,
        [&](RadioJob &job) {
            RadioTransaction &t = *job.transaction;
            clearRadioStatus(&job.state());
            // Command mode is left whenever it was entered.
            if (enterCommandMode(t, job.link)) {
                const VersionByteResult result = programVersionByte(job, mParts.watchdog);
                const bool left = exitCommandMode(t, job.link);
                // Success needs the version byte taken and command mode left; a failed exit counts
                // as failure.
                ok = result == VersionByteResult::Taken && left;
            }
            // RTS goes low and the status is cleared whether or not command mode was entered.
            t.links()->setRtsLine(false, job.link);
            clearRadioStatus(&job.state());
            aborted = job.aborted();
        },
        toolOptions());
    // An aborted job gets no message.
    if (!aborted)
        tell(latin1(ok ? kVersionUpdated : kVersionNotUpdated));
    return ok;
}

} // namespace veltrio
