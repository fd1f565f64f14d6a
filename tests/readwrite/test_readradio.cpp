// Read Radio through the real window against the module simulator: every
// product, AT and configuration mode, the static and extra areas, a remote
// module, over TCP and a pseudo-terminal.
#include "windowfixture.h"

#include "base/eepromimage.h"
#include "links/links.h"
#include "radio/eeprompane.h"

using namespace veltrio;
using namespace veltrio::test;

namespace {

// The fixture class is empty; it only lets each test below be parameterised over the transport, so
// every one runs once over TCP and once over a pseudo-terminal.
class ReadRadio : public ::testing::TestWithParam<Transport>
{
};

/// Nothing that reads as success or as a failure of its own.
void expectOnlyReadSuccessful(const RadioWindow &w, const char *what)
{
    // The last message must be exactly the success text, and the loop then checks every message
    // shown, so an earlier failure followed by a success still fails.
    EXPECT_EQ(w.lastMessage(), QStringLiteral("Read successful.")) << what;
    for (const QString &t : w.messages.texts) {
        EXPECT_FALSE(t.startsWith(QStringLiteral("Unable to"))) << what << ": " << t.toStdString();
        EXPECT_FALSE(t.startsWith(QStringLiteral("Failed to"))) << what << ": " << t.toStdString();
    }
}

} // namespace

TEST_P(ReadRadio, EveryProductInAtAndConfigurationMode)
{
    // Walks the product constants from QM7310 to QM5910 inclusive as integers; each product and
    // mode gets a fresh simulator and window, so no state carries over between iterations.
    for (int product = QM7310; product <= QM5910; ++product) {
        for (bool at : {true, false}) {
            ModsimProcess sim(simArgs(product, GetParam()));
            ASSERT_TRUE(sim.ready());
            RadioWindow w(sim, GetParam(), product);
            w.setAt(at);
            const std::string what = productInfo(product)->listText + std::string(at ? " AT" : " config");
            w.read();
            expectOnlyReadSuccessful(w, what.c_str());
            // Comparing space-separated hex strings makes a mismatch print as readable bytes.
            EXPECT_EQ(w.image().toHex(' '), sim.eeprom().toHex(' ')) << what;
            EXPECT_EQ(w.window->state().eepromImage.area(), MemoryArea::EE);
            // The pane shows what was read; the activity text is back to idle.
            EXPECT_EQ(w.editor().pane().text(), EepromPane::render(sim.eeprom())) << what;
            EXPECT_EQ(w.activity(), QStringLiteral("Communications idle"));
            EXPECT_EQ(w.window->state().radioStatus, RadioStatusCode::Success);
            EXPECT_TRUE(w.readButton()->isEnabled());
            if (GetParam() == Transport::Pty) {
                // Only the pseudo-terminal link reports an RTS panel here, and after the read it
                // must show High.
                EXPECT_EQ(w.window->links().status(0).rtsPanel, QStringLiteral("RTS Port1: High")) << "RTS lowered";
            }
        }
    }
}

TEST_P(ReadRadio, StaticAndExtraAreasShowInTheEditorView)
{
    struct Case
    {
        int product;
        int area;
        const char *option;
        MemoryArea tag;
    };
    // Each case pairs a product with the area index picked in the window, the simulator option
    // that preloads that area, and the tag the read image must carry; the fourth case repeats
    // Static1 on another product.
    for (const Case &c : {Case{QM7310, 1, "static1", MemoryArea::Static1}, Case{QM6410, 2, "static2", MemoryArea::Static2},
                          Case{QM8110, 3, "extra", MemoryArea::Extra}, Case{QM7380, 1, "static1", MemoryArea::Static1}}) {
        SimFiles files;
        // The pattern seed differs per area (area 1 gives 51, area 2 gives 101, area 3 gives 151),
        // and Extra content is 128 bytes against 256 for the static areas.
        const QByteArray content = SimFiles::pattern(c.area * 50 + 1, c.tag == MemoryArea::Extra ? 128 : 256);
        ModsimProcess sim(simArgs(c.product, GetParam(), files.option(c.option, content)));
        ASSERT_TRUE(sim.ready());
        RadioWindow w(sim, GetParam(), c.product);
        // An earlier EE read fills the GUI view and the pane.
        w.read();
        ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
        w.setArea(c.area);
        w.read();
        expectOnlyReadSuccessful(w, c.option);
        QByteArray expected = content;
        // The 128 bytes of Extra content are expected back followed by 128 bytes of FFh, giving a
        // 256-byte image like the other areas.
        if (c.tag == MemoryArea::Extra)
            expected += QByteArray(128, '\xFF');
        EXPECT_EQ(w.image().toHex(' '), expected.toHex(' ')) << c.option;
        EXPECT_EQ(w.window->state().eepromImage.area(), c.tag);
        // A non-EE area must switch to the editor view even though the earlier EE read had filled
        // the GUI view.
        EXPECT_TRUE(w.editor().editorViewShown());
        EXPECT_EQ(w.editor().pane().text(), EepromPane::render(expected));
    }
}

