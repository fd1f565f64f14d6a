// Write Radio through the real window against the module simulator: the
// edited bytes and nothing else reach the module, for every product, AT and
// configuration mode, the Extra area, a remote module, TCP and a
// pseudo-terminal; the confirmation, the success texts and the archive.
#include "windowfixture.h"

#include "base/eepromimage.h"
#include "base/programfolders.h"
#include "radio/writeradio.h"
#include "support/installeddatadir.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

using namespace veltrio;
using namespace veltrio::test;

namespace {

const QString kGroup2 = QStringLiteral("Write Successful.  Radio has been reset and is using new settings.");
const QString kGroup1 = QStringLiteral("Write Successful.  You must reset radio before new settings will be used.");

/// \a before with \a changes applied.
QByteArray edited(QByteArray before, const QList<QPair<int, quint8>> &changes)
{
    for (const auto &c : changes)
        before[c.first] = char(c.second);
    return before;
}

class WriteRadio : public ::testing::TestWithParam<Transport>
{
};

} // namespace

TEST_P(WriteRadio, EveryProductWritesExactlyTheEditedBytes)
{
    // Addresses no family protects.
    const QList<QPair<int, quint8>> changes{{0x41, 0x5A}, {0x66, 0x00}, {0x70, 0xFF}};
    for (int product = QM7310; product <= QM5910; ++product) {
        for (bool at : {true, false}) {
            ModsimProcess sim(simArgs(product, GetParam()));
            ASSERT_TRUE(sim.ready());
            RadioWindow w(sim, GetParam(), product);
            w.setAt(at);
            const std::string what = productInfo(product)->listText + std::string(at ? " AT" : " config");
            // The editor view before the first read: the pane alone is edited.
            w.showEditorView();
            w.read();
            ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful.")) << what;
            const QByteArray before = sim.eeprom();
            for (const auto &c : changes)
                w.typeByte(c.first, c.second);
            w.editor().selectEditorByte(0x37);
            w.messages.texts.clear();

            w.write();
            ASSERT_FALSE(w.messages.texts.isEmpty()) << what;
            EXPECT_EQ(w.messages.texts.first(), writeradio::confirmationText(product)) << what;
            const bool group1 = product == QM6490 || product == QM5910 || (product == QM6410 && !at);
            EXPECT_EQ(w.lastMessage(), group1 ? kGroup1 : kGroup2) << what;
            EXPECT_EQ(w.messages.texts.size(), 2) << what << ": " << w.messages.texts.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(sim.eeprom().toHex(' '), edited(before, changes).toHex(' ')) << what;
            EXPECT_EQ(w.image(), sim.eeprom()) << what;
            // The pane keeps its cursor; the activity text is idle; RTS is low.
            EXPECT_EQ(w.editor().pane().selectedAddress(), 0x37);
            EXPECT_EQ(w.activity(), QStringLiteral("Communications idle"));
            EXPECT_TRUE(w.writeButton()->isEnabled());
            if (GetParam() == Transport::Pty) {
                EXPECT_EQ(w.window->links().status(0).rtsPanel, QStringLiteral("RTS Port1: High"));
            }
        }
    }
}

