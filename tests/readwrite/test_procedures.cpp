// The read and write procedures of every family against the module
// simulator in this process: what is read, what is written, the bytes on
// the wire, and how each failure is named.
#include "simlink.h"

#include "base/eepromimage.h"
#include "base/products.h"
#include "radio/familyread.h"
#include "radio/familywrite.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::SimLink;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

const QByteArray kSecondAddress = bytes({0x00, 0xA8, 0x3C, 0x0F, 0x0F, 0x0F});

/// The program's side of one procedure: shared state, an exchange on the
/// simulated link, and the job with what it reports.
struct Rig
{
    Rig(const QString &args, int product, bool at) : link(args), t(&link, &state, 300)
    {
        state.productIndex = product;
        job.transaction = &t;
        job.options.atMode = at;
        job.remoteAddress = kSecondAddress;
        job.activity = [this](const QString &text) { activity << text; };
        job.archive = [this](const EepromImage &image, const QString &comment, bool onlyIfNew) {
            archived << comment;
            archivedImage = image;
            archivedOnlyIfNew = onlyIfNew;
        };
    }

    /// An image with a recognisable content the module does not hold.
    static EepromImage sentinel()
    {
        EepromImage image;
        for (int a = 0; a < EepromImage::kSize; ++a)
            image.setByte(a, quint8(0xEE ^ a));
        image.setHasImage(true);
        return image;
    }

    SharedState state;
    SimLink link;
    RadioTransaction t;
    RadioJob job;
    QStringList activity;
    QStringList archived;
    EepromImage archivedImage;
    bool archivedOnlyIfNew = false;
};

QString name(int product)
{
    return QString::fromLatin1(productInfo(product)->listText);
}

} // namespace

TEST(FamilyRead, EveryAreaOfEveryFamilyIsReadWhole)
{
    enum Source { Ee, Static1, Static2, Extra };
    struct Case
    {
        int product;
        bool at;
        ReadProcedure procedure;
        Source source;
        int module; // whose memory: 0 local, 1 remote
    };
    const Case cases[] = {
        {QM7310, true, ReadProcedure::QM7310, Ee, 0},
        {QM7310, false, ReadProcedure::QM7310, Ee, 0},
        {QM6410, true, ReadProcedure::QM7310, Ee, 0},
        {QM6410, false, ReadProcedure::QM7310, Ee, 0},
        {QM8150, false, ReadProcedure::QM7310, Ee, 0},
        {QM7380, true, ReadProcedure::QM7380, Ee, 0},
        {QM7380, false, ReadProcedure::QM7380, Ee, 0},
        {QM8110, false, ReadProcedure::QM7380, Ee, 0},
        {QM8110, true, ReadProcedure::ExtraQM8110, Extra, 0},
        {QM8110, false, ReadProcedure::ExtraQM8110, Extra, 0},
        {QM7310, true, ReadProcedure::Static1, Static1, 0},
        {QM7310, false, ReadProcedure::Static2, Static2, 0},
        {QM8110, false, ReadProcedure::Static1, Static1, 0},
        {QM7380, true, ReadProcedure::Static2, Static2, 0},
        {QM6430, true, ReadProcedure::QM6430, Ee, 0},
        {QM6430, false, ReadProcedure::QM6430, Ee, 0},
        {QM6490, false, ReadProcedure::QM6490, Ee, 0},
        {QM5910, true, ReadProcedure::QM6490, Ee, 0},
        {QM7380, true, ReadProcedure::Remote, Ee, 1},
        {QM7380, false, ReadProcedure::Remote, Ee, 1},
        {QM7380, false, ReadProcedure::Static1Remote, Static1, 1},
        {QM7380, true, ReadProcedure::Static2Remote, Static2, 1},
    };
    for (const Case &c : cases) {
        Rig rig(QStringLiteral("--product %1 --second-module").arg(c.product), c.product, c.at);
        EepromImage image = Rig::sentinel();
        ASSERT_TRUE(readEeprom(rig.job, c.procedure, &image, false, false))
            << name(c.product).toStdString() << " " << int(c.procedure) << " at " << c.at;
        const modsim::ModuleMemory &m = rig.link.memory(c.module);
        QByteArray expected;
        MemoryArea area = MemoryArea::EE;
        switch (c.source) {
        case Ee: expected = m.ee; break;
        case Static1: expected = m.static1; area = MemoryArea::Static1; break;
        case Static2: expected = m.static2; area = MemoryArea::Static2; break;
        case Extra: expected = m.extra + QByteArray(128, '\xFF'); area = MemoryArea::Extra; break;
        }
        EXPECT_EQ(image.bytes().toHex(' '), expected.toHex(' ')) << name(c.product).toStdString();
        EXPECT_EQ(image.area(), area);
        EXPECT_TRUE(image.hasImage());
        EXPECT_EQ(rig.state.radioStatus, RadioStatusCode::Success);
        // The module is left as it was found: not in command or configuration mode.
        EXPECT_EQ(rig.link.module().mode(), modsim::Module::Mode::Data) << name(c.product).toStdString();
        EXPECT_EQ(rig.activity, (QStringList{QStringLiteral("Attempting to read EEPROM"),
                                             QStringLiteral("Communications idle")}));
        EXPECT_TRUE(rig.archived.isEmpty()); // Auto Archive is off
    }
}