TEST_P(ReadRadio, ARemoteReadShowsTheFarModule)
{
    SimFiles files;
    // Only a seed is given, so the pattern takes its default length; these bytes preload the
    // second module's Static2 area.
    const QByteArray farStatic2 = SimFiles::pattern(77);
    ModsimProcess sim(simArgs(QM7380, GetParam(), files.option("second-static2", farStatic2)));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, GetParam(), QM7380);
    // Remote mode stays on for both the configuration and AT reads and the Static2 read; each EE
    // read must return the second module's image, not the local one.
    w.setRemote(true);
    for (bool at : {false, true}) {
        w.setAt(at);
        w.read();
        expectOnlyReadSuccessful(w, "remote EE");
        EXPECT_EQ(w.image().toHex(' '), sim.eeprom(1).toHex(' '));
    }
    w.setArea(2);
    w.read();
    expectOnlyReadSuccessful(w, "remote Static2");
    // Compared as raw bytes, so the remote Static2 read must equal the pattern exactly.
    EXPECT_EQ(w.image(), farStatic2);
}

INSTANTIATE_TEST_SUITE_P(Links, ReadRadio, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto &info) { return std::string(transportName(info.param)); });

TEST(ReadRadioChoices, Qm8110IgnoresRemoteRdWr)
{
    // Even with a second module running, a remote read on QM8110 must return module 0's image.
    ModsimProcess sim(simArgs(QM8110, Transport::Tcp, {QStringLiteral("--second-module")}));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM8110);
    w.setRemote(true);
    w.read();
    EXPECT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
    EXPECT_EQ(w.image(), sim.eeprom(0)) << "the local QM8110 is read";
}

TEST(ReadRadioChoices, ARemoteAddressMustBeSixHexPairs)
{
    ModsimProcess sim(simArgs(QM7380, Transport::Tcp, {QStringLiteral("--second-module")}));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7380);
    w.setRemote(true);
    // Rejected texts are five pairs, a non-hex digit, seven pairs, pairs without spaces, and a
    // doubled space; each must give exactly one remote-address message and leave no image loaded.
    for (const char *text : {"00 A8 3C 0F 0F", "00 A8 3C 0F 0F 0G", "00 A8 3C 0F 0F 0F 00", "00A83C0F0F0F",
                             "00  A8 3C 0F 0F 0F"}) {
        w.setRemoteAddress(QString::fromLatin1(text));
        // Clearing first makes the size check count only this attempt's messages.
        w.messages.texts.clear();
        w.read();
        ASSERT_EQ(w.messages.texts.size(), 1) << text;
        EXPECT_TRUE(w.lastMessage().startsWith(QStringLiteral("The remote address \""))) << text;
        EXPECT_FALSE(w.window->state().eepromImage.hasImage()) << text;
    }
    // Lowercase hex with single spaces is accepted and reads the second module.
    w.setRemoteAddress(QStringLiteral("00 a8 3c 0f 0f 0f"));
    w.read();
    EXPECT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
    EXPECT_EQ(w.image(), sim.eeprom(1));
}

TEST(ReadRadioChoices, AnAreaChosenDuringTheReadDecidesWriteRadioAfterIt)
{
    // "Write Radio" is held disabled while a read runs; the area the user
    // picks meanwhile must still enable or grey it once the read is over.
    ModsimProcess sim(simArgs(QM8110, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM8110);
    struct Case
    {
        int areaAtStart;
        int areaDuringRead;
        bool writeEnabled;
    };
    // The first case starts on area 1 and moves to 0 mid-read, expecting Write enabled; the second
    // starts on 0 and moves to 2, expecting it greyed, so the button follows the area picked last.
    for (const Case &c : {Case{1, 0, true}, Case{0, 2, false}}) {
        w.setArea(c.areaAtStart);
        QMetaObject::Connection onReply;
        // The handler disconnects itself on the first received data, so the area changes exactly
        // once while the read is still running.
        onReply = QObject::connect(&w.window->links(), &Links::rxAppended, w.window.get(), [&] {
            QObject::disconnect(onReply);
            w.setArea(c.areaDuringRead);
        });
        w.read();
        ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
        EXPECT_EQ(w.writeButton()->isEnabled(), c.writeEnabled) << c.areaAtStart << " then " << c.areaDuringRead;
    }
}
