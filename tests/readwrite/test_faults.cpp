// Faulty modules and impossible requests through the real window: each ends
// in its own message, nothing is reported as success, and the module keeps
// what it had unless a write really went through.
#include "windowfixture.h"

#include "links/links.h"
#include "radio/readradio.h"
#include "radio/writeradio.h"

#include <QTimer>

#include <cctype>

using namespace veltrio;
using namespace veltrio::test;

namespace {

enum class Op { Read, Write };

const QStringList kSuccessTexts{QStringLiteral("Read successful."), QStringLiteral("Success."),
                                QStringLiteral("Write Successful.")};

void expectNoSuccess(const RadioWindow &w, const std::string &what)
{
    for (const QString &t : w.messages.texts) {
        for (const QString &s : kSuccessTexts)
            EXPECT_FALSE(t.startsWith(s)) << what << ": " << t.toStdString();
    }
}

QStringList args(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

struct FaultCase
{
    const char *what;
    int product;
    bool at;
    const char *sim;
    Op op;
    const char *message;
    bool written = false; // part of the write reached the module
};

const FaultCase kFaultCases[] = {
    {"silent, AT", QM7310, true, "--silent", Op::Read, "Failed to Enter Command Mode."},
    {"silent, CC blocks", QM7380, false, "--silent", Op::Read, "Unable to Read Radio beginning at address 0h."},
    {"silent, frames", QM6430, false, "--silent", Op::Read, "Unable to Read Radio beginning at address 0h."},
    {"silent, configuration mode", QM5910, false, "--silent", Op::Read, "Failed to Enter Command Mode."},
    // Exchanges are counted from the first request the module takes.
    {"garbled entry reply", QM8150, true, "--garble 1", Op::Read, "Failed to Enter Command Mode."},
    {"garbled frame", QM6430, false, "--garble 1", Op::Read, "Unable to Read Radio beginning at address 0h."},
    {"block 80h lost", QM7380, false, "--fail-at 3", Op::Read, "Unable to Read Radio beginning at address 80h."},
    {"register 80h lost", QM6430, true, "--fail-at 130-132", Op::Read,
     "Unable to Read Radio beginning at address 80h."},
    // Writes: the pre-read takes the first exchanges (4 blocks; with
    // "e" and "V" around them in configuration mode).
    {"pre-read fails", QM8110, false, "--fail-at 2", Op::Write, "Unable to Read Radio beginning at address 40h."},
    {"write of block 80h lost", QM7380, false, "--fail-at 7", Op::Write,
     "Unable to Write to Radio beginning at address 80h.", true},
    {"garbled write acknowledgement", QM7310, false, "--garble 9", Op::Write,
     "Unable to Write to Radio beginning at address 40h.", true},
    {"garbled verify byte", QM6410, false, "--garble 265", Op::Write,
     "EEPROM corruption detected at addresses [hex]:\r\n7F", true},
    {"write-protected, blocks", QM8150, true, "--write-protect", Op::Write,
     "EEPROM corruption detected at addresses [hex]:\r\n41, 66"},
    {"write-protected, bytes", QM6490, false, "--write-protect", Op::Write,
     "EEPROM corruption detected at addresses [hex]:\r\n41, 66"},
    {"write-protected, frames", QM6430, false, "--write-protect", Op::Write,
     "Unable to Write to Radio beginning at address 0h."},
    {"write-protected, registers", QM6430, true, "--write-protect", Op::Write,
     "Unable to Write to Radio beginning at address 0h."},
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.what;
}

class RadioFault : public ::testing::TestWithParam<FaultCase>
{
};

// Each case runs against its own simulator with the usual reply deadline, so
// that a module that does answer is never taken for a silent one on a busy
// machine; only the exchanges that are meant to fail wait it out.
TEST_P(RadioFault, EndsInItsMessage)
{
    const FaultCase &c = GetParam();
    ModsimProcess sim(simArgs(c.product, Transport::Tcp, args(c.sim)));
    ASSERT_TRUE(sim.ready()) << c.what;
    const QByteArray before = sim.eeprom();
    RadioWindow w(sim, Transport::Tcp, c.product);
    w.setAt(c.at);
    if (c.op == Op::Write) {
        // A pane to write: an image loaded into the editor view.
        w.showEditorView();
        EepromImage &image = w.window->state().eepromImage;
        image.setBytes(0, before);
        image.setHasImage(true);
        w.editor().buildEditorPane();
        w.typeByte(0x41, quint8(~before[0x41]));
        w.typeByte(0x66, quint8(~before[0x66]));
        w.write();
    } else {
        w.read();
    }
    EXPECT_EQ(w.lastMessage(), QString::fromLatin1(c.message)) << c.what;
    expectNoSuccess(w, c.what);
    EXPECT_EQ(w.window->state().radioStatus, RadioStatusCode::Success) << "reported and reset";
    EXPECT_EQ(w.activity(), QStringLiteral("Communications idle")) << c.what;
    if (!c.written) {
        EXPECT_EQ(sim.eeprom(), before) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, RadioFault, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             }
                             return name;
                         });

TEST(RadioFaults, AFailedReadLeavesTheImageAndThePage)
{
    ModsimProcess sim(simArgs(QM7380, Transport::Tcp, args("--fail-at 7")));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7380);
    w.setAt(false);
    w.showEditorView();
    w.read();
    ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
    w.typeByte(0x50, 0x01);
    const QString pane = w.editor().pane().displayText();
    const QByteArray image = w.image();
    w.read(); // exchange 7 is block 80h of this read
    EXPECT_EQ(w.lastMessage(), QStringLiteral("Unable to Read Radio beginning at address 80h."));
    EXPECT_EQ(w.image(), image);
    EXPECT_EQ(w.editor().pane().displayText(), pane) << "the typed byte is still there";
}