TEST_P(WriteRadio, TheExtraAreaAndARemoteModule)
{
    {
        SimFiles files;
        const QByteArray extra = SimFiles::pattern(9, 128);
        ModsimProcess sim(simArgs(QM8110, GetParam(), files.option("extra", extra)));
        ASSERT_TRUE(sim.ready());
        RadioWindow w(sim, GetParam(), QM8110);
        const QByteArray ee = sim.eeprom();
        w.setArea(3);
        w.read();
        ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
        w.typeByte(0x10, 0xAB);
        w.typeByte(0x7F, 0x01);
        w.write();
        EXPECT_EQ(w.lastMessage(), kGroup2);
        EXPECT_EQ(sim.eeprom(), ee) << "the EE area is untouched";
        // Read back, the area holds the two edits.
        w.read();
        EXPECT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
        EXPECT_EQ(w.image().left(128), edited(extra, {{0x10, 0xAB}, {0x7F, 0x01}}));
    }
    {
        ModsimProcess sim(simArgs(QM7380, GetParam(), {QStringLiteral("--second-module")}));
        ASSERT_TRUE(sim.ready());
        RadioWindow w(sim, GetParam(), QM7380);
        const QByteArray local = sim.eeprom(0);
        const QByteArray far = sim.eeprom(1);
        w.setRemote(true);
        w.setDelay(5);
        w.showEditorView();
        w.read();
        ASSERT_EQ(w.image(), far);
        w.typeByte(0x42, 0x11);
        w.write();
        EXPECT_EQ(w.lastMessage(), kGroup2);
        EXPECT_EQ(sim.eeprom(1), edited(far, {{0x42, 0x11}}));
        EXPECT_EQ(sim.eeprom(0), local) << "the local module keeps its own bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, WriteRadio, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto &info) { return std::string(transportName(info.param)); });

TEST(WriteRadioEditor, ProtectedBytesStayWhenThePaneCarriesAnotherModule)
{
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7310);
    w.showEditorView();
    w.read();
    const QByteArray before = sim.eeprom();
    // A protected byte typed over alone is taken...
    w.typeByte(0x90, 0x42);
    w.write();
    EXPECT_EQ(w.lastMessage(), kGroup2);
    EXPECT_EQ(sim.eeprom(), edited(before, {{0x90, 0x42}}));

    // ...but once the pane names another module, every protected byte keeps
    // the module's own value, its address included.
    const QByteArray middle = sim.eeprom();
    w.typeByte(0x85, 0x77);
    w.typeByte(0x91, 0x42);
    w.typeByte(0x44, 0x33);
    w.write();
    EXPECT_EQ(w.lastMessage(), kGroup2);
    EXPECT_EQ(sim.eeprom().toHex(' '), edited(middle, {{0x44, 0x33}}).toHex(' '));
}

TEST(WriteRadioEditor, CancelSendsNothingAndTheButtonsWaitForTheOperation)
{
    ModsimProcess sim(simArgs(QM6410, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM6410);
    w.showEditorView();
    w.read();
    w.typeByte(0x41, 0x01);
    const QByteArray before = sim.eeprom();
    w.messages.texts.clear();
    w.write(Messages::Answer::Cancel);
    EXPECT_EQ(w.messages.texts, QStringList{writeradio::confirmationText(QM6410)});
    EXPECT_EQ(sim.eeprom(), before);

    // While the write runs, the buttons of every page are disabled.
    bool disabledDuringWrite = true;
    w.messages.onShow = [&](const QString &text) {
        if (text != writeradio::confirmationText(QM6410))
            return;
        for (int p = 0; p < 3; ++p) {
            for (const char *b : {"Button_Read2_%1", "Button_Write2_%1"})
                disabledDuringWrite = disabledDuringWrite && !w.get<QPushButton>(QString::fromLatin1(b).arg(p))->isEnabled();
        }
    };
    w.write();
    w.messages.onShow = nullptr;
    EXPECT_TRUE(disabledDuringWrite);
    EXPECT_EQ(w.lastMessage(), kGroup2);
    EXPECT_TRUE(w.writeButton()->isEnabled());
    EXPECT_TRUE(w.readButton()->isEnabled());

    // An empty pane: the button does nothing at all.
    w.chooseProduct(QM7310);
    ASSERT_TRUE(w.editor().pane().isEmpty());
    w.messages.texts.clear();
    w.write();
    EXPECT_TRUE(w.messages.texts.isEmpty());
}

TEST(WriteRadioEditor, WhatAnOperationTalksToCannotBeChangedWhileItRuns)
{
    // The product list, the ports' settings, Enable Port 2, each page's port,
    // view and area options and its Load File button are disabled while Read
    // Radio or Write Radio runs, and come back as they were afterwards.
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7310);
    QStringList names{QStringLiteral("Combo1"), QStringLiteral("Check2"), QStringLiteral("PortFrame_0"),
                      QStringLiteral("PortFrame_1")};
    for (int i = 0; i < 3; ++i)
        names << QStringLiteral("Command4_%1").arg(i);
    for (const char *options : {"Option15", "Option16", "Option17"}) {
        const QRegularExpression pattern(QStringLiteral("^%1_\\d+$").arg(QString::fromLatin1(options)));
        for (const QWidget *o : w.window->findChildren<QWidget *>(pattern))
            names << o->objectName();
    }
    QHash<QString, bool> before;
    for (const QString &n : std::as_const(names))
        before.insert(n, w.get<QWidget>(n)->isEnabled());
    ASSERT_TRUE(before.value(QStringLiteral("Combo1")));

    QStringList enabledDuring;
    int checks = 0;
    w.messages.onShow = [&](const QString &) {
        ++checks;
        for (const QString &n : std::as_const(names)) {
            if (w.get<QWidget>(n)->isEnabled())
                enabledDuring << n;
        }
    };
    w.read(); // checked at "Read successful.", shown before the operation ends
    w.showEditorView();
    w.typeByte(0x41, 0x02);
    w.write(); // checked at the confirmation and at the success text
    w.messages.onShow = nullptr;
    EXPECT_GE(checks, 3) << w.messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(enabledDuring.isEmpty()) << enabledDuring.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(w.lastMessage(), kGroup2);
    for (const QString &n : std::as_const(names))
        EXPECT_EQ(w.get<QWidget>(n)->isEnabled(), before.value(n)) << n.toStdString();
}

TEST(WriteRadioEditor, AnInstalledProgramArchivesInTheUsersDataFolder)
{
    ModsimProcess sim(simArgs(QM7380, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7380);
    // The share folder could be written (root may), yet nothing goes there.
    InstalledDataDir installed;
    w.window->state().programDir = installed.path();
    w.setAutoArchive(true);
    w.read();
    EXPECT_FALSE(QFileInfo::exists(installed.path() + QStringLiteral("Archive")));
    const QString file = userDataDirectory() + QStringLiteral("Archive/00A83C000001.txt");
    EXPECT_TRUE(file.startsWith(installed.userDataHome())) << file.toStdString();
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST(WriteRadioEditor, AutoArchiveAsksForAComment)
{
    ModsimProcess sim(simArgs(QM7380, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7380);
    w.setAutoArchive(true);
    w.showEditorView();
    w.read();
    const QString file = w.archiveFile(QStringLiteral("00A83C000001"));
    ASSERT_TRUE(QFile::exists(file)) << "the first read archives the module";
    w.read(); // a second read adds nothing
    w.typeByte(0x41, 0x24);
    w.messages.inputs = {QStringLiteral("after the field trial")};
    w.write();
    ASSERT_EQ(w.messages.prompts.size(), 1);
    EXPECT_EQ(w.messages.prompts.last(), kGroup2 + QStringLiteral(" Enter optional comments for archiving."));
    // The comment box takes the place of the success box.
    EXPECT_FALSE(w.messages.texts.contains(kGroup2));

    w.typeByte(0x41, 0x25);
    w.messages.inputs.clear(); // Cancel
    w.write();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4) << "two reads' one line, two writes, and the end"; // last is empty
    EXPECT_TRUE(lines[0].endsWith(",Default\r"));
    EXPECT_TRUE(lines[1].endsWith(",after the field trial\r"));
    QByteArray written;
    for (char b : edited(sim.eeprom(), {{0x41, 0x24}}))
        written += QByteArray(1, b).toHex().toUpper() + ',';
    EXPECT_TRUE(lines[1].startsWith(written)) << "the image written";
    EXPECT_TRUE(lines[2].endsWith(",\r")) << "a cancelled box gives an empty comment";
    EXPECT_EQ(lines[2].split(',').size(), 259);
}

TEST(WriteRadioEditor, ToolsWriteTheImageAsItIsAndReadAgainAtOnce)
{
    // The production tools write quietly and read the module again straight
    // after: the reset's echo must not spoil the read.
    for (int product : {int(QM7380), int(QM6430)}) {
        ModsimProcess sim(simArgs(product, Transport::Tcp));
        ASSERT_TRUE(sim.ready());
        RadioWindow w(sim, Transport::Tcp, product);
        for (bool at : {true, false}) {
            w.setAt(at);
            w.read();
            EepromImage &image = w.window->state().eepromImage;
            image.setByte(0x30, at ? 0x12 : 0x13);
            w.messages.texts.clear();
            EXPECT_TRUE(w.operations()->writeRadio(0, true));
            EXPECT_EQ(w.messages.texts, QStringList{kGroup2}) << "no confirmation";
            EXPECT_EQ(quint8(sim.eeprom()[0x30]), at ? 0x12 : 0x13);
            w.operations()->readRadio(0);
            EXPECT_EQ(w.lastMessage(), QStringLiteral("Read successful.")) << product << " at " << at;
        }
    }
}

namespace {

/// An image the GUI view shows without complaint: every byte 02h but the
/// module's address.
QByteArray plainImage(int product)
{
    QByteArray ee(256, '\x02');
    ee.replace(product == QM6430 ? 0x28 : 0x80, 6, QByteArray("\x00\xA8\x3C\x00\x00\x01", 6));
    return ee;
}

} // namespace

TEST(WriteRadioGui, TheFieldsGoOverAFreshReadOfTheModule)
{
    SimFiles files;
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp, files.option("ee", plainImage(QM7310))));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7310);
    w.read();
    ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
    ASSERT_FALSE(w.editor().editorViewShown());
    auto *channel = w.get<QLineEdit>(QStringLiteral("Generic_TextBox_%1").arg(256 + 0x40));
    EXPECT_EQ(channel->text(), QStringLiteral("2")) << "the read is decoded into the GUI view";
    channel->setText(QStringLiteral("5"));
    w.write();
    EXPECT_EQ(w.lastMessage(), kGroup2) << w.messages.texts.join(QLatin1Char('|')).toStdString();
    // The bytes the page covers are what it encodes; every other byte keeps
    // the value just read from the module.
    const QByteArray after = sim.eeprom();
    EXPECT_EQ(quint8(after[0x40]), 5);
    EepromImage zeros, ones;
    ones.setBytes(0, QByteArray(256, '\xFF'));
    QString field;
    ASSERT_TRUE(w.editor().codec().encode(&zeros, &field));
    ASSERT_TRUE(w.editor().codec().encode(&ones, &field));
    int uncovered = 0;
    for (int a = 0; a < 256; ++a) {
        if (zeros.byte(a) == 0x00 && ones.byte(a) == 0xFF) {
            ++uncovered;
            EXPECT_EQ(quint8(after[a]), quint8(plainImage(QM7310)[a])) << "address " << std::hex << a;
        } else {
            EXPECT_EQ(quint8(after[a]), zeros.byte(a)) << "address " << std::hex << a;
        }
    }
    EXPECT_GT(uncovered, 100);
    // The pane shows what was written.
    EXPECT_EQ(w.editor().pane().byteAt(0x40), 5);
}

