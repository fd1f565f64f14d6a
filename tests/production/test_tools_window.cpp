// The production tools through the real window against simulated modules:
// what reaches each module's EEPROM byte by byte, the messages, the products
// and addresses refused, and no success after a failed read or write.
#include "toolwindow.h"

#include "base/timers.h"
#include "radio/writeradio.h"

using namespace veltrio;
using namespace veltrio::test;
using namespace veltrio::production;

namespace {

// The text shown after each successful read, counted to find how many reads a tool made.
const char *const kReadOk = "Read successful.";
// kA's last three bytes are smaller than kB's, so in a pairing of the two, A is the server (41h =
// 1) and B the client.
const QString kA = QStringLiteral("00A83C000010");
const QString kB = QStringLiteral("00A83C000020");
// The expected images are built with this date, so the tool writes must have carried it for the
// comparisons to match.
const QDate kDate(2008, 1, 5);

QStringList twoModules()
{
    // Simulator options for a second module, which the tests reach as eeprom(1) and port(1).
    return {QStringLiteral("--second-tcp"), QStringLiteral("0")};
}

QByteArray hexOf(const QString &address)
{
    return QByteArray::fromHex(address.toLatin1());
}

} // namespace

TEST(PairingTool, PairsTwoModulesEachWithTheOther)
{
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp, twoModules()));
    ASSERT_TRUE(sim.ready());
    // The window is opened for the same product as the simulated module, so the tool's product
    // check passes.
    ToolWindow w(sim, QM7310);
    w.setAt(true);
    const QByteArray before[2] = {sim.eeprom(0), sim.eeprom(1)};

    // While the tool runs its buttons are disabled, and a second click does nothing.
    bool heldDisabled = true;
    // Runs at each message as it shows, that is, while the tool is still running, so the button
    // states seen there are the ones held during the tool.
    w.messages.onShow = [&](const QString &text) {
        if (text == QLatin1String(kReadOk)) {
            heldDisabled = heldDisabled && !w.get<QPushButton>(QStringLiteral("PairingButton"))->isEnabled()
                           && !w.get<QPushButton>(QStringLiteral("TesterButton"))->isEnabled();
            EXPECT_FALSE(w.tools()->progMac());
        }
    };
    // The queued inputs answer the address prompts in order: this module's address first, then the
    // partner's.
    w.messages.inputs = {kA, kB};
    w.click("PairingButton");
    EXPECT_EQ(w.messages.prompts, (QStringList{QString::fromLatin1(kAskAddress), QString::fromLatin1(kAskPartner)}));
    // A pairing reads, writes, reads again and then reports the pair, in that order.
    EXPECT_EQ(w.toolMessages(), (QStringList{QString::fromLatin1(kReadOk), writeradio::successText(QM7310, true),
                                             QString::fromLatin1(kReadOk), pairedText(kA, kB)}));
    EXPECT_TRUE(heldDisabled);
    EXPECT_TRUE(w.get<QPushButton>(QStringLiteral("PairingButton"))->isEnabled());

    // The partner on the port, paired the other way round.
    w.plugIn(sim.port(1));
    w.messages.texts.clear();
    w.messages.inputs = {kB, kA};
    w.click("PairingButton");
    EXPECT_EQ(w.lastMessage(), pairedText(kB, kA));

    // Each module must hold exactly the pure pairingEdits of its own earlier contents, with
    // nothing else written.
    EXPECT_EQ(sim.eeprom(0).toHex(' '),
              pairingEdits(imageOf(before[0]), hexOf(kA), hexOf(kB), kDate).bytes().toHex(' '));
    EXPECT_EQ(sim.eeprom(1).toHex(' '),
              pairingEdits(imageOf(before[1]), hexOf(kB), hexOf(kA), kDate).bytes().toHex(' '));
    // Module A (the smaller number) is the server, B the client, each sending to the other.
    EXPECT_EQ(quint8(sim.eeprom(0).at(0x41)), 1);
    EXPECT_EQ(quint8(sim.eeprom(1).at(0x41)), 2);
    EXPECT_EQ(sim.eeprom(0).mid(0x70, 6), hexOf(kB));
    EXPECT_EQ(sim.eeprom(1).mid(0x70, 6), hexOf(kA));
    EXPECT_EQ(sim.eeprom(1).mid(0xE0, 4), addressBytes("01052008"));
    // The window keeps the image of its last read, which is the second module after the second
    // run.
    EXPECT_EQ(w.image(), sim.eeprom(1));
}