TEST(FamilyRead, EntryAndExitOnTheWire)
{
    {
        // QM7380 without AT mode: the four blocks go out at once.
        Rig rig(QStringLiteral("--product QM7380"), QM7380, false);
        EepromImage image;
        ASSERT_TRUE(readEeprom(rig.job, ReadProcedure::QM7380, &image, false, false));
        EXPECT_EQ(rig.link.sent, (QList<QByteArray>{bytes({0xCC, 0xC0, 0x00, 0x40}), bytes({0xCC, 0xC0, 0x40, 0x40}),
                                                    bytes({0xCC, 0xC0, 0x80, 0x40}), bytes({0xCC, 0xC0, 0xC0, 0x40})}));
    }
    {
        // QM7310 without AT mode: "e" first and "V" last, plain blocks between.
        Rig rig(QStringLiteral("--product QM7310"), QM7310, false);
        EepromImage image;
        ASSERT_TRUE(readEeprom(rig.job, ReadProcedure::QM7310, &image, false, false));
        ASSERT_EQ(rig.link.sent.size(), 6);
        EXPECT_EQ(rig.link.sent.first(), QByteArray("e"));
        EXPECT_EQ(rig.link.sent[1], bytes({0xC0, 0x00, 0x40}));
        EXPECT_EQ(rig.link.sent.last(), QByteArray("V"));
        EXPECT_FALSE(rig.link.rts[0].contains(false));
    }
    {
        // QM6490: configuration mode and byte reads, RTS held low throughout.
        Rig rig(QStringLiteral("--product QM6490"), QM6490, true);
        EepromImage image;
        ASSERT_TRUE(readEeprom(rig.job, ReadProcedure::QM6490, &image, false, false));
        EXPECT_EQ(rig.link.sent.size(), 258);
        EXPECT_EQ(rig.link.sent[0x11], bytes({0xC0, 0x10, 0x01}));
        EXPECT_FALSE(rig.link.rts[0].contains(true));
    }
    {
        // The verify read of a write: already in the mode, nothing entered or left.
        Rig rig(QStringLiteral("--product QM7310"), QM7310, true);
        rig.link.module().setMode(modsim::Module::Mode::Command);
        EepromImage image;
        image.setBytes(0, rig.link.memory().ee);
        EXPECT_TRUE(readEeprom(rig.job, ReadProcedure::QM7310, &image, true, true));
        EXPECT_EQ(rig.link.sent.size(), 4);
    }
}

