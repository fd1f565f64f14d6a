/*
 * Provides "Save to File" and "Load File" on the three Configure pages, adding the buttons in
 * front of Print where a page lacks them. A save first runs the codec over a copy of the image
 * when the GUI view shows, so the file matches the page. It then writes the pane as a dump or as
 * the pane text, chosen by the path. A load puts the file's bytes into a copy of the image, sets
 * the area from areaForLoads, rebuilds the pane and decodes the fields; in the GUI view it then
 * encodes them back. Every path restores the pane's selected byte or its focus.
 */
#include "radio/ui/eepromfilecommands.h"

#include "base/eepromimage.h"
#include "base/messages.h"
#include "base/programfolders.h"
#include "base/sharedstate.h"
#include "params/eepromviewcodec.h"
#include "radio/eepromaddress.h"
#include "radio/eepromfiles.h"
#include "radio/radiodispatch.h"
#include "radio/ui/eepromeditor.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>

namespace veltrio {

namespace {

const char *const kConfigurePages[] = {"ConfigurePageA", "ConfigurePageB", "ConfigurePageC"};

QList<QAbstractButton *> buttonsNamed(QWidget *root, const QString &name)
{
    // Matches the name alone or with a numeric suffix: for Command3, "Command3" and "Command3_2"
    // match, "Command31" does not.
    const QRegularExpression pattern(QStringLiteral("^%1(_\\d+)?$").arg(name));
    QList<QAbstractButton *> out;
    for (const char *page : kConfigurePages) {
        if (QWidget *w = root->findChild<QWidget *>(QString::fromLatin1(page)))
            out += w->findChildren<QAbstractButton *>(pattern);
    }
    return out;
}

/// The layout under \a layout that holds \a widget, or nullptr.
QBoxLayout *layoutHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // Returns the innermost layout that holds the widget directly, cast to QBoxLayout; a grid
        // or form layout yields nullptr, and addButtons then adds nothing.
        if (item->widget() == widget)
            return qobject_cast<QBoxLayout *>(layout);
        // Nested layouts are searched depth first, in item order.
        if (QBoxLayout *inner = layoutHolding(item->layout(), widget))
            return inner;
    }
    return nullptr;
}

/// Puts "Save to File" and "Load File" in front of the page's "Print" button
/// where the page has none of its own.
void addButtons(QWidget *page, int index)
{
    // A page that already has its save button is left alone, which also stops a second attach from
    // adding another pair.
    if (page->findChild<QAbstractButton *>(QStringLiteral("Command3_%1").arg(index)))
        return;
    auto *print = page->findChild<QWidget *>(QStringLiteral("EE_Ed_Print_%1").arg(index));
    QBoxLayout *row = print ? layoutHolding(page->layout(), print) : nullptr;
    if (!row)
        return;
    // Both buttons are inserted at Print's index, load first and then save in front of it, so the
    // row reads Save, Load, Print.
    const int at = row->indexOf(print);
    auto *save = new QPushButton(EepromFileCommands::tr("Save to File"), page);
    save->setObjectName(QStringLiteral("Command3_%1").arg(index));
    auto *load = new QPushButton(EepromFileCommands::tr("Load File"), page);
    load->setObjectName(QStringLiteral("Command4_%1").arg(index));
    row->insertWidget(at, load);
    row->insertWidget(at, save);
}

} // namespace

EepromFileCommands::EepromFileCommands(EepromEditor &editor, QObject *parent)
    : QObject(parent), mEditor(editor)
{
    chooseSaveFile = [this](const QString &suggested) { return defaultSaveDialog(suggested); };
    chooseLoadFile = [this] { return defaultLoadDialog(); };
}

void EepromFileCommands::attach(QWidget *root)
{
    for (int i = 0; i < 3; ++i) {
        if (QWidget *page = root->findChild<QWidget *>(QString::fromLatin1(kConfigurePages[i])))
            addButtons(page, i);
    }
    for (QAbstractButton *b : buttonsNamed(root, QStringLiteral("Command3")))
        connect(b, &QAbstractButton::clicked, this, &EepromFileCommands::saveToFile, Qt::UniqueConnection);
    for (QAbstractButton *b : buttonsNamed(root, QStringLiteral("Command4")))
        connect(b, &QAbstractButton::clicked, this, &EepromFileCommands::loadFile, Qt::UniqueConnection);
}

QString EepromFileCommands::saveFilter()
{
    // defaultSaveDialog picks the suffix from this list by whether the chosen filter contains
    // "*.ee".
    return QStringLiteral("Text Files (*.txt);;Veltrio E") + QChar(0xB2) + QStringLiteral(" DOS Format (*.ee)");
}

QString EepromFileCommands::loadFilter()
{
    return QStringLiteral("Text Files (*.txt *.ee)");
}

