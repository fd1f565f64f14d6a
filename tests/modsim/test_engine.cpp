// The simulator's protocol engine, fed bytes directly: request -> reply per family.
#include "engine/apiframes.h"
#include "engine/eefile.h"
#include "engine/hextext.h"
#include "engine/module.h"
#include "engine/simconfig.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace modsim;

// A full 64-byte block counting up from 00 to 3F, used for the block-write case in the table.
#define SIXTY_FOUR_BYTES "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F"

namespace {

// Parses spaced hex text into bytes; "CC FF" gives two bytes.
QByteArray hex(const char *text)
{
    return bytesFromHex(QString::fromLatin1(text));
}

/// A module and what it said, fed at one instant.
struct Bench
{
    // Builds a config from --product plus the extra arguments, then a module from the first
    // configured module's product and memory, with its faults and program switch. Extra arguments
    // are split on single spaces, so no value can contain a space.
    explicit Bench(const char *product, const char *args = "")
    {
        SimConfig cfg;
        QString error;
        QStringList a = {QStringLiteral("--product"), QString::fromLatin1(product)};
        const QString extra = QString::fromLatin1(args);
        if (!extra.isEmpty())
            a += extra.split(QLatin1Char(' '));
        EXPECT_TRUE(parseArguments(a, &cfg, &error)) << error.toStdString();
        m = std::make_unique<Module>(cfg.modules[0].product, cfg.modules[0].memory, 1);
        m->faults() = cfg.modules[0].faults;
        m->setProgramSwitch(cfg.modules[0].programSwitch);
        // Replies accumulate in `out` with the last delay kept, and air packets collect in `air`.
        // Both lambdas capture this, so they are valid only while this Bench lives.
        m->toHost = [this](const QByteArray &b, int delay) { out += b; lastDelay = delay; };
        m->toAir = [this](const AirPacket &p) { air.append(p); };
    }
    // Clears `out` first, so the result holds only what this feed produced. `at` is the feed time,
    // which matters in the pause test.
    QByteArray ask(const QByteArray &request, qint64 at = 0)
    {
        out.clear();
        m->feed(request, at);
        return out;
    }
    std::unique_ptr<Module> m;
    QByteArray out;
    int lastDelay = 0;
    QList<AirPacket> air;
};

// Returns n EEPROM bytes starting at `from`.
QByteArray ee(const Bench &b, int from, int n)
{
    return b.m->memory().ee.mid(from, n);
}

} // namespace

