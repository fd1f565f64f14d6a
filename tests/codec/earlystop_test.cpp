// A decode that stops early: what it did not reach stays out of the encode.
#include "codecfixtures.h"

#include "params/codecrules.h"
#include "params/codecstale.h"
#include "params/codectexts.h"
#include "params/codectiming.h"

using namespace veltrio;
using namespace veltrio::test;
using codec::Step;

namespace {

// ---- early stop --------------------------------------------------------------------

TEST(CodecEarlyStop, ADecodeThatStopsLeavesWhatItDidNotReachOutOfTheEncode)
{
    const ParamTable table = rowTableFor(QM6430);
    // The module shown before.
    const EepromImage before = pageAImage({{0x40, 0xFF}, {0x41, 0x10}, {0x4F, 0x10}, {0x50, 0xAA}, {0x34, 0x31}});
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, before, table, {}));
    // The new one has a date of birth that is not BCD.
    const EepromImage next = pageAImage({{0x40, 0xFF}, {0x41, 0xE2}, {0xF4, 0x1A}, {0x50, 0x01}, {0x34, 0x32}, {0x2E, 5}});
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, next, table, {});
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(messagesOf(d).last(), kInvalidValuesMessage);
    view = viewAfter(d, view);
    const QSet<QString> unreached{QStringLiteral("Baud_Check"), QStringLiteral("Baud_UD"),
                                  QStringLiteral("Dest_Addr_Box"), QStringLiteral("Sys_ID_Box")};
    for (const QString &field : unreached)
        EXPECT_FALSE(d.reached.contains(field)) << field.toStdString();
    EXPECT_TRUE(d.reached.contains(QStringLiteral("Generic_TextBox_558")));

    codec::StaleFields stale;
    stale.record(QM6430, d, view, table, {}, next);
    const QStringList remembered = stale.fields();
    EXPECT_EQ(QSet<QString>(remembered.begin(), remembered.end()), unreached);
    QSet<QString> leaveOut = stale.leaveOut(QM6430, view, table, {});
    EXPECT_EQ(leaveOut, unreached);
    codec::EncodeResult out = codec::encodeGuiView(QM6430, view, table, {}, next, leaveOut);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.image.sameBytes(next)) << firstDifference(out.image, next);
    // Without the mend the values of the module before would be written.
    EXPECT_FALSE(codec::encodeGuiView(QM6430, view, table, {}, next).image.sameBytes(next));

    // A control the user changes afterwards is written again.
    view.texts.insert(QStringLiteral("Dest_Addr_Box"), QStringLiteral("01 02 03 04 05 06"));
    leaveOut = stale.leaveOut(QM6430, view, table, {});
    EXPECT_FALSE(leaveOut.contains(QStringLiteral("Dest_Addr_Box")));
    out = codec::encodeGuiView(QM6430, view, table, {}, next, leaveOut);
    EXPECT_EQ(out.image.bytes(0x50, 6), QByteArray("\1\2\3\4\5\6"));
    EXPECT_EQ(out.image.bytes(0x40, 2), next.bytes(0x40, 2));

    // A complete decode forgets them.
    const codec::DecodeResult full = codec::decodeGuiView(QM6430, before, table, {});
    stale.record(QM6430, full, viewAfter(full, view), table, {}, before);
    EXPECT_TRUE(stale.fields().isEmpty());
}

TEST(CodecEarlyStop, ShownInAnotherFormAStaleValueIsStillStale)
{
    const ParamTable table = rowTableFor(QM6430);
    codec::ViewState view;
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("41 42 00 00 00 00 00 00 "));
    const EepromImage image = pageAImage({{0xF4, 0xAA}});
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, image, table, {});
    view = viewAfter(d, view);
    codec::StaleFields stale;
    stale.record(QM6430, d, view, table, {}, image);
    codec::Formats chars;
    chars.sysId = SysIdForm::Characters;
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("AB"));
    EXPECT_TRUE(stale.leaveOut(QM6430, view, table, chars).contains(QStringLiteral("Sys_ID_Box")));
}

