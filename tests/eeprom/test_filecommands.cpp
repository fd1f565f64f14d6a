// "Save to File", "Load File" and "Print" on a Configure page.
#include "editorfixture.h"
#include "radio/eepromfiles.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// ASSERT_TRUE in a void helper only returns from this function on failure, so the calling test
// goes on without the file.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Replaces the save and load dialogs: both return nextPath, an empty nextPath acts as a cancelled
// dialog, and every suggested save name is recorded.
struct Files : EditorFixture
{
    Files()
    {
        files->chooseSaveFile = [this](const QString &suggested) {
            suggestedNames.append(suggested);
            return nextPath;
        };
        files->chooseLoadFile = [this] { return nextPath; };
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    QString nextPath;
    QStringList suggestedNames;
};

} // namespace

TEST(EepromFileCommands, SavingOffersTheModuleAddressAsName)
{
    Files f;
    f.readImage();
    f.nextPath = f.path("out.txt");
    EXPECT_TRUE(f.files->saveToFile());
    // The counting image holds 80..85 at 80h–85h, so the suggested name is those six bytes in hex.
    EXPECT_EQ(f.suggestedNames, QStringList{QStringLiteral("808182838485.txt")});
}

TEST(EepromFileCommands, EditorViewSavesThePaneWithItsEditsAndKeepsTheSelection)
{
    Files f;
    f.readImage();
    f.selectors->showEditorView(false);
    f.editor->pane().setByte(0x10, 0xAB); // typed, not yet in the image
    f.editor->selectEditorByte(0x37);
    f.nextPath = f.path("pane.txt");
    ASSERT_TRUE(f.files->saveToFile());
    // A .txt save writes the pane text as it stands, including 0x10's typed AB, which the image
    // never receives.
    EXPECT_EQ(fileBytes(f.nextPath), f.editor->pane().text());
    f.nextPath = f.path("dump.ee");
    ASSERT_TRUE(f.files->saveToFile());
    const QByteArray dump = fileBytes(f.nextPath);
    EXPECT_EQ(dump, dumpText(f.editor->pane().bytes()));
    // A dump holds 4 characters per address, two hex digits plus CR LF, so address 10h starts at
    // offset 40h.
    EXPECT_EQ(dump.mid(0x10 * 4, 4), QByteArray("AB\r\n"));
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x37);
    EXPECT_EQ(f.image.byte(0x10), 0x10);
}

TEST(EepromFileCommands, GuiViewSavesTheCurrentGuiValues)
{
    Files f;
    f.readImage();
    // The encode writes the channel to 40h, so 66h must reach the file, the image and the pane.
    f.codec.channel = 0x66; // edited in the GUI view
    f.nextPath = f.path("gui.ee");
    ASSERT_TRUE(f.files->saveToFile());
    EXPECT_EQ(fileBytes(f.nextPath).mid(0x40 * 4, 4), QByteArray("66\r\n"));
    EXPECT_EQ(f.image.byte(0x40), 0x66);
    EXPECT_EQ(f.editor->pane().byteAt(0x40), 0x66);
}

TEST(EepromFileCommands, GuiViewWithAnInvalidFieldSavesNothing)
{
    Files f;
    f.readImage();
    const EepromImage before = f.image;
    f.codec.failField = QStringLiteral("Interface Timeout");
    f.nextPath = f.path("gui.txt");
    EXPECT_FALSE(f.files->saveToFile());
    EXPECT_FALSE(QFile::exists(f.nextPath));
    EXPECT_TRUE(f.suggestedNames.isEmpty());
    // The fake's failing encode writes 99h at 41h, yet the image still equals its earlier copy, so
    // a failed encode must leave nothing behind in the image.
    EXPECT_EQ(f.image, before);
    ASSERT_EQ(f.messages.texts.size(), 1);
    EXPECT_TRUE(f.messages.texts[0].contains(QStringLiteral("\"Interface Timeout\"")));
}

TEST(EepromFileCommands, NothingToSaveBeforeAnImageIsSaid)
{
    Files f;
    f.nextPath = f.path("x.txt");
    // Without readImage the image is not marked as present, so saving stops with one message and
    // no dialog is offered.
    EXPECT_FALSE(f.files->saveToFile());
    EXPECT_TRUE(f.suggestedNames.isEmpty());
    EXPECT_EQ(f.messages.texts.size(), 1);
}