TEST(FamilyRead, AUnitWithoutItsReplyFailsTheReadWithItsAddress)
{
    struct Case
    {
        const char *args;
        int product;
        bool at;
        ReadProcedure procedure;
        const char *detail;
    };
    const Case cases[] = {
        // Exchange 3 is block 80h.
        {"--fail-at 3", QM7380, false, ReadProcedure::QM7380, "80"},
        // "AT+++" is exchange 1.
        {"--fail-at 4", QM7310, true, ReadProcedure::QM7310, "80"},
        {"--fail-at 18", QM6490, false, ReadProcedure::QM6490, "10"},
        {"--fail-at 2", QM8110, true, ReadProcedure::ExtraQM8110, "0"},
        {"--fail-at 1", QM7310, false, ReadProcedure::Static1, "0"},
        // A frame whose XOR is wrong is no reply.
        {"--garble 1", QM6430, false, ReadProcedure::QM6430, "0"},
        {"--silent", QM6430, false, ReadProcedure::QM6430, "0"},
        // Register 0Ah goes unanswered three times.
        {"--fail-at 12-14", QM6430, true, ReadProcedure::QM6430, "A"},
        // The far module loses block 40h; one attempt is all there is.
        {"--second-fail-at 2", QM7380, false, ReadProcedure::Remote, "40"},
    };
    for (const Case &c : cases) {
        Rig rig(QStringLiteral("--product %1 --second-module %2").arg(c.product).arg(QLatin1String(c.args)),
                c.product, c.at);
        rig.job.options.attempts = 1;
        rig.job.options.autoArchive = true;
        EepromImage image = Rig::sentinel();
        EXPECT_FALSE(readEeprom(rig.job, c.procedure, &image, false, false)) << c.args;
        EXPECT_EQ(rig.state.radioStatus, RadioStatusCode::ReadFailed) << c.args;
        EXPECT_EQ(rig.state.radioStatusDetail, QString::fromLatin1(c.detail)) << c.args;
        // Nothing half read is kept, nothing archived.
        EXPECT_TRUE(image == Rig::sentinel()) << c.args;
        EXPECT_TRUE(rig.archived.isEmpty()) << c.args;
        EXPECT_EQ(rig.activity.last(), QStringLiteral("Communications idle"));
        // The mode is left after a failed unit too.
        EXPECT_EQ(rig.link.module().mode(), modsim::Module::Mode::Data) << c.args;
    }
}

TEST(FamilyRead, RegisterReadsTryAnAddressAgainAndKeepNoStaleByte)
{
    // Exchange 1 is "AT+++", exchange n + 2 the first try of register n.
    // Registers 03h, 04h and 05h each lose their first reply (a garbled CR,
    // no reply, a garbled CR); each second try answers.
    Rig rig(QStringLiteral("--product QM6430 --garble 5,9 --fail-at 7"), QM6430, true);
    EepromImage image = Rig::sentinel();
    ASSERT_TRUE(readEeprom(rig.job, ReadProcedure::QM6430, &image, false, false));
    EXPECT_EQ(image.bytes(), rig.link.memory().ee);
    EXPECT_EQ(rig.link.sent.count(QByteArray("ATW04?\r")), 2);
    EXPECT_EQ(rig.link.sent.last(), QByteArray("ATO\r"));
}

TEST(FamilyRead, AReplyThatComesAfterItsRetryIsNotTakenForTheNextRegister)
{
    // Register 03h (exchange 5) answers 400 ms late, after the 300 ms
    // deadline: the retry takes that late reply, and the retry's own reply
    // then arrives while register 04h is being asked. It must not be stored
    // as register 04h.
    Rig rig(QStringLiteral("--product QM6430 --slow 9600 --late 400 --late-at 5"), QM6430, true);
    QByteArray ee = rig.link.memory().ee;
    for (int a = 0; a < EepromImage::kSize; ++a)
        ee[a] = char(a); // every register tells its own address
    rig.link.memory().ee = ee;
    EepromImage image = Rig::sentinel();
    ASSERT_TRUE(readEeprom(rig.job, ReadProcedure::QM6430, &image, false, false));
    EXPECT_EQ(image.bytes(), ee);
    EXPECT_GE(rig.link.sent.count(QByteArray("ATW03?\r")), 2);
}