QString EepromFileCommands::defaultSaveDialog(const QString &suggested) const
{
    QString filter;
    // The suggested name in the current folder when the user can write
    // there, else at home.
    const QString start = QDir(writableStartFolder(QDir::currentPath(), QDir::homePath())).filePath(suggested);
    QString path = QFileDialog::getSaveFileName(mEditor.root(), tr("Save to File"), start, saveFilter(),
                                                &filter);
    // A name typed without a suffix gets one from the chosen filter (.ee for the second, .txt
    // otherwise); a name with any suffix is kept as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += filter.contains(QStringLiteral("*.ee")) ? QStringLiteral(".ee") : QStringLiteral(".txt");
    return path;
}

QString EepromFileCommands::defaultLoadDialog() const
{
    return QFileDialog::getOpenFileName(mEditor.root(), tr("Load File"), QString(), loadFilter());
}

bool EepromFileCommands::storeGuiView(const QString &afterwards)
{
    // The codec writes into a copy, so a field that fails to encode leaves the working image
    // untouched.
    EepromImage copy = mEditor.image();
    QString field;
    if (!mEditor.codec().encode(&copy, &field)) {
        mEditor.messages().show(QStringLiteral("\"%1\" holds a value that cannot be stored in the EEPROM image.  %2")
                                    .arg(field, afterwards),
                                Messages::Buttons::Ok, Messages::Icon::Warning);
        return false;
    }
    copy.setHasImage(true);
    mEditor.image() = copy;
    mEditor.buildEditorPane();
    return true;
}

bool EepromFileCommands::saveToFile()
{
    // An empty pane is refused before any encoding or dialog.
    if (mEditor.pane().isEmpty()) {
        mEditor.messages().show(QStringLiteral("There is no EEPROM image to save yet.  Read the radio or load a file first."));
        return false;
    }
    // The selection is taken before storeGuiView rebuilds the pane, so it can be restored after a
    // cancel.
    const int selected = mEditor.pane().selectedAddress();
    // In the GUI view the fields go into the image first, so the file holds what the page shows;
    // if encoding fails, the save stops after its message.
    if (!mEditor.editorViewShown() && !storeGuiView(QStringLiteral("Nothing was saved.")))
        return false;
    const QString path
        = chooseSaveFile(defaultEepromFileName(mEditor.image(), mEditor.state().productIndex));
    if (path.isEmpty()) {
        mEditor.focusPane();
        mEditor.selectEditorByte(selected);
        return false;
    }
    return saveTo(path);
}

bool EepromFileCommands::saveTo(const QString &path)
{
    EepromPane &pane = mEditor.pane();
    if (pane.isEmpty())
        return false;
    const int selected = pane.selectedAddress();
    pane.abandonEntry();
    const QByteArray content
        = eepromFileFormatFor(path) == EepromFileFormat::Dump ? dumpText(pane.bytes()) : pane.text();
    QString error;
    const bool ok = writeFileAtomically(path, content, &error);
    if (!ok)
        mEditor.messages().show(error, Messages::Buttons::Ok, Messages::Icon::Warning);
    // The focus and the selected byte return to the pane whether or not the write succeeded.
    mEditor.focusPane();
    mEditor.selectEditorByte(selected);
    return ok;
}

bool EepromFileCommands::loadFile()
{
    const QString path = chooseLoadFile();
    if (path.isEmpty()) {
        mEditor.focusPane();
        return false;
    }
    return loadFrom(path);
}

bool EepromFileCommands::loadFrom(const QString &path)
{
    const EepromFileData data = readEepromFile(path);
    // A file that fails to read leaves the image and the pane as they were.
    if (!data.ok) {
        mEditor.messages().show(data.error, Messages::Buttons::Ok, Messages::Icon::Warning);
        mEditor.focusPane();
        return false;
    }
    const int selected = mEditor.pane().selectedAddress();
    // Feature checks are reset only when the pane was empty, that is, before the first image is
    // shown.
    if (mEditor.pane().isEmpty())
        mEditor.codec().resetFeatureChecks();
    // The copy keeps the image's other state; only the bytes from offset 0, the image flag and the
    // area change.
    EepromImage loaded = mEditor.image();
    loaded.setBytes(0, data.bytes);
    loaded.setHasImage(true);
    // The image now holds the file's bytes, not those of the area last read.
    // A product with one memory area takes every file as that area, whatever
    // the area options of the other family's page still say.
    const MemoryArea chosen = areaForLoads ? areaForLoads() : MemoryArea::EE;
    // Without an areaForLoads hook the EE area is assumed; radioRoute maps it to the area stored
    // for this product.
    loaded.setArea(radioRoute(mEditor.state().productIndex, int(chosen), false).area);
    mEditor.image() = loaded;
    mEditor.buildEditorPane();
    // Decoding follows the rebuild, filling the page's fields from the new image.
    mEditor.codec().decode(mEditor.image());
    mEditor.selectEditorByte(selected);
    // The pane was rebuilt, so the selection is reapplied; if storeGuiView fails, its message
    // shows and the image keeps the file's bytes, and true is returned either way.
    if (!mEditor.editorViewShown()) {
        // The pane shows what a write from the GUI view would send.
        storeGuiView(QStringLiteral("The image stays as it was loaded."));
        mEditor.selectEditorByte(selected);
    } else {
        mEditor.focusPane();
    }
    return true;
}

} // namespace veltrio