TEST(WriteRadioGui, AFieldThatCannotBeStoredWritesNothing)
{
    // Every byte 00h: the decode meets values the page cannot show, which
    // are kept as read; the user then types a value outside its row.
    SimFiles files;
    QByteArray ee(256, '\0');
    ee.replace(0x80, 6, QByteArray("\x00\xA8\x3C\x00\x00\x01", 6));
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp, files.option("ee", ee)));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7310);
    w.read();
    w.get<QLineEdit>(QStringLiteral("Generic_TextBox_326"))->setText(QStringLiteral("30")); // Frequency Offset 0..21
    w.messages.texts.clear();
    w.write();
    ASSERT_EQ(w.messages.texts.size(), 2) << w.messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.lastMessage().endsWith(QStringLiteral("holds a value that cannot be stored in the EEPROM image.  "
                                                        "Nothing was written.")));
    EXPECT_EQ(sim.eeprom(), ee);
}

TEST(WriteRadioEditor, OptionsAreReadOnceWhenTheOperationStarts)
{
    // "Read/Write with AT Commands" ticked when Write Radio starts and
    // unticked while its confirmation shows: the whole write, its closing
    // and its success text stay in AT mode.
    ModsimProcess sim(simArgs(QM6410, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM6410);
    w.setAt(true);
    w.showEditorView();
    w.read();
    w.typeByte(0x41, 0x3C);
    w.messages.onShow = [&](const QString &text) {
        if (text == writeradio::confirmationText(QM6410))
            w.setAt(false);
    };
    w.write();
    w.messages.onShow = nullptr;
    EXPECT_EQ(w.lastMessage(), kGroup2);
    EXPECT_EQ(quint8(sim.eeprom()[0x41]), 0x3C);
}

TEST(WriteRadioGui, AModulesOwnOutOfRangeValuesAreWrittenBackAsRead)
{
    // A blank module: its zero bytes lie outside several rows. Write Radio
    // from the GUI view keeps them as they are, apart from the page's own
    // normalisation of the invalid function at 41h.
    SimFiles files;
    QByteArray ee(256, '\0');
    ee.replace(0x80, 6, QByteArray("\x00\xA8\x3C\x00\x00\x01", 6));
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp, files.option("ee", ee)));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7310);
    w.read();
    w.messages.texts.clear();
    w.write();
    EXPECT_TRUE(w.lastMessage().startsWith(QStringLiteral("Write Successful."))) << w.lastMessage().toStdString();
    QByteArray expected = ee;
    const QByteArray written = sim.eeprom();
    expected[0x41] = written[0x41];
    EXPECT_EQ(written, expected);
}