TEST(FamilyRead, VerifyComparesEveryByteAndLeavesTheImage)
{
    Rig rig(QStringLiteral("--product QM8110"), QM8110, false);
    EepromImage image;
    image.setBytes(0, rig.link.memory().ee);
    image.setByte(0x05, quint8(image.byte(0x05) ^ 0x10));
    image.setByte(0x1A, quint8(image.byte(0x1A) ^ 0x01));
    image.setByte(0xFF, quint8(image.byte(0xFF) ^ 0x80));
    const EepromImage before = image;
    EXPECT_FALSE(readEeprom(rig.job, ReadProcedure::QM7380, &image, true, true));
    EXPECT_EQ(rig.state.radioStatus, RadioStatusCode::EepromCorrupt);
    EXPECT_EQ(rig.state.radioStatusDetail, QStringLiteral("5, 1A, FF"));
    EXPECT_TRUE(image == before);

    // The Extra verify compares its 128 bytes and leaves the upper half alone.
    Rig extra(QStringLiteral("--product QM8110"), QM8110, false);
    EepromImage written = Rig::sentinel();
    written.setBytes(0, extra.link.memory().extra);
    const EepromImage writtenBefore = written;
    EXPECT_TRUE(readEeprom(extra.job, ReadProcedure::ExtraQM8110, &written, true, true));
    EXPECT_TRUE(written == writtenBefore);
}

TEST(FamilyRead, AGoodReadArchivesTheFirstImageOfItsFamiliesOnly)
{
    struct Case
    {
        int product;
        ReadProcedure procedure;
        bool archives;
    };
    for (const Case &c : {Case{QM7310, ReadProcedure::QM7310, true}, Case{QM7380, ReadProcedure::QM7380, true},
                          Case{QM6430, ReadProcedure::QM6430, true}, Case{QM6490, ReadProcedure::QM6490, true},
                          Case{QM8110, ReadProcedure::ExtraQM8110, false}, Case{QM7310, ReadProcedure::Static1, false},
                          Case{QM7380, ReadProcedure::Remote, false}}) {
        Rig rig(QStringLiteral("--product %1 --second-module").arg(c.product), c.product, false);
        rig.job.options.autoArchive = true;
        EepromImage image;
        ASSERT_TRUE(readEeprom(rig.job, c.procedure, &image, false, false));
        EXPECT_EQ(rig.archived, c.archives ? QStringList{QStringLiteral("Default")} : QStringList()) << c.product;
        if (c.archives) {
            EXPECT_TRUE(rig.archivedOnlyIfNew);
            EXPECT_EQ(rig.archivedImage.bytes(), image.bytes());
        }
    }
}