TEST(PairingTool, SameAddressTwiceProgramsNoPartner)
{
    ModsimProcess sim(simArgs(QM7380, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM7380);
    w.setAt(false);
    const QByteArray before = sim.eeprom();
    w.messages.inputs = {kA, kA};
    w.click("PairingButton");
    // Giving the same address twice reports the module as programmed rather than paired.
    EXPECT_EQ(w.lastMessage(), programmedText(kA));
    const QByteArray after = sim.eeprom();
    EXPECT_EQ(after.toHex(' '), pairingEdits(imageOf(before), hexOf(kA), hexOf(kA), kDate).bytes().toHex(' '));
    // Without a partner the partner address at 70h and the role byte at 41h keep what was read.
    EXPECT_EQ(after.mid(0x70, 6), before.mid(0x70, 6));
    EXPECT_EQ(after.at(0x41), before.at(0x41));
}

TEST(ProgMacTool, WritesTheEeAreaWhateverAreaThePageChose)
{
    ModsimProcess sim(simArgs(QM6410, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM6410);
    w.setAt(false);
    // Area 1 limits the page's own reads and writes; the tool still writes the whole EEPROM area.
    w.setArea(1); // "Static1": the page reads and writes nothing else
    // With the prefix setting changed to 112233, an address with the default prefix is refused.
    w.window->settings().write(QStringLiteral("Options"), QString::fromLatin1(kPrefixKey), QStringLiteral("112233"));
    const QByteArray before = sim.eeprom();

    // The maker's prefix is no longer the one set.
    w.messages.inputs = {kA};
    w.click("TesterButton");
    EXPECT_EQ(w.messages.texts, QStringList{QString::fromLatin1(kInvalidAddress)});

    // The prefix matches exactly as set, and the rest is in mixed case, which parsing accepts.
    const QString scanned = QStringLiteral("1122330a0B0c");
    w.messages.texts.clear();
    w.messages.inputs = {scanned};
    w.click("TesterButton");
    EXPECT_EQ(w.lastMessage(), programmedText(scanned));
    EXPECT_EQ(sim.eeprom().toHex(' '), progMacEdits(imageOf(before), hexOf(scanned)).bytes().toHex(' '));
    EXPECT_TRUE(w.get<QRadioButton>(QStringLiteral("Option17_1"))->isChecked());
}

TEST(ProgMacTool, NoSuccessAfterAFailedReadOrWrite)
{
    // Each failure case gives the simulator option, the number of read-success boxes before the
    // failure, and the start of the report.
    const struct
    {
        const char *name;
        QStringList options;
        int readsShown;     // "Read successful." boxes before the failure
        const char *report; // how Read or Write Radio said why
    } cases[] = {
        {"silent module", {QStringLiteral("--silent")}, 0, "Failed to Enter Command Mode."},
        {"write-protected module", {QStringLiteral("--write-protect")}, 1, "EEPROM corruption detected at addresses"},
    };
    for (const auto &c : cases) {
        ModsimProcess sim(simArgs(QM7310, Transport::Tcp, c.options));
        ASSERT_TRUE(sim.ready());
        ToolWindow w(sim, QM7310);
        w.setAt(true);
        const QByteArray before = sim.eeprom();
        w.messages.inputs = {kA};
        w.click("TesterButton");
        // A silent module fails before any read; a write-protected module is read once and then
        // fails the write.
        EXPECT_EQ(w.messages.texts.count(QString::fromLatin1(kReadOk)), c.readsShown) << c.name;
        EXPECT_FALSE(w.messages.texts.contains(programmedText(kA))) << c.name;
        EXPECT_TRUE(w.lastMessage().startsWith(QString::fromLatin1(c.report))) << w.lastMessage().toStdString();
        // After either failure the module is unchanged, no success is reported, and the button is
        // usable again.
        EXPECT_EQ(sim.eeprom(), before) << c.name;
        EXPECT_TRUE(w.get<QPushButton>(QStringLiteral("TesterButton"))->isEnabled()) << c.name;
    }
}

TEST(ScannedAddresses, AnythingButTwelveDigitsWithThePrefixIsRefusedBeforeAnyRead)
{
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM7310);
    const QByteArray before = sim.eeprom();
    const struct
    {
        const char *button;
        QStringList inputs;
    } cases[] = {
        {"PairingButton", {QStringLiteral("00A83C00001"), kB}},
        {"PairingButton", {kA, QStringLiteral("00A83C0000200")}},
        {"PairingButton", {QStringLiteral("00a83c000010"), kB}},
        {"PairingButton", {kA, QStringLiteral("00A83C00002X")}},
        {"TesterButton", {QStringLiteral("00A83C00001")}},
        {"TesterButton", {QStringLiteral("00A83C000010\n")}}, // a scanner's line end
        {"PairingButton", {kA, kB + QLatin1Char('\n')}},
        {"TesterButton", {QStringLiteral("")}},
    };
    // A refused address ends the tool with only the invalid-address message: no read, no second
    // prompt after a bad first address, and no write.
    for (const auto &c : cases) {
        w.messages.texts.clear();
        w.messages.inputs = c.inputs;
        w.click(c.button);
        EXPECT_EQ(w.messages.texts, QStringList{QString::fromLatin1(kInvalidAddress)})
            << c.button << " " << c.inputs.join(QLatin1Char('|')).toStdString();
    }
    // Cancel in an address box ends the tool without a word.
    w.messages.texts.clear();
    // With no queued input the prompt is cancelled, and the tool ends without showing anything.
    w.messages.inputs.clear();
    w.click("PairingButton");
    EXPECT_TRUE(w.messages.texts.isEmpty());
    EXPECT_EQ(sim.eeprom(), before);
}

TEST(RandomPairingTool, ClientAndServerShareChannelAndSystemId)
{
    for (bool at : {true, false}) {
        ModsimProcess sim(simArgs(QM6430, Transport::Tcp, twoModules()));
        ASSERT_TRUE(sim.ready());
        ToolWindow w(sim, QM6430);
        w.setAt(at);
        const QByteArray before[2] = {sim.eeprom(0), sim.eeprom(1)};
        // The pairing the tool will draw, taken beforehand so the expected images can be built.
        const RandomPairing draw = w.nextDraw();
        // The server module is plugged in when the tool asks for it, standing in for the operator
        // swapping modules.
        w.messages.onShow = [&](const QString &text) {
            if (text == QLatin1String(kConnectServer))
                w.plugIn(sim.port(1));
        };
        // One Ok for the intro box and one for each of the two write confirmations.
        w.messages.answers = {Messages::Answer::Ok, Messages::Answer::Ok, Messages::Answer::Ok};
        w.messages.titles.clear();
        w.click("RandomChannelSysID_Button");

        EXPECT_EQ(w.messages.texts.first(), QString::fromLatin1(kRandomIntro)) << at;
        EXPECT_EQ(w.messages.titles.first(), QString::fromLatin1(kRandomTitle)) << at;
        EXPECT_EQ(w.messages.texts.count(writeradio::confirmationText(QM6430)), 2) << at;
        EXPECT_EQ(w.lastMessage(), writeradio::successText(QM6430, at)) << at;

        // The client's own address from 28h..2Dh, read before the edit; the server takes it as its
        // peer.
        const QByteArray client = before[0].mid(0x28, 6);
        const QByteArray c = sim.eeprom(0);
        const QByteArray s = sim.eeprom(1);
        EXPECT_EQ(c.toHex(' '), randomClientEdits(imageOf(before[0]), draw).bytes().toHex(' ')) << at;
        EXPECT_EQ(s.toHex(' '), randomServerEdits(imageOf(before[1]), client, draw).bytes().toHex(' ')) << at;
        // Both modules share the channel at 2Eh (at most 76) and the 8-byte block at 34h: the
        // client's address followed by the system id.
        EXPECT_EQ(c.at(0x2E), s.at(0x2E)) << at;
        EXPECT_LE(quint8(c.at(0x2E)), 76) << at;
        EXPECT_EQ(c.mid(0x34, 8), s.mid(0x34, 8)) << at;
        EXPECT_EQ(c.mid(0x34, 6), client) << at;
        EXPECT_EQ(s.mid(0x50, 6), client) << at;
        // Bit 7 of 4Fh is set on the client and clear on the server.
        EXPECT_TRUE(quint8(c.at(0x4F)) & 0x80) << at;
        EXPECT_FALSE(quint8(s.at(0x4F)) & 0x80) << at;
    }
}

TEST(RandomPairingTool, TheClientReadAgainIsNotTakenForTheServer)
{
    ModsimProcess sim(simArgs(QM6430, Transport::Tcp, twoModules()));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM6430);
    const QByteArray before = sim.eeprom(0);
    const RandomPairing draw = w.nextDraw();
    // Nobody changes the module.
    w.messages.answers = {Messages::Answer::Ok, Messages::Answer::Ok, Messages::Answer::Ok};
    w.click("RandomChannelSysID_Button");
    EXPECT_TRUE(w.lastMessage().startsWith(QStringLiteral("The module on the serial port is the client again")))
        << w.lastMessage().toStdString();
    EXPECT_EQ(w.messages.texts.count(writeradio::confirmationText(QM6430)), 1);
    EXPECT_EQ(sim.eeprom(0), randomClientEdits(imageOf(before), draw).bytes());
}

