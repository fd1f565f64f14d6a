/*
 * Runs the Read Radio and Write Radio operations of the Configure pages and hands the page's GUI
 * view and EEPROM editor to them. attach() finds the three pages' buttons under the root by object
 * name, connects them, and filters the top-level window so that closing it sets the abort flag.
 * Both button handlers and the direct readRadio()/writeRadio() calls go through runGuarded().
 * runGuarded() takes the shared operation guard, disables every control that could change what the
 * operation talks to, builds a RadioTransaction and a RadioJob, runs the operation synchronously
 * and then puts each control's enabled state back. The RadioPageView overrides forward to the
 * editor and selectors given in Parts.
 */
#include "radio/ui/radiooperations.h"

#include "base/eepromimage.h"
#include "base/messages.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "base/sharedstate.h"
#include "params/eepromviewcodec.h"
#include "radio/archivefile.h"
#include "radio/familyread.h"
#include "radio/radiostatus.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"
#include "radio/ui/configureselectors.h"
#include "radio/ui/eepromeditor.h"
#include "radio/writeradio.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace veltrio {

namespace {

/// The number in a remote box, kept within its range; \a fallback when the
/// box holds no number.
int boxNumber(const QLineEdit *box, int low, int high, int fallback)
{
    // With no box, the caller's fallback stands; currentOptions() passes the RadioOptions default,
    // so a page without the box keeps that default.
    if (!box)
        return fallback;
    bool ok = false;
    // Surrounding spaces are trimmed and out-of-range numbers are clamped. With 1..256, " 12 "
    // gives 12, "300" gives 256 and "0" gives 1. Text that is not a number, such as "" or "1a",
    // gives the fallback.
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? qBound(low, value, high) : fallback;
}

} // namespace

// The transaction link is parented to this object and wraps parts.links, so it lives exactly as
// long as this object.
RadioOperations::RadioOperations(const Parts &parts, QObject *parent)
    : QObject(parent), mParts(parts), mLink(new LinksTransactionLink(parts.links, this))
{
    setObjectName(QStringLiteral("RadioOperations"));
}

// mRoot is a QPointer, so the filter is removed only while the root widget still exists.
RadioOperations::~RadioOperations()
{
    if (mRoot && mRoot->window())
        mRoot->window()->removeEventFilter(this);
}

// Only after this call do the buttons work, currentOptions() read the controls and the window
// close reach eventFilter(). A button missing on a page is skipped.
void RadioOperations::attach(QWidget *root)
{
    mRoot = root;
    for (int i = 0; i < 3; ++i) {
        if (auto *read = root->findChild<QAbstractButton *>(QStringLiteral("Button_Read2_%1").arg(i))) {
            // The active port is read when the button is clicked, not when attach() runs, so a
            // later port change takes effect.
            connect(read, &QAbstractButton::clicked, this, [this] { readRadio(mParts.state->activePort); });
            // The collected buttons are the ones runGuarded() disables while an operation runs.
            mButtons << read;
        }
        if (auto *write = root->findChild<QAbstractButton *>(QStringLiteral("Button_Write2_%1").arg(i))) {
            connect(write, &QAbstractButton::clicked, this, &RadioOperations::onWriteClicked);
            mButtons << write;
        }
    }
    // The filter sits on the top-level window rather than on root, because only the window
    // receives the Close event.
    root->window()->installEventFilter(this);
}

// Reads the controls each time it is called; runGuarded() calls it once at the start, so a tick
// changed mid-operation does not affect the running job.
RadioOptions RadioOperations::currentOptions() const
{
    RadioOptions o;
    // Before attach() this returns the default-constructed options.
    if (!mRoot)
        return o;
    auto ticked = [this](const char *name) {
        const auto *box = mRoot->findChild<QAbstractButton *>(QString::fromLatin1(name));
        return box && box->isChecked();
    };
    o.atMode = ticked("Check_Array_1");
    o.autoArchive = ticked("Check_Array_2");
    o.remote = ticked("Check4");
    // Without selectors the area is 0.
    o.area = mParts.selectors ? mParts.selectors->memoryArea() : 0;
    if (const auto *address = mRoot->findChild<QComboBox *>(QStringLiteral("Combo3")))
        o.remoteAddressText = address->currentText();
    // The clamping ranges are the same ones RemoteOptions enforces when the boxes lose focus, so
    // text typed but not yet committed still gives a valid value.
    o.attempts = boxNumber(mRoot->findChild<QLineEdit *>(QStringLiteral("Text7_0")), 1, 256, o.attempts);
    o.delayMs = boxNumber(mRoot->findChild<QLineEdit *>(QStringLiteral("Text7_1")), 0, 9999, o.delayMs);
    return o;
}