TEST(FamilyWrite, EveryFamilyWritesAndVerifiesItsArea)
{
    struct Case
    {
        int product;
        bool at;
        WriteProcedure procedure;
        int module;
        bool extra;
        QList<QByteArray> closing; // the last requests, in order
    };
    const QByteArray prefix = bytes({0xCC, 0xCC, 0x0F, 0x0F, 0x0F});
    const Case cases[] = {
        {QM7310, true, WriteProcedure::QM7310, 0, false, {bytes({0xCC, 0xFF})}},
        {QM7310, false, WriteProcedure::QM7310, 0, false, {QByteArray("V"), bytes({0xCC, 0xFF})}},
        {QM8150, false, WriteProcedure::QM7310, 0, false, {QByteArray("V"), bytes({0xCC, 0xFF})}},
        {QM7380, true, WriteProcedure::QM7380, 0, false, {bytes({0xCC, 0xFF})}},
        {QM7380, false, WriteProcedure::QM7380, 0, false, {bytes({0xCC, 0xFF})}},
        {QM8110, false, WriteProcedure::QM7380, 0, false, {bytes({0xCC, 0xFF})}},
        {QM8110, true, WriteProcedure::ExtraQM8110, 0, true, {bytes({0xCC, 0xFF})}},
        {QM8110, false, WriteProcedure::ExtraQM8110, 0, true, {bytes({0xCC, 0xFF})}},
        {QM6410, true, WriteProcedure::QM6410, 0, false, {bytes({0xCC, 0xFF})}},
        {QM6410, false, WriteProcedure::QM6410, 0, false, {QByteArray("V")}},
        {QM6490, false, WriteProcedure::QM6490, 0, false, {QByteArray("V")}},
        {QM5910, true, WriteProcedure::QM6490, 0, false, {QByteArray("V")}},
        {QM6430, true, WriteProcedure::QM6430, 0, false, {QByteArray("ATZ\r")}},
        {QM6430, false, WriteProcedure::QM6430, 0, false, {bytes({0xAA, 0x00, 0x00, 0xAA})}},
        {QM7380, true, WriteProcedure::Remote, 1, false, {prefix + bytes({0xCC, 0xFF}), QByteArray("\xCC" "ATO\r")}},
        {QM7380, false, WriteProcedure::Remote, 1, false, {prefix + bytes({0xCC, 0xFF}), QByteArray("\xCC" "ATO\r")}},
    };
    for (const Case &c : cases) {
        Rig rig(QStringLiteral("--product %1 --second-module").arg(c.product), c.product, c.at);
        rig.job.options.delayMs = 0;
        const QByteArray before = c.extra ? rig.link.memory(c.module).extra : rig.link.memory(c.module).ee;
        const QByteArray otherBefore = rig.link.memory(1 - c.module).ee;
        EepromImage image;
        image.setBytes(0, before);
        image.setHasImage(true);
        for (int a : {0x00, 0x3F, 0x40, 0x7F, 0x80, 0xC1, 0xFF})
            image.setByte(a, quint8(~image.byte(a)));
        const QByteArray sent = image.bytes(0, c.extra ? 128 : 256);

        EXPECT_TRUE(writeEeprom(rig.job, c.procedure, image)) << name(c.product).toStdString() << " at " << c.at;
        EXPECT_EQ(rig.state.radioStatus, RadioStatusCode::Success) << name(c.product).toStdString();
        const QByteArray after = c.extra ? rig.link.memory(c.module).extra : rig.link.memory(c.module).ee;
        EXPECT_EQ(after.toHex(' '), sent.toHex(' ')) << name(c.product).toStdString() << " at " << c.at;
        if (!c.extra)
            EXPECT_EQ(rig.link.memory(1 - c.module).ee, otherBefore) << "the other module is untouched";
        const QList<QByteArray> last = rig.link.sent.mid(rig.link.sent.size() - c.closing.size());
        EXPECT_EQ(last, c.closing) << name(c.product).toStdString() << " at " << c.at;
        EXPECT_EQ(rig.activity.first(), QStringLiteral("Attempting to write EEPROM"));
        EXPECT_EQ(rig.activity.last(), QStringLiteral("Communications idle"));
        EXPECT_TRUE(rig.activity.contains(QStringLiteral("Attempting to read EEPROM"))) << "the verify read";
    }
}

TEST(FamilyWrite, MessagesOnTheWire)
{
    {
        // QM6430 AT registers: two upper-case hex digits each.
        Rig rig(QStringLiteral("--product QM6430"), QM6430, true);
        EepromImage image;
        image.setBytes(0, rig.link.memory().ee);
        image.setByte(0x0B, 15);
        image.setByte(0x10, 255);
        image.setByte(0x11, 0);
        ASSERT_TRUE(writeEeprom(rig.job, WriteProcedure::QM6430, image));
        EXPECT_TRUE(rig.link.sent.contains(QByteArray("ATW0B=0F\r")));
        EXPECT_TRUE(rig.link.sent.contains(QByteArray("ATW10=FF\r")));
        EXPECT_TRUE(rig.link.sent.contains(QByteArray("ATW11=00\r")));
    }
    {
        // Remote blocks carry the address's last three bytes.
        Rig rig(QStringLiteral("--product QM7380 --second-module --second-address 00A83C123456"), QM7380,
                false);
        rig.job.remoteAddress = bytes({0x00, 0xA8, 0x3C, 0x12, 0x34, 0x56});
        rig.job.options.delayMs = 0;
        EepromImage image;
        image.setBytes(0, rig.link.memory(1).ee);
        ASSERT_TRUE(writeEeprom(rig.job, WriteProcedure::Remote, image)) << rig.state.radioStatusDetail.toStdString();
        for (const QByteArray &r : std::as_const(rig.link.sent)) {
            if (r.startsWith('\xCC') && r.size() > 5 && r[1] == '\xCC')
                EXPECT_EQ(r.left(5), bytes({0xCC, 0xCC, 0x12, 0x34, 0x56}));
        }
    }
}