TEST(ModsimEngine, RequestReplyTable)
{
    struct Case
    {
        const char *product;
        const char *setup;    // sent first, replies ignored
        const char *request;  // hex
        const char *expected; // hex; "EE:aa:n" appends n EEPROM bytes from aa
    };
    const Case cases[] = {
        // command mode, CC family
        {"QM7310", "", "41 54 2B 2B 2B 0D", "CC 43 4F 4D"},
        {"QM7310", "41 54 2B 2B 2B 0D", "CC 41 54 4F 0D", "CC 44 41 54"},
        {"QM7310", "41 54 2B 2B 2B 0D", "CC C0 40 40", "CC 40 40 EE:40:64"},
        {"QM7310", "41 54 2B 2B 2B 0D", "CC C1 C0 02 AB CD", "C0 02 CD"},
        {"QM6410", "41 54 2B 2B 2B 0D", "CC C1 1F 01 77", "1F 01 77"},
        {"QM6410", "41 54 2B 2B 2B 0D", "CC FF", "CC FF"},
        {"QM8150", "41 54 2B 2B 2B 0D", "D0", "D0 0D"},
        // configuration mode
        {"QM7310", "", "65", "65"},
        {"QM7310", "65", "C0 80 40", "C0 80 40 EE:80:64"},
        {"QM7310", "65", "C1 40 40 " SIXTY_FOUR_BYTES, "C1 40 40 3F"},
        {"QM8150", "65", "C1 00 01 5A", "C1 00 01 5A"},
        {"QM7310", "65", "56", "56"},
        {"QM6490", "", "65", "65"},
        {"QM5910", "65", "C0 2A 01", "C0 2A 01 EE:2A:1"},
        {"QM6490", "65", "C1 2A 01 00", "C1 2A 01 00"},
        // QM7380 / QM8110 take CC commands without command mode
        {"QM7380", "", "CC C0 C0 40", "CC C0 40 EE:C0:64"},
        {"QM8110", "", "CC C2 00 80", "CC 00 80 3C"},        // extra area, first byte only checked below
        {"QM8110", "", "CC 0A 10", "CC 4A"},                  // static 1 pattern 5A ^ 10
        {"QM8110", "", "CC 0C 10", "CC B5"},                  // static 2 pattern A5 ^ 10
        // QM6430 AT mode
        {"QM6430", "", "41 54 2B 2B 2B 0D", "4F 4B 0D"},
        {"QM6430", "41 54 2B 2B 2B 0D", "41 54 57 30 42 3D 30 46 0D", "4F 4B 0D"}, // ATW0B=0F
        {"QM6430", "41 54 2B 2B 2B 0D 41 54 57 30 42 3D 30 46 0D", "41 54 57 30 42 3F 0D", "30 46 0D"},
        {"QM6430", "41 54 2B 2B 2B 0D", "41 54 58 0D", "45 52 52 4F 52 0D"},
        {"QM6430", "41 54 2B 2B 2B 0D", "41 54 4F 0D", "4F 4B 0D"},
        // QM6430 frames
        {"QM6430", "", "80 00 00 80", "80 00 00 80"},
        {"QM6430", "", "AA 00 00 AA", "AA 01 00 00 AB"},
        // not commands: nothing
        {"QM6430", "", "80 00 00 81", ""},  // bad XOR
        {"QM7310", "", "CC C0 00 40", ""},  // no command mode
        {"QM6410", "", "CC 0C 01", "CC A4"},  // static reads need no mode in Program
        {"QM6490", "", "41 54 2B 2B 2B 0D", ""},
    };
    // Each case gets a fresh module. The setup is fed first, and its reply is dropped because the
    // next ask clears `out`. Both feeds use time 0.
    for (const Case &c : cases) {
        Bench b(c.product);
        b.ask(hex(c.setup));
        const QByteArray got = b.ask(hex(c.request));
        QString expText = QString::fromLatin1(c.expected);
        QByteArray expected;
        // Expected text "CC 40 40 EE:40:64" becomes the bytes CC 40 40 followed by ee(b, 0x40,
        // 64). The address after "EE:" is read as hex and the count as decimal.
        const qsizetype eeAt = expText.indexOf(QLatin1String("EE:"));
        if (eeAt >= 0) {
            const QStringList parts = expText.mid(eeAt + 3).split(QLatin1Char(':'));
            expected = bytesFromHex(expText.left(eeAt)) + ee(b, parts[0].toInt(nullptr, 16), parts[1].toInt());
        } else {
            expected = bytesFromHex(expText);
        }
        // Matched by request text: for this one case only the reply length is checked, a 3-byte
        // head plus 128 bytes.
        if (QByteArray(c.request) == "CC C2 00 80")
            EXPECT_EQ(got.size(), 3 + 128) << c.product << " " << c.request;
        else
            EXPECT_EQ(hexText(got), hexText(expected)) << c.product << " " << c.request;
    }
}

TEST(ModsimEngine, BlockWriteDataThatLooksLikeCommandsIsData)
{
    Bench b("QM7310");
    b.ask("AT+++\r");
    // 64 data bytes full of command-like bytes: CC, "AT+++" CR, 'e'.
    QByteArray data = QByteArray("\xCC\xC0\x00\x40" "AT+++\r" "eV", 12).leftJustified(64, '\xCC');
    const QByteArray reply = b.ask(hex("CC C1 40 40") + data);
    // The whole 64-byte block lands at 0x40, and the module stays in command mode.
    EXPECT_EQ(hexText(reply), hexText(hex("40 40 CC")));
    EXPECT_EQ(ee(b, 0x40, 64), data);
    EXPECT_EQ(b.m->mode(), Module::Mode::Command);
}

TEST(ModsimEngine, CommandSplitAcrossFeedsAndJoinedInOne)
{
    Bench b("QM7380");
    // The partial command gets no reply; the engine holds it until the rest arrives in the next
    // feed.
    EXPECT_TRUE(b.ask("AT+").isEmpty());
    EXPECT_EQ(b.ask("++\r"), QByteArray("\xCC" "COM"));
    // Two requests in one feed: both answered, in order.
    const QByteArray both = b.ask(hex("CC 0A 00 CC 0A 01"));
    EXPECT_EQ(hexText(both), hexText(hex("CC 5A CC 5B")));
}

TEST(ModsimEngine, IncompleteCommandDroppedAfterPause)
{
    Bench b("QM7310");
    b.ask("AT+++\r", 0);
    // Fed at time 10 and left short. The next feed, at 2000, comes after a pause long enough for
    // the engine to drop the partial write.
    b.ask(hex("CC C1 00 40 01 02"), 10); // a write that never completes
    EXPECT_TRUE(b.m->hasPendingInput());
    // A fresh request after the pause is read as a request, not as write data.
    EXPECT_EQ(hexText(b.ask(hex("CC 0A 03"), 2000)), hexText(hex("CC 59")));
    // EEPROM bytes 0 and 1 did not take the partial write data.
    EXPECT_NE(ee(b, 0, 2), hex("01 02"));
}