bool RadioOperations::runGuarded(int link, const std::function<void(RadioJob &)> &operation,
                                 std::optional<RadioOptions> options)
{
    // If another operation already holds the guard, this returns false before any control is
    // touched or anything is sent. The guard lives until this function returns.
    RadioOperationGuard guard(mParts.state);
    if (!guard.acquired())
        return false;
    // Clears a flag left set by an earlier close, so that close does not abort the new operation
    // at its first wait.
    mAbort.turnOff();

    // A second operation is refused while this one runs, and what it talks
    // to (the product, the link, the page's image, views and areas) stays
    // as it was when it started.
    QList<QPointer<QWidget>> locked;
    // Each control's enabled state is recorded before it is disabled. The restore puts back
    // exactly that state, so a control that was already disabled stays disabled.
    for (const auto &b : std::as_const(mButtons))
        locked << b.data();
    locked << controlsChangingAnOperation();
    QList<bool> enabled;
    for (const auto &w : std::as_const(locked)) {
        // A control destroyed meanwhile is recorded as false, and the restore loop skips it
        // because the QPointer is null.
        enabled << (w && w->isEnabled());
        if (w)
            w->setEnabled(false);
    }

    // The deadline is reread from the settings store on every run. With no store,
    // deadlineFromSetting receives an empty string.
    const int deadline = RadioTransaction::deadlineFromSetting(
        mParts.settings ? mParts.settings->read(QStringLiteral("Settings"),
                                                QString::fromLatin1(RadioTransaction::kDeadlineKey))
                        : QString());
    RadioTransaction transaction(mLink, mParts.state, deadline);
    transaction.setAbortFlag(&mAbort);
    // The product is captured once at the start. The archive callback uses this value even if the
    // product list changes while the job runs.
    const int product = mParts.state->productIndex;
    transaction.setProduct(product);

    RadioJob job;
    job.transaction = &transaction;
    // Any link number becomes 0 or 1 by its lowest bit; for example 2 gives 0 and 3 gives 1.
    job.link = link & 1;
    // Options passed by the caller, as the production tools do, replace what the page's controls
    // hold.
    job.options = options ? *options : currentOptions();
    job.activity = mParts.activity;
    job.archive = [this, product](const EepromImage &image, const QString &comment, bool onlyIfNew) {
        // An installed program writes nothing into its share folder: its
        // archive is in the user's data folder.
        const QString programDir = isInstalledDataDir(mParts.state->programDir) ? QString() : mParts.state->programDir;
        archiveEeprom(programDir, image, product, *mParts.messages, comment, onlyIfNew);
    };
    job.abort = &mAbort;
    // The transaction and job are locals of this function, so the operation must not keep pointers
    // to them after it returns.
    operation(job);

    for (int i = 0; i < locked.size(); ++i) {
        if (locked[i])
            locked[i]->setEnabled(enabled[i]);
    }
    // An area chosen while the operation ran decides "Write Radio" now.
    if (mParts.selectors)
        mParts.selectors->applyAreaRule();
    // True only means the operation ran. Its own success comes back through the ok variable
    // captured by the callers.
    return true;
}

bool RadioOperations::readRadio(int link, std::optional<RadioOptions> options)
{
    bool ok = false;
    // ok stays false when runGuarded() refuses because another operation runs.
    runGuarded(link, [&](RadioJob &job) { ok = veltrio::readRadio(job, *this, *mParts.messages); }, options);
    return ok;
}

bool RadioOperations::writeRadio(int link, bool quiet, std::optional<RadioOptions> options)
{
    bool ok = false;
    runGuarded(link, [&](RadioJob &job) { ok = veltrio::writeRadio(job, *this, *mParts.messages, quiet); },
               options);
    return ok;
}

// An empty pane returns without any message. Calling writeRadio() directly with an empty pane
// would instead show the no-image warning.
void RadioOperations::onWriteClicked()
{
    // An empty pane: nothing to write, nothing to say.
    if (paneEmpty())
        return;
    writeRadio(mParts.state->activePort, false);
}

QList<QPointer<QWidget>> RadioOperations::controlsChangingAnOperation() const
{
    QList<QPointer<QWidget>> out;
    if (!mRoot)
        return out;
    // Names not found under the root are skipped.
    auto add = [&](const QString &name) {
        if (auto *w = mRoot->findChild<QWidget *>(name))
            out << w;
    };
    // The product list, Enable Port 2 and both ports' link settings.
    for (const char *name : {"Combo1", "Check2", "PortFrame_0", "PortFrame_1"})
        add(QString::fromLatin1(name));
    // Each page's port, view and area options and its Load File button.
    for (const char *options : {"Option15", "Option16", "Option17"}) {
        // The anchored pattern matches, for example, Option15_0 and Option15_12, but not
        // Option150_1 or Option15_x.
        const QRegularExpression names(QStringLiteral("^%1_\\d+$").arg(QString::fromLatin1(options)));
        for (QAbstractButton *o : mRoot->findChildren<QAbstractButton *>(names))
            out << o;
    }
    // Command4_0 to Command4_2, one per page.
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("Command4_%1").arg(i));
    return out;
}

bool RadioOperations::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window ends a running operation at its next wait.
    if (event->type() == QEvent::Close && mRoot && watched == mRoot->window() && mParts.state->busy)
        mAbort.turnOn();
    return QObject::eventFilter(watched, event);
}

bool RadioOperations::paneEmpty() const
{
    // These forwarders use mParts.editor without a check, so Parts must provide an editor.
    return mParts.editor->pane().isEmpty();
}

bool RadioOperations::editorViewShown() const
{
    return mParts.editor->editorViewShown();
}

int RadioOperations::selectedAddress() const
{
    return mParts.editor->pane().selectedAddress();
}

void RadioOperations::decodeGuiView(const EepromImage &image)
{
    mParts.editor->codec().decode(image);
}

bool RadioOperations::encodeGuiView(EepromImage *image, QString *field)
{
    return mParts.editor->codec().encode(image, field);
}

void RadioOperations::showEditorViewKeepingImage()
{
    // Does nothing when no selectors were given.
    if (mParts.selectors)
        mParts.selectors->showEditorView(false);
}

void RadioOperations::buildEditorPane()
{
    mParts.editor->buildEditorPane();
}

void RadioOperations::selectEditorByte(int address)
{
    mParts.editor->selectEditorByte(address);
}

void RadioOperations::focusPane()
{
    mParts.editor->focusPane();
}

bool RadioOperations::parseEditorToImage(bool force)
{
    return mParts.editor->parseEditorToImage(force);
}

} // namespace veltrio