TEST(EepromFileCommands, CancelledDialogsChangeNothing)
{
    Files f;
    f.readImage();
    const EepromImage before = f.image;
    // An empty path stands for a cancelled dialog, which must not change the image or show a
    // message.
    f.nextPath.clear();
    EXPECT_FALSE(f.files->saveToFile());
    EXPECT_FALSE(f.files->loadFile());
    EXPECT_EQ(f.image, before);
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

TEST(EepromFileCommands, SavedFilesLoadBackInEitherForm)
{
    // The upper-case "ROUND.EE" checks that the extension is matched whatever its case.
    for (const char *name : {"round.txt", "ROUND.EE"}) {
        Files f;
        f.readImage();
        f.selectors->showEditorView(false);
        f.editor->pane().setByte(0x22, 0x5A);
        f.nextPath = f.path(name);
        ASSERT_TRUE(f.files->saveToFile());
        const QByteArray saved = f.editor->pane().text();

        // The pane and the image are both emptied, so the load must bring back 22h = 5Ah from the
        // file alone.
        f.editor->clearPanes();
        f.image.clear();
        f.editor->selectEditorByte(0x12);
        ASSERT_TRUE(f.files->loadFile()) << name;
        EXPECT_EQ(f.image.byte(0x22), 0x5A) << name;
        EXPECT_TRUE(f.image.hasImage());
        EXPECT_EQ(f.editor->pane().text(), saved) << name;
        EXPECT_EQ(f.editor->pane().selectedAddress(), 0x12);
        EXPECT_EQ(f.codec.resets, 1) << "the first load into an empty page resets the feature boxes";
        ASSERT_EQ(f.codec.decoded.size(), 1);
        EXPECT_EQ(f.codec.decoded[0].byte(0x22), 0x5A);
        EXPECT_EQ(f.codec.encodes, 0) << "the editor view is not re-encoded";
    }
}

TEST(EepromFileCommands, ALoadedImageIsMeantForTheChosenAreaNotTheLastOneRead)
{
    Files f;
    f.readImage();
    f.selectors->showEditorView(false);
    f.nextPath = f.path("area.ee");
    ASSERT_TRUE(f.files->saveToFile());

    // Loads go to the EE area by default whatever area the image last came from, and areaForLoads
    // overrides that choice.
    f.image.setArea(MemoryArea::Static1); // as after a read of static area 1
    ASSERT_TRUE(f.files->loadFile());
    EXPECT_EQ(f.image.area(), MemoryArea::EE);

    f.files->areaForLoads = [] { return MemoryArea::Extra; };
    ASSERT_TRUE(f.files->loadFile());
    EXPECT_EQ(f.image.area(), MemoryArea::Extra);
}

TEST(EepromFileCommands, LoadInTheGuiViewDecodesReencodesAndRebuilds)
{
    Files f;
    f.readImage();
    QByteArray bytes(256, '\0');
    bytes[0x40] = char(0x21);
    bytes[0x41] = char(0x22);
    f.nextPath = f.path("gui.ee");
    writeFile(f.nextPath, dumpText(bytes));
    // The decode sets the channel to 21h and the encode writes only 40h, so 41h keeps the file's
    // 22h.
    f.codec.channel = 0x00;
    // The page shows the decoded 21h and stores it back as 21h + nothing else.
    ASSERT_TRUE(f.files->loadFile());
    ASSERT_EQ(f.codec.decoded.size(), 1);
    EXPECT_EQ(f.codec.encodes, 1);
    EXPECT_EQ(f.image.byte(0x40), 0x21);
    EXPECT_EQ(f.image.byte(0x41), 0x22);
    EXPECT_EQ(f.editor->pane().text(), EepromPane::render(f.image.bytes()));
    EXPECT_EQ(f.codec.resets, 0) << "the pane held an image already";
}

TEST(EepromFileCommands, MalformedFileIsRefusedAndNothingChanges)
{
    Files f;
    f.readImage();
    f.selectors->showEditorView(false);
    f.editor->pane().setByte(0x05, 0x55);
    f.editor->selectEditorByte(0x44);
    const EepromImage image = f.image;
    const QByteArray pane = f.editor->pane().text();
    QByteArray text = EepromPane::render(QByteArray(256, '\x11'));
    text.replace(EepromPane::cellPosition(0x70), 2, "Z1");
    f.nextPath = f.path("broken.txt");
    writeFile(f.nextPath, text);
    EXPECT_FALSE(f.files->loadFile());
    EXPECT_EQ(f.image, image);
    EXPECT_EQ(f.editor->pane().text(), pane);
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x44);
    EXPECT_TRUE(f.codec.decoded.isEmpty());
    ASSERT_EQ(f.messages.texts.size(), 1);
    EXPECT_TRUE(f.messages.texts[0].contains(QStringLiteral("broken.txt")));
    EXPECT_TRUE(f.messages.texts[0].contains(QStringLiteral("line 9")));
}