TEST(RandomPairingTool, CancelledClientWriteEndsTheTool)
{
    ModsimProcess sim(simArgs(QM6430, Transport::Tcp, twoModules()));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM6430);
    const QByteArray before[2] = {sim.eeprom(0), sim.eeprom(1)};
    // Ok for the intro, then Cancel at the client write confirmation: the tool never asks for the
    // server, and both modules stay as they were.
    w.messages.answers = {Messages::Answer::Ok, Messages::Answer::Cancel};
    w.click("RandomChannelSysID_Button");
    EXPECT_FALSE(w.messages.texts.contains(QString::fromLatin1(kConnectServer)));
    EXPECT_EQ(sim.eeprom(0), before[0]);
    EXPECT_EQ(sim.eeprom(1), before[1]);

    // Cancel in the first box: nothing at all.
    w.messages.texts.clear();
    // Cancel in the intro box ends the tool with the intro as the only message.
    w.messages.answers = {Messages::Answer::Cancel};
    w.click("RandomChannelSysID_Button");
    EXPECT_EQ(w.messages.texts, QStringList{QString::fromLatin1(kRandomIntro)});
}

TEST(TempTablesTool, TablesReachTheModuleFromTheGuiView)
{
    const struct
    {
        int product;
        bool at;
    } cases[] = {{QM6410, true}, {QM6410, false}, {QM6490, false}, {QM5910, false}};
    for (const auto &c : cases) {
        // The pattern image, whose tables differ from its tune bytes, so the write shows.
        ModsimProcess sim(simArgs(c.product, Transport::Tcp, {QStringLiteral("--image"), QStringLiteral("pattern")}));
        ASSERT_TRUE(sim.ready());
        ToolWindow w(sim, c.product);
        w.setAt(c.at);
        const QByteArray before = sim.eeprom();
        // A guard on the test itself: if the edit changed nothing, a missing write would still
        // pass.
        ASSERT_NE(temperatureTableEdits(imageOf(before)).bytes(), before) << c.product;
        w.messages.answers = {Messages::Answer::Ok};
        w.click("Prgm_Temp");
        EXPECT_EQ(w.lastMessage(), QString::fromLatin1(kChangesUpdated)) << c.product << c.at;
        EXPECT_TRUE(w.messages.texts.contains(writeradio::confirmationText(c.product))) << c.product;
        const QByteArray after = sim.eeprom();
        EXPECT_EQ(after.toHex(' '), temperatureTableEdits(imageOf(before)).bytes().toHex(' ')) << c.product;
        EXPECT_EQ(after.mid(0xA0, 16), QByteArray(16, before.at(0x4B))) << c.product;
        EXPECT_EQ(after.mid(0xB0, 16), QByteArray(16, before.at(0x4A))) << c.product;
    }
}