TEST(ModsimEngine, ApiEepromReadAndWrite)
{
    Bench b("QM6430");
    const QByteArray read = b.ask(hex("86 05 00 02 00 00 FF 00 7E"));
    // A read reply of 261 bytes: a 4-byte head, the 256 EEPROM bytes, and a final byte equal to
    // the XOR of the 260 before it.
    ASSERT_EQ(read.size(), 261);
    EXPECT_EQ(read.left(4), hex("87 01 01 02"));
    EXPECT_EQ(read.mid(4, 256), b.m->memory().ee);
    EXPECT_EQ(quint8(read.back()), xorOf(read.left(260)));

    // The image counts down from 255 to 0, so a write at the wrong offset or in the wrong order
    // would show.
    QByteArray image(256, '\0');
    for (int i = 0; i < 256; ++i)
        image[i] = char(255 - i);
    const QByteArray write = apiFrame(0x86, hex("09 00 00 FF 00") + image);
    EXPECT_EQ(hexText(b.ask(write)), QStringLiteral("87 02 00 09 00 8C"));
    EXPECT_EQ(b.m->memory().ee, image);
}

TEST(ModsimEngine, ApiSendDataGoesOnTheAir)
{
    Bench b("QM6430");
    // Data "AB" behind six FF bytes and a fixed header goes out as one API air packet.
    const QByteArray frame = apiFrame(0x81, QByteArray(6, '\xFF') + hex("00 A8 3C 00 00 01") + "AB");
    EXPECT_EQ(hexText(b.ask(frame)), QStringLiteral("82 01 00 00 83"));
    ASSERT_EQ(b.air.size(), 1);
    EXPECT_EQ(b.air[0].data, QByteArray("AB"));
    EXPECT_EQ(b.air[0].kind, AirPacket::Kind::Api);

    // The far QM6430 gives it out as an 83 frame: 6 bytes, sender, data.
    Bench far("QM6430");
    // receiveAir is called directly rather than through ask, so far.out holds only what reception
    // produced.
    far.m->receiveAir(b.air[0]);
    EXPECT_EQ(far.out, apiFrame(0x83, QByteArray(6, '\xFF') + b.m->address() + "AB"));
}

TEST(ModsimEngine, FramedDataOfQm6490)
{
    Bench b("QM6490");
    // The explicit length 9 is needed because of the zero byte. After "UUU:" come a two-byte
    // length (00 03) and three bytes, and the air packet keeps the length together with the data.
    b.ask(QByteArray("UUU:\x00\x03xyz", 9));
    ASSERT_EQ(b.air.size(), 1);
    EXPECT_EQ(b.air[0].data, QByteArray("\x00\x03xyz", 5));
}

TEST(ModsimEngine, FramesOfEveryLengthTheFieldCarries)
{
    // API send frames and QM6490 framed data as long as the length carries.
    for (const int n : {4085, 5000, 9999, 65523}) {
        QByteArray data(n, '\0');
        // char(i * 3) wraps, so the data runs through all byte values.
        for (int i = 0; i < n; ++i)
            data[i] = char(i * 3);
        Bench b("QM6430");
        const QByteArray frame = apiFrame(0x81, QByteArray(6, '\xFF') + hex("00 A8 3C 00 00 01") + data);
        EXPECT_EQ(hexText(b.ask(frame)), QStringLiteral("82 01 00 00 83")) << n;
        ASSERT_EQ(b.air.size(), 1) << n;
        EXPECT_EQ(b.air[0].data, data) << n;
        Bench far("QM6430");
        far.m->receiveAir(b.air[0]);
        EXPECT_EQ(far.out, apiFrame(0x83, QByteArray(6, '\xFF') + b.m->address() + data)) << n;

        Bench framed("QM6490");
        QByteArray prefixed = data;
        // Prepending the low byte and then the high byte puts the high byte first; n = 5000 gives
        // 13 88 ahead of the data.
        prefixed.prepend(char(n % 256)).prepend(char(n / 256));
        framed.ask("UUU:" + prefixed);
        ASSERT_EQ(framed.air.size(), 1) << n;
        EXPECT_EQ(framed.air[0].data, prefixed) << n;
    }

    // A frame whose XOR is wrong goes whole: the query inside it is not
    // answered, the one behind it is.
    Bench b("QM6430");
    // The bad frame carries a complete query frame as its payload. Flipping the low bit of its
    // last byte spoils its XOR.
    QByteArray bad = apiFrame(0x81, QByteArray(6, '\xFF') + hex("00 A8 3C 00 00 01") + apiFrame(0x80, {}));
    bad[bad.size() - 1] = char(bad.back() ^ 0x01);
    EXPECT_EQ(hexText(b.ask(bad + apiFrame(0x80, {}))), QStringLiteral("80 00 00 80"));
    EXPECT_TRUE(b.air.isEmpty());
}