TEST(FamilyWrite, AProductChosenMeanwhileChangesNothingOfTheRunningWrite)
{
    // A QM7310 written in AT mode; its verify fails (the module keeps its
    // bytes). While the blocks go out, the QM6490 is chosen: every request
    // still goes with RTS high and the module is still taken out of command
    // mode, as the operation fixed its product when it started.
    Rig rig(QStringLiteral("--product QM7310 --write-protect"), QM7310, true);
    rig.t.setProduct(QM7310);
    rig.link.onSend = [&](const QByteArray &request) {
        if (request.size() > 3 && quint8(request[1]) == 0xC1)
            rig.state.productIndex = QM6490;
    };
    EepromImage image;
    image.setBytes(0, rig.link.memory().ee);
    image.setHasImage(true);
    image.setByte(0x41, quint8(~image.byte(0x41)));
    EXPECT_FALSE(writeEeprom(rig.job, WriteProcedure::QM7310, image));
    EXPECT_EQ(rig.state.productIndex, QM6490);
    EXPECT_EQ(rig.state.radioStatus, RadioStatusCode::EepromCorrupt);
    EXPECT_FALSE(rig.link.rts[0].contains(false)) << "no request went with RTS low";
    EXPECT_EQ(rig.link.sent.last(), QByteArray("\xCC" "ATO\r")) << "command mode left";
}

TEST(FamilyWrite, FailuresStopTheWriteAndNameTheUnit)
{
    struct Case
    {
        const char *args;
        int product;
        bool at;
        WriteProcedure procedure;
        RadioStatusCode code;
        const char *detail;
        int requests; // sent in all
    };
    const Case cases[] = {
        // Block 80h is lost: block C0h is not sent, no verify, nothing after.
        {"--fail-at 3", QM7380, false, WriteProcedure::QM7380, RadioStatusCode::WriteFailed, "80", 3},
        // In AT mode the command mode is left after the failure.
        {"--fail-at 4", QM7380, true, WriteProcedure::QM7380, RadioStatusCode::WriteFailed, "80", 5},
        // A garbled acknowledgement is no acknowledgement.
        {"--garble 2", QM7310, false, WriteProcedure::QM7310, RadioStatusCode::WriteFailed, "0", 3},
        {"--silent", QM8110, false, WriteProcedure::ExtraQM8110, RadioStatusCode::WriteFailed, "0", 1},
        {"--silent", QM6490, false, WriteProcedure::QM6490, RadioStatusCode::EnterCommandModeFailed, "", 1},
        {"--silent", QM6430, true, WriteProcedure::QM6430, RadioStatusCode::EnterCommandModeFailed, "", 2},
        // The write frame's reply carries another status: code 5, no verify, no reset.
        {"--write-protect", QM6430, false, WriteProcedure::QM6430, RadioStatusCode::WriteFailed, "0", 1},
        // Register 05h refused three times (exchange 1 is "AT+++").
        {"--fail-at 7-9", QM6430, true, WriteProcedure::QM6430, RadioStatusCode::WriteFailed, "5", 10},
    };
    for (const Case &c : cases) {
        Rig rig(QStringLiteral("--product %1 %2").arg(c.product).arg(QLatin1String(c.args)), c.product, c.at);
        EepromImage image;
        image.setBytes(0, rig.link.memory().ee);
        image.setByte(0x90, 0x12);
        const QByteArray before = rig.link.memory().ee;
        EXPECT_FALSE(writeEeprom(rig.job, c.procedure, image)) << c.args;
        EXPECT_EQ(rig.state.radioStatus, c.code) << c.args;
        EXPECT_EQ(rig.state.radioStatusDetail, QString::fromLatin1(c.detail)) << c.args;
        EXPECT_EQ(rig.link.sent.size(), c.requests) << c.args;
        if (c.product == QM6490)
            EXPECT_FALSE(rig.link.rts[0].contains(true));
        EXPECT_EQ(rig.activity.last(), QStringLiteral("Communications idle"));
    }
}