TEST(TempTablesTool, AFailedWriteSaysChangesNotUpdated)
{
    ModsimProcess sim(simArgs(QM6410, Transport::Tcp,
                              {QStringLiteral("--write-protect"), QStringLiteral("--image"), QStringLiteral("pattern")}));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM6410);
    w.setAt(true);
    const QByteArray before = sim.eeprom();
    ASSERT_NE(temperatureTableEdits(imageOf(before)).bytes(), before) << "the write must change something";
    w.messages.answers = {Messages::Answer::Ok};
    w.click("Prgm_Temp");
    // At least two messages are needed so that the one before last can be read.
    ASSERT_GE(w.messages.texts.size(), 2);
    EXPECT_EQ(w.lastMessage(), QStringLiteral("Changes not updated.  Failed to write changes to EEPROM."));
    // Write Radio has said what failed just before.
    EXPECT_TRUE(w.messages.texts.at(w.messages.texts.size() - 2).startsWith(QStringLiteral("EEPROM corruption")))
        << w.messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sim.eeprom(), before);
}

TEST(ToolsAndTheGuiView, EditsAreWrittenAsTheyAreWithoutADecodeInBetween)
{
    // A module whose EEPROM the GUI view complains about: the complaints
    // come once for each read the tool makes, not again for its own edits.
    const struct
    {
        const char *button;
        int product;
        QStringList inputs;
        bool readsAfter; // the tool reads the module again after its write
    } cases[] = {
        {"PairingButton", QM7310, {kA, kA}, true}, // no partner: 41h stays as read
        {"TesterButton", QM8150, {kA}, true},
        {"Prgm_Temp", QM6410, {}, false},
    };
    for (const auto &c : cases) {
        ModsimProcess sim(simArgs(c.product, Transport::Tcp, {QStringLiteral("--image"), QStringLiteral("pattern")}));
        ASSERT_TRUE(sim.ready());
        ToolWindow w(sim, c.product);
        w.setAt(true);
        // Counts messages that are not tool messages, that is, the GUI view's complaints about the
        // image it was given.
        auto complaints = [&w] { return int(w.messages.texts.size() - w.toolMessages().size()); };
        w.read();
        // Complaints from one plain read of the module as found.
        const int perRead = complaints();
        ASSERT_GT(perRead, 0) << c.button << ": the module must give the GUI view something to say";

        w.messages.texts.clear();
        w.messages.inputs = c.inputs;
        w.messages.answers = {Messages::Answer::Ok};
        w.click(c.button);
        const int duringTool = complaints();
        const QStringList said = w.toolMessages();
        ASSERT_FALSE(said.isEmpty()) << c.button;
        EXPECT_TRUE(said.last().contains(QLatin1String("programmed successfully"))
                    || said.last() == QLatin1String(kChangesUpdated))
            << c.button << ": " << said.join(QLatin1Char('|')).toStdString();

        // What the read after the write says of the module as written.
        w.messages.texts.clear();
        w.read();
        const int afterWrite = complaints();
        // During the tool the view complains once for its read and, for tools that read again
        // after writing, once more for that later read, measured here as afterWrite; any complaint
        // about the edits themselves would add to the count.
        EXPECT_EQ(duringTool, perRead + (c.readsAfter ? afterWrite : 0)) << c.button;
        // The window's image must equal what the module holds, so the edits reached it unchanged.
        EXPECT_EQ(w.image(), sim.eeprom()) << c.button;
    }
}