TEST(CodecEarlyStop, PageBStopsAtTheDivisorAndPutsThePageBaseBack)
{
    const ParamTable table = rowTableFor(QM7380);
    const EepromImage image = imageWith({{0x42, 0}, {0x5D, 7}});
    const codec::DecodeResult d = codec::decodeGuiView(QM7380, image, table, {});
    EXPECT_FALSE(d.complete);
    QList<int> bases;
    for (const Step &s : d.steps) {
        if (s.kind == Step::PageBase)
            bases.append(s.number);
    }
    EXPECT_EQ(bases, (QList<int>{1536, 256}));
    for (const char *field : {"VQ_Baud_UD_0", "Generic_TextBox_349", "QM6410_Dest_Addr_Box"})
        EXPECT_FALSE(d.reached.contains(QString::fromLatin1(field))) << field;
    // The extra rows were shown through their own controls.
    EXPECT_FALSE(stepsFor(d, QStringLiteral("Generic_TextBox_1615")).isEmpty());

    // With the divisor stale the timing rows are stored as shown, not fitted
    // to the rate of the module before.
    codec::ViewState view;
    view.texts.insert(QStringLiteral("VQ_Baud_Comb_Box_2"), QStringLiteral("9600"));
    view.texts.insert(QStringLiteral("VQ_BaudBox0"), QStringLiteral("250"));
    view = viewAfter(d, view);
    for (const RowSpec &rs : productRows(QM7380))
        view.texts.insert(QStringLiteral("Generic_TextBox_%1").arg(rs.controlIndex()), QStringLiteral("1"));
    codec::StaleFields stale;
    stale.record(QM7380, d, view, table, {}, image);
    const codec::EncodeResult out
        = codec::encodeGuiView(QM7380, view, table, {}, image, stale.leaveOut(QM7380, view, table, {}));
    ASSERT_TRUE(out.ok) << out.field.toStdString();
    EXPECT_EQ(out.image.byte(0x58), 1);
    EXPECT_EQ(out.image.byte(0x3F), 1);
    EXPECT_EQ(out.image.byte(0x42), 0);
    EXPECT_EQ(out.image.byte(0x5D), 7);
}

} // namespace

namespace {

// ---- a module's own out-of-range values -----------------------------------------

TEST(CodecOutOfRange, AModulesOwnValueOutsideItsRowIsKeptUntilTheUserChangesIt)
{
    const ParamTable table = rowTableFor(QM7310);
    EepromImage image = imageWith({{0x42, 1}});
    for (const RowSpec &rs : productRows(QM7310)) {
        if (rs.size == 2)
            image.setWord(rs.address, quint16(rs.min));
        else
            image.setByte(rs.address, quint8(rs.min));
    }
    image.setByte(0x46, 0x40); // Frequency Offset is 0..21 on this product
    const codec::DecodeResult d = codec::decodeGuiView(QM7310, image, table, {});
    codec::ViewState start;
    start.texts.insert(QStringLiteral("VQ_Baud_Comb_Box_2"), QStringLiteral("9600")); // the list's own text
    codec::ViewState view = viewAfter(d, start);
    const QString offset = QStringLiteral("Generic_TextBox_326");
    ASSERT_EQ(view.text(offset), QStringLiteral("40"));

    // Without the mend the page could not be stored at all.
    const codec::EncodeResult refused = codec::encodeGuiView(QM7310, view, table, {}, image);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.field, QStringLiteral("Frequency Offset"));

    codec::StaleFields stale;
    stale.record(QM7310, d, view, table, {}, image);
    EXPECT_EQ(stale.keptAsRead(), QStringList{offset});
    EXPECT_TRUE(stale.fields().isEmpty()); // the decode itself went through
    codec::EncodeResult out = codec::encodeGuiView(QM7310, view, table, {}, image, stale.leaveOut(QM7310, view, table, {}));
    ASSERT_TRUE(out.ok) << out.field.toStdString();
    EXPECT_EQ(out.image.byte(0x46), 0x40);

    // Corrected by the user it is stored; changed to another bad value it is refused again.
    view.texts.insert(offset, QStringLiteral("15"));
    out = codec::encodeGuiView(QM7310, view, table, {}, image, stale.leaveOut(QM7310, view, table, {}));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.image.byte(0x46), 0x15);
    view.texts.insert(offset, QStringLiteral("30"));
    out = codec::encodeGuiView(QM7310, view, table, {}, image, stale.leaveOut(QM7310, view, table, {}));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.field, QStringLiteral("Frequency Offset"));
}

TEST(CodecOutOfRange, AFunctionListLeftShowingTheModuleBeforeWritesNothingOfIt)
{
    const ParamTable table = rowTableFor(QM6430);
    // The module before was a server; the next one has no valid 33h.
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, pageAImage({{0x33, 1}}), table, {}));
    ASSERT_EQ(view.number(QStringLiteral("Function_Box"), -1), 0);
    const EepromImage next = pageAImage({{0x33, 0x07}});
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, next, table, {});
    ASSERT_TRUE(d.complete);
    view = viewAfter(d, view);
    EXPECT_EQ(view.number(QStringLiteral("Function_Box"), -1), 0); // the list still shows "Server"

    codec::StaleFields stale;
    stale.record(QM6430, d, view, table, {}, next);
    EXPECT_EQ(stale.keptAsRead(), QStringList{QStringLiteral("Function_Box")});
    codec::EncodeResult out
        = codec::encodeGuiView(QM6430, view, table, {}, next, stale.leaveOut(QM6430, view, table, {}));
    ASSERT_TRUE(out.ok) << out.field.toStdString();
    EXPECT_EQ(out.image.byte(0x33), 0x07); // the module's own byte, not the server of the one before

    // A choice of the user's is written.
    view.numbers.insert(QStringLiteral("Function_Box"), 1);
    out = codec::encodeGuiView(QM6430, view, table, {}, next, stale.leaveOut(QM6430, view, table, {}));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.image.byte(0x33), 2);
}

} // namespace