TEST(FamilyWrite, AWriteProtectedModuleFailsItsVerifyWithTheDifferingAddresses)
{
    Rig rig(QStringLiteral("--product QM8150 --write-protect"), QM8150, true);
    EepromImage image;
    image.setBytes(0, rig.link.memory().ee);
    image.setByte(0x05, quint8(image.byte(0x05) + 1));
    image.setByte(0x4C, quint8(image.byte(0x4C) + 1));
    image.setByte(0xC2, quint8(image.byte(0xC2) + 1));
    rig.job.options.autoArchive = true;
    EXPECT_FALSE(writeEeprom(rig.job, WriteProcedure::QM7310, image));
    EXPECT_EQ(rig.state.radioStatus, RadioStatusCode::EepromCorrupt);
    EXPECT_EQ(rig.state.radioStatusDetail, QStringLiteral("5, 4C, C2"));
    EXPECT_TRUE(rig.archived.isEmpty());
    // No reset after a failed verify: command mode is left instead.
    EXPECT_EQ(rig.link.sent.last(), QByteArray("\xCC" "ATO\r"));
}

TEST(FamilyWrite, RemoteBlocksAreTriedAgainAndThePauseLetsEventsRun)
{
    // The far module loses the first two tries of block 40h (its exchanges
    // 2 and 3); the third try is answered.
    Rig rig(QStringLiteral("--product QM7380 --second-module --second-fail-at 2-3"), QM7380, false);
    rig.job.options.attempts = 3;
    rig.job.options.delayMs = 20;
    EepromImage image;
    image.setBytes(0, rig.link.memory(1).ee);
    image.setByte(0x41, 0x99);

    // A timer due at once must fire while the blocks are written, not after.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    bool firedBeforeBlock80 = false;
    rig.link.onSend = [&](const QByteArray &r) {
        if (r.size() > 8 && r[6] == '\xC1' && r[7] == '\x80')
            firedBeforeBlock80 = fired;
    };
    ASSERT_TRUE(writeEeprom(rig.job, WriteProcedure::Remote, image)) << rig.state.radioStatusDetail.toStdString();
    EXPECT_TRUE(firedBeforeBlock80);
    EXPECT_EQ(quint8(rig.link.memory(1).ee[0x41]), 0x99);
    int block40 = 0;
    for (const QByteArray &r : std::as_const(rig.link.sent))
        block40 += r.size() > 8 && r[6] == '\xC1' && r[7] == '\x40' ? 1 : 0;
    EXPECT_EQ(block40, 3);

    // With one attempt the same loss fails the write at block 40h.
    Rig once(QStringLiteral("--product QM7380 --second-module --second-fail-at 2"), QM7380, false);
    once.job.options.attempts = 1;
    once.job.options.delayMs = 0;
    EXPECT_FALSE(writeEeprom(once.job, WriteProcedure::Remote, image));
    EXPECT_EQ(once.state.radioStatus, RadioStatusCode::WriteFailed);
    EXPECT_EQ(once.state.radioStatusDetail, QStringLiteral("40"));
}

TEST(FamilyRead, AbortEndsTheOperationAtItsNextExchange)
{
    Rig rig(QStringLiteral("--product QM6490"), QM6490, false);
    Flag abort;
    rig.job.abort = &abort;
    int sent = 0;
    rig.link.onSend = [&](const QByteArray &) {
        if (++sent == 10)
            abort.turnOn();
    };
    EepromImage image = Rig::sentinel();
    EXPECT_FALSE(readEeprom(rig.job, ReadProcedure::QM6490, &image, false, false));
    EXPECT_LT(sent, 20);
    EXPECT_TRUE(image == Rig::sentinel());
}