TEST(VersionTool, ProgramsTheVersionByteAndAlwaysLeavesCommandMode)
{
    const struct
    {
        const char *name;
        QStringList options;
        bool updated;
        bool watchdog;
    } cases[] = {
        {"answers D0 0D", {}, true, false},
        {"answers D0 15", {QStringLiteral("--write-protect")}, false, false},
        {"says nothing to D0", {QStringLiteral("--fail-at"), QStringLiteral("2")}, false, true},
    };
    for (const auto &c : cases) {
        ModsimProcess sim(simArgs(QM7310, Transport::Tcp, c.options));
        ASSERT_TRUE(sim.ready());
        ToolWindow w(sim, QM7310);
        w.setAt(false);
        const int version = sim.version();
        w.messages.answers = {Messages::Answer::Ok};
        w.click("Prgm_Version_1");
        EXPECT_EQ(w.messages.texts.first(), QString::fromLatin1(kHoldWriteEnable)) << c.name;
        EXPECT_EQ(w.lastMessage(), QString::fromLatin1(c.updated ? kVersionUpdated : kVersionNotUpdated)) << c.name;
        EXPECT_EQ(w.messages.texts.contains(QString::fromLatin1(kWatchdogMessage)), c.watchdog) << c.name;
        // The version goes up by exactly one on success and stays the same on either failure.
        EXPECT_EQ(sim.version(), version + (c.updated ? 1 : 0)) << c.name;

        // The module is back out of command mode: it takes configuration mode at once.
        w.messages.texts.clear();
        // A successful read right after each case shows that the module left command mode, even
        // after a failure.
        w.read();
        EXPECT_EQ(w.lastMessage(), QString::fromLatin1(kReadOk)) << c.name;
    }
}