TEST(EepromFileCommands, WriteFailureIsReported)
{
    Files f;
    f.readImage();
    f.selectors->showEditorView(false);
    // The folder does not exist, so the file cannot be opened for writing.
    f.nextPath = f.path("missing-folder/x.txt");
    EXPECT_FALSE(f.files->saveToFile());
    ASSERT_EQ(f.messages.texts.size(), 1);
    EXPECT_TRUE(f.messages.texts[0].startsWith(QStringLiteral("Cannot write")));
}

TEST(EepromFileCommands, PageButtonsRunTheCommands)
{
    Files f;
    f.readImage();
    f.nextPath = f.path("button.txt");
    // Command3_1 is page B's save button and Command4_2 is page C's load button. The saved file
    // holds 40h at 40h, so the load restores the byte after it is zeroed.
    f.get<QPushButton>(QStringLiteral("Command3_1"))->click();
    EXPECT_TRUE(QFile::exists(f.nextPath));
    f.image.setByte(0x40, 0x00);
    f.get<QPushButton>(QStringLiteral("Command4_2"))->click();
    EXPECT_EQ(f.image.byte(0x40), 0x40);
}

// --- printing ---

namespace {

int pdfPages(const QByteArray &pdf)
{
    // Counts page objects. The [^s] leaves out "/Type /Pages", the page tree node, which would
    // otherwise add one to the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

// Replaces the print dialog: cancel refuses it; otherwise the output goes to print.pdf as a PDF
// with the chosen number of copies.
struct Printing : Files
{
    Printing()
    {
        printer->choosePrinter = [this](QPrinter *p) {
            if (cancel)
                return false;
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            p->setCopyCount(copies);
            return true;
        };
        pdf = path("print.pdf");
    }
    QString pdf;
    int copies = 1;
    bool cancel = false;
};

} // namespace

TEST(EepromPrinter, EditorViewPrintsThePaneTextOncePerCopy)
{
    Printing f;
    f.readImage();
    f.selectors->showEditorView(false);
    f.editor->selectEditorByte(0x21);
    f.copies = 2;
    f.get<QPushButton>(QStringLiteral("EE_Ed_Print_1"))->click();
    const QByteArray pdf = fileBytes(f.pdf);
    // Two copies give two pages, and with no image object the pane must have been printed as text.
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x21);
}

TEST(EepromPrinter, GuiViewPrintsTheWindow)
{
    Printing f;
    f.readImage();
    f.root->resize(400, 300);
    f.copies = 3;
    EXPECT_TRUE(f.printer->print());
    const QByteArray pdf = fileBytes(f.pdf);
    // The GUI view prints the window as a picture, so each of the three copies adds a page and the
    // PDF holds an image.
    EXPECT_EQ(pdfPages(pdf), 3);
    EXPECT_TRUE(pdf.contains("/Image"));
}

TEST(EepromPrinter, EmptyPaneOrCancelPrintsNothing)
{
    Printing f;
    // Before readImage there is no image, so print refuses without opening the dialog.
    EXPECT_FALSE(f.printer->print());
    f.readImage();
    f.cancel = true;
    EXPECT_FALSE(f.printer->print());
    EXPECT_FALSE(QFile::exists(f.pdf));
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

TEST(EepromFileCommands, AOneAreaProductTakesEveryLoadAsItsEeArea)
{
    // The lab build's area options stay on "Static1" from work with a QM7310
    // page; a file loaded for a QM6430 or a QM6490 is still its EE image,
    // which Write Radio then writes.
    for (int product : {int(QM6430), int(QM6490)}) {
        Files f;
        f.readImage();
        f.selectors->showEditorView(false);
        f.nextPath = f.path("one-area.ee");
        ASSERT_TRUE(f.files->saveToFile());
        // The product is changed after saving, and areaForLoads asks for Static1, yet the load
        // must still land in the EE area.
        f.state.productIndex = product;
        f.files->areaForLoads = [] { return MemoryArea::Static1; };
        ASSERT_TRUE(f.files->loadFile());
        EXPECT_EQ(f.image.area(), MemoryArea::EE) << product;
    }
}