TEST(RadioRoute, OneRouteForReadRadioAndWriteRadio)
{
    struct Case
    {
        int product;
        int area;
        bool remote;
        ReadProcedure read;
        ReadShownAs shownAs;
        ReadProcedure preRead;
        WriteProcedure write;
    };
    using R = ReadProcedure;
    using W = WriteProcedure;
    using S = ReadShownAs;
    const Case cases[] = {
        {QM6430, 0, false, R::QM6430, S::GuiView, R::QM6430, W::QM6430},
        {QM6430, 2, true, R::QM6430, S::GuiView, R::QM6430, W::QM6430},
        {QM6490, 3, false, R::QM6490, S::GuiView, R::QM6490, W::QM6490},
        {QM5910, 1, true, R::QM6490, S::GuiView, R::QM6490, W::QM6490},
        {QM7310, 0, true, R::QM7310, S::GuiView, R::QM7310, W::QM7310},
        {QM8150, 0, false, R::QM7310, S::GuiView, R::QM7310, W::QM7310},
        {QM6410, 0, false, R::QM7310, S::GuiView, R::QM7310, W::QM6410},
        {QM6410, 1, false, R::Static1, S::EditorView, R::None, W::None},
        {QM7310, 2, true, R::Static2, S::EditorView, R::None, W::None},
        {QM6410, 3, false, R::None, S::Nothing, R::None, W::None},
        {QM7380, 0, false, R::QM7380, S::GuiView, R::QM7380, W::QM7380},
        {QM7380, 0, true, R::Remote, S::GuiView, R::Remote, W::Remote},
        {QM7380, 1, true, R::Static1Remote, S::EditorView, R::None, W::None},
        {QM7380, 2, false, R::Static2, S::EditorView, R::None, W::None},
        {QM7380, 3, true, R::None, S::Nothing, R::None, W::None},
        // The QM8110 reads and writes its own module whatever "Remote Rd/Wr" says.
        {QM8110, 0, true, R::QM7380, S::GuiView, R::QM7380, W::QM7380},
        {QM8110, 3, true, R::ExtraQM8110, S::EditorView, R::ExtraQM8110, W::ExtraQM8110},
        {QM8110, 1, false, R::Static1, S::EditorView, R::None, W::None},
        {NoProduct, 0, false, R::None, S::Nothing, R::None, W::None},
    };
    for (const Case &c : cases) {
        const RadioRoute r = radioRoute(c.product, c.area, c.remote);
        EXPECT_EQ(r.read, c.read) << c.product << "/" << c.area << "/" << c.remote;
        EXPECT_EQ(r.shownAs, c.shownAs) << c.product << "/" << c.area;
        EXPECT_EQ(r.preRead, c.preRead) << c.product << "/" << c.area;
        EXPECT_EQ(r.write, c.write) << c.product << "/" << c.area;
        // A read and a write with the same choices reach the same module.
        if (r.write != W::None)
            EXPECT_EQ(isRemote(r.preRead), r.remote);
    }
}

TEST(RadioRoute, RemoteAddressesAreSixHexPairs)
{
    EXPECT_EQ(parseRemoteAddress(QStringLiteral("00 A8 3C 12 34 5f")), bytes({0x00, 0xA8, 0x3C, 0x12, 0x34, 0x5F}));
    for (const char *bad : {"", "00 A8 3C 12 34", "00 A8 3C 12 34 56 78", "00 A8 3C 12 34 5G", "00A83C123456",
                            " 00 A8 3C 12 34 56", "00 A8 3C 12 34 56 ", "00 A8 3C 12 34 +5", "0 A8 3C 12 34 56"})
        EXPECT_FALSE(parseRemoteAddress(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(remotePrefix(bytes({0x00, 0xA8, 0x3C, 0x12, 0x34, 0x56})), bytes({0xCC, 0xCC, 0x12, 0x34, 0x56}));
}

TEST(FamilyWrite, TheVerifyComparesWithTheBytesSent)
{
    // The working image is changed while the blocks are written (a file
    // loaded, a view switched meanwhile): the module got what was sent, and
    // the verify must say so rather than report corruption.
    Rig rig(QStringLiteral("--product QM7380"), QM7380, false);
    EepromImage image;
    image.setBytes(0, rig.link.memory().ee);
    image.setByte(0x41, 0x5A);
    const QByteArray sent = image.bytes();
    const quint8 other = quint8(~image.byte(0x42));
    rig.link.onSend = [&](const QByteArray &) { image.setByte(0x42, other); };
    EXPECT_TRUE(writeEeprom(rig.job, WriteProcedure::QM7380, image)) << rig.state.radioStatusDetail.toStdString();
    EXPECT_EQ(rig.state.radioStatus, RadioStatusCode::Success);
    EXPECT_EQ(rig.link.memory().ee, sent);
}