TEST(VersionTool, CancelSendsNothing)
{
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM7310);
    const int version = sim.version();
    // Cancel in the write-enable box sends nothing to the module, and that box is the only
    // message.
    w.messages.answers = {Messages::Answer::Cancel};
    w.click("Prgm_Version_1");
    EXPECT_EQ(w.messages.texts, QStringList{QString::fromLatin1(kHoldWriteEnable)});
    EXPECT_EQ(sim.version(), version);
}

TEST(ToolProducts, AToolRefusesAProductItIsNotMadeForBeforeAnything)
{
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    ToolWindow w(sim, QM7310);
    const QByteArray before = sim.eeprom();
    const int version = sim.version();
    const struct
    {
        const char *button;
        ProductionTool tool;
        int product;
    } cases[] = {
        {"PairingButton", ProductionTool::Pairing, QM6430},
        {"PairingButton", ProductionTool::Pairing, QM6490},
        {"TesterButton", ProductionTool::ProgMac, QM5910},
        {"RandomChannelSysID_Button", ProductionTool::RandomPairing, QM7310},
        {"Prgm_Temp", ProductionTool::TempTables, QM7310},
        {"Prgm_Temp", ProductionTool::TempTables, QM6430},
        {"Prgm_Version_0", ProductionTool::VersionByte, QM6490},
    };
    for (const auto &c : cases) {
        // Only the window's product changes, while the module stays a QM7310; the refusal comes
        // from the chosen product before any contact with the module.
        w.chooseProduct(c.product);
        w.messages.texts.clear();
        w.messages.prompts.clear();
        w.messages.inputs = {kA, kB};
        // Inputs and answers are queued, yet none may be used: the refusal is the only message and
        // no prompt is shown.
        w.messages.answers = {Messages::Answer::Ok, Messages::Answer::Ok};
        w.click(c.button);
        EXPECT_EQ(w.messages.texts, QStringList{refusalText(c.tool, c.product)}) << c.button << " " << c.product;
        EXPECT_TRUE(w.messages.prompts.isEmpty()) << c.button;
    }
    // After all the refused clicks, the module's EEPROM and version byte are unchanged.
    EXPECT_EQ(sim.eeprom(), before);
    EXPECT_EQ(sim.version(), version);
}