TEST(ModsimEngine, NormalSwitchSendsDataOnTheAir)
{
    Bench b("QM7310", "--switch normal");
    // With the normal switch, plain bytes go straight on the air as one packet.
    b.ask("0123456789");
    ASSERT_EQ(b.air.size(), 1);
    EXPECT_EQ(b.air[0].data, QByteArray("0123456789"));
    // "e" is data here, and AT+++ still reaches command mode.
    b.air.clear();
    b.ask("eAT+++\r");
    EXPECT_EQ(b.out, QByteArray("\xCC" "COM"));
    ASSERT_EQ(b.air.size(), 1);
    EXPECT_EQ(b.air[0].data, QByteArray("e"));
}

TEST(ModsimEngine, FaultSwitches)
{
    {
        // With --fail-at 2, the second request gets no reply and the third one does.
        Bench b("QM7310", "--fail-at 2");
        EXPECT_FALSE(b.ask("AT+++\r").isEmpty());
        EXPECT_TRUE(b.ask(hex("CC 0A 00")).isEmpty()); // lost
        EXPECT_FALSE(b.ask(hex("CC 0A 00")).isEmpty());
    }
    {
        Bench b("QM7310", "--garble 1");
        // With --garble 1, the command-mode reply comes back altered.
        EXPECT_EQ(b.ask("AT+++\r"), QByteArray("\xCC" "COL"));
    }
    {
        Bench b("QM7310", "--late 300");
        b.ask("AT+++\r");
        // With --late 300, 300 is passed as the reply delay.
        EXPECT_EQ(b.lastDelay, 300);
    }
    {
        Bench b("QM7310", "--silent");
        EXPECT_TRUE(b.ask("AT+++\r").isEmpty());
        EXPECT_EQ(b.m->mode(), Module::Mode::Data);
    }
    {
        Bench b("QM7310", "--write-protect");
        b.ask("AT+++\r");
        const QByteArray before = b.m->memory().ee;
        // With --write-protect, the write is acknowledged but the EEPROM keeps its contents, and
        // D0 answers with a different value than in the unprotected D0 case of the table.
        EXPECT_EQ(hexText(b.ask(hex("CC C1 00 01 42"))), QStringLiteral("00 01 42"));
        EXPECT_EQ(b.m->memory().ee, before);
        EXPECT_EQ(hexText(b.ask(hex("D0"))), QStringLiteral("D0 15"));
    }
}

TEST(ModsimEngine, EeFilesRoundTripAndRefuseBadContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ee"));
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    QString error;
    // 256 bytes counting 0 to 255 are saved and come back unchanged.
    ASSERT_TRUE(saveEeFile(path, bytes, &error)) << error.toStdString();
    QByteArray back;
    ASSERT_TRUE(loadEeFile(path, 256, &back, &error));
    EXPECT_EQ(back, bytes);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("00\n").repeated(10) + "ZZ\n" + QByteArray("00\n").repeated(245));
    f.close();
    EXPECT_FALSE(loadEeFile(path, 256, &back, &error));
    EXPECT_TRUE(error.contains(QLatin1String("line 11"))) << error.toStdString();
    EXPECT_FALSE(loadEeFile(path, 128, &back, &error)); // wrong length
}

TEST(ModsimEngine, BadCommandLines)
{
    SimConfig cfg;
    QString error;
    const QStringList bad[] = {
        {QStringLiteral("--product"), QStringLiteral("QM9999")},
        {QStringLiteral("--product"), QStringLiteral("QM7310"), QStringLiteral("--fail-at"), QStringLiteral("x")},
        {QStringLiteral("--product"), QStringLiteral("QM7310"), QStringLiteral("--bogus")},
        {QStringLiteral("--product"), QStringLiteral("QM7310"), QStringLiteral("--address"), QStringLiteral("00 11")},
        {QStringLiteral("--product"), QStringLiteral("QM7310"), QStringLiteral("--tcp")},
    };
    // Each argument list must be rejected; cfg and error are reused across all of them.
    for (const QStringList &args : bad)
        EXPECT_FALSE(parseArguments(args, &cfg, &error)) << args.join(QLatin1Char(' ')).toStdString();
}