TEST(RadioNothingToWrite, SaidBeforeAnythingIsAskedOrSent)
{
    SimFiles files;
    const QByteArray static1 = SimFiles::pattern(3);
    ModsimProcess sim(simArgs(QM8110, Transport::Tcp, files.option("static1", static1)));
    ASSERT_TRUE(sim.ready());
    const QByteArray ee = sim.eeprom();
    RadioWindow w(sim, Transport::Tcp, QM8110);

    // A static area: read only. The button is greyed; a tool's call says so.
    w.setArea(1);
    EXPECT_FALSE(w.writeButton()->isEnabled());
    w.read();
    ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
    w.messages.texts.clear();
    EXPECT_FALSE(w.operations()->writeRadio(0, false));
    EXPECT_EQ(w.messages.texts,
              QStringList{QStringLiteral("Nothing was written: the Static1 area can be read but not written.")});

    // The Static1 image in the pane never goes into the EE area...
    w.setArea(0);
    w.messages.texts.clear();
    w.write();
    EXPECT_EQ(w.messages.texts, QStringList{writeradio::wrongAreaText(MemoryArea::Static1, MemoryArea::EE)});
    // ...nor into the Extra area.
    w.setArea(3);
    w.messages.texts.clear();
    w.write();
    EXPECT_EQ(w.messages.texts, QStringList{writeradio::wrongAreaText(MemoryArea::Static1, MemoryArea::Extra)});
    EXPECT_EQ(sim.eeprom(), ee);

    // After a read of the EE area the write goes through again.
    w.setArea(0);
    w.read();
    w.typeByte(0x41, 0x10);
    w.write();
    EXPECT_EQ(w.lastMessage(), QStringLiteral("Write Successful.  Radio has been reset and is using new settings."));
    EXPECT_EQ(quint8(sim.eeprom()[0x41]), 0x10);

    // A tool's quiet write with no image at all.
    w.chooseProduct(QM7310);
    w.window->state().eepromImage.clear();
    w.messages.texts.clear();
    EXPECT_FALSE(w.operations()->writeRadio(0, true));
    EXPECT_EQ(w.messages.texts, QStringList{writeradio::noImageText()});
}

TEST(RadioNothingToWrite, ABadRemoteAddressSendsNothing)
{
    ModsimProcess sim(simArgs(QM7380, Transport::Tcp, {QStringLiteral("--second-module")}));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7380);
    w.setRemote(true);
    w.showEditorView();
    w.read();
    ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
    const QByteArray far = sim.eeprom(1);
    w.typeByte(0x41, 0x10);
    w.setRemoteAddress(QStringLiteral("00 A8 3C 0F 0F XX"));
    w.messages.texts.clear();
    w.write();
    ASSERT_EQ(w.messages.texts.size(), 1);
    EXPECT_TRUE(w.lastMessage().startsWith(QStringLiteral("The remote address \"00 A8 3C 0F 0F XX\" is not valid.")));
    EXPECT_EQ(sim.eeprom(1), far);
}

TEST(RadioAbort, ClosingTheWindowEndsAWaitingOperationQuietly)
{
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp, args("--silent")));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7310, 30000);
    w.setAt(true);
    QTimer::singleShot(50, w.window.get(), [&] { w.window->close(); });
    w.read();
    // The read gave up at once and said nothing; the close went on once the
    // wait had unwound.
    EXPECT_TRUE(w.messages.texts.isEmpty()) << w.messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.window->isShutDown(); }, 5000));
}

TEST(RadioFaults, AProductChosenWhileTheModuleIsReadWritesNothing)
{
    // A QM7310 in configuration mode, its GUI view shown. While Write Radio
    // reads the module the user picks the QM6430, whose page replaces the
    // QM7310's: that page's fields must not be written into the QM7310.
    ModsimProcess sim(simArgs(QM7310, Transport::Tcp));
    ASSERT_TRUE(sim.ready());
    RadioWindow w(sim, Transport::Tcp, QM7310);
    w.setAt(false);
    w.read();
    ASSERT_EQ(w.lastMessage(), QStringLiteral("Read successful."));
    const QByteArray before = sim.eeprom();
    w.messages.texts.clear();

    // The product changes as the first reply of the operation comes in.
    QMetaObject::Connection changeOnReply;
    auto changeProductOnFirstReply = [&] {
        changeOnReply = QObject::connect(&w.window->links(), &Links::rxAppended, w.window.get(), [&] {
            QObject::disconnect(changeOnReply);
            w.chooseProduct(QM6430);
        });
    };
    w.messages.onShow = [&](const QString &text) {
        if (text == writeradio::confirmationText(QM7310))
            changeProductOnFirstReply();
    };
    w.write();
    w.messages.onShow = nullptr;
    EXPECT_EQ(w.lastMessage(), writeradio::productChangedText());
    expectNoSuccess(w, "product changed during the write's read");
    EXPECT_EQ(sim.eeprom(), before);

    // A Read Radio the product changes under says so instead of success.
    w.chooseProduct(QM7310);
    w.setAt(false);
    w.messages.texts.clear();
    changeProductOnFirstReply();
    w.read();
    EXPECT_EQ(w.messages.texts, QStringList{QString::fromLatin1(readradio::kProductChanged)});
    EXPECT_TRUE(w.editor().pane().isEmpty()) << "the other family's pane is not filled";
}
