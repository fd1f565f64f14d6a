// An image decoded into a page: the decode sets the controls one after the
// other in its own order, each change runs its rule, and the addressing
// group ends with the colours of the last handler that wrote it.
#include "base/products.h"
#include "configure/colourrulesa.h"
#include "configure/colourrulesb.h"
#include "configure/ui/colourrulespainter.h"
#include "support/guiharness.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace veltrio {
namespace {

using Family = ConfigurePage::Family;

constexpr RuleColour N = RuleColour::Normal;
constexpr RuleColour G = RuleColour::Grey;
constexpr RuleColour R = RuleColour::Red;

/// The three Configure pages of the window with their rows, colour rules
/// and page codec, for one product.
struct DecodedPages
{
    explicit DecodedPages(int product) { h.choose(product); }

    /// What Read Radio and Load File do once the image is in.
    void decode(const EepromImage &image)
    {
        h.codec->decode(image);
        EXPECT_TRUE(h.codec->staleFields(productInfo(h.state.productIndex)->familyTab).isEmpty())
            << h.messages.texts.join(QLatin1Char('|')).toStdString();
    }

    ConfigurePage *page() const { return h.pageOf(h.state.productIndex); }

    void expectShown(std::initializer_list<const char *> names, RuleColour colour, const char *what = "") const
    {
        for (const char *n : names) {
            QWidget *w = page()->findChild<QWidget *>(QString::fromLatin1(n));
            ASSERT_NE(w, nullptr) << n;
            EXPECT_EQ(ColourPainter::shownColour(w), ColourPainter::colourOf(colour)) << n << " " << what;
        }
    }
    void expectRow(int index, RuleColour colour, const char *what = "") const
    {
        for (const QString &n : {colourwrites::rowLabel(index), colourwrites::rowBox(index),
                                 colourwrites::rowUnit(index)}) {
            QWidget *w = page()->findChild<QWidget *>(n);
            ASSERT_NE(w, nullptr) << n.toStdString();
            EXPECT_EQ(ColourPainter::shownColour(w), ColourPainter::colourOf(colour))
                << n.toStdString() << " " << what;
        }
    }

    test::CodecHarness h;
};

EepromImage pageBImage(bool acknowledge, int function, bool autoDest, bool broadcast, const QByteArray &dest)
{
    EepromImage image;
    image.setHasImage(true);
    image.setByte(0x41, quint8(function + 1));
    image.setByte(0x42, 0x30); // baud divisor
    image.setByte(0x45, quint8((acknowledge ? 0x04 : 0) | (broadcast ? 0x02 : 0)));
    image.setByte(0x56, autoDest ? 0x10 : 0);
    image.setBytes(0x70, dest);
    return image;
}

const QByteArray kOne = QByteArray::fromHex("001122334455");
const QByteArray kAll = QByteArray::fromHex("FFFFFFFFFFFF");

void expectPageBAddressing(const DecodedPages &b, RuleColour autoDest, RuleColour broadcast, RuleColour destination,
                           RuleColour attempts, RuleColour retries)
{
    b.expectShown({"AutoDest7310_Check"}, autoDest);
    b.expectShown({"VQBroadcast_Check"}, broadcast);
    b.expectShown({"Label18", "QM6410_Dest_Addr_Box", "Generic_TextBoxLabel_368"}, destination);
    b.expectRow(kPageBBroadcastAttemptsRow, attempts, "4Dh");
    b.expectRow(kPageBTransmitRetriesRow, retries, "4Ch");
}

TEST(DecodeColours, PageBDestinationDecidesLast)
{
    DecodedPages b(QM7310);
    // Acknowledge, Server, both flags: the destination's handler (Broadcast
    // first) has the last word over the Auto Destination click before it.
    b.decode(pageBImage(true, 0, true, true, kOne));
    expectPageBAddressing(b, R, N, G, N, G);

}

TEST(DecodeColours, PageBColoursFollowTheValuesShownNotThePageBefore)
{
    // Stream, Server, both flags. On a fresh page the destination's text
    // changes last and applies S7: Auto Destination red, Broadcast normal.
    const EepromImage server = pageBImage(false, 0, true, true, kOne);
    DecodedPages fresh(QM7310);
    fresh.decode(server);
    expectPageBAddressing(fresh, R, N, G, G, G);

    // After a Client image with the same flags and destination only the
    // function list changes, and in Stream mode its handler writes only the
    // retry rows; the rules then run once on what is shown, so the Server
    // image ends as it does on a fresh page, not with the Client's S8.
    DecodedPages again(QM7310);
    again.decode(pageBImage(false, 1, true, true, kOne));
    expectPageBAddressing(again, N, R, G, G, G);
    again.decode(server);
    expectPageBAddressing(again, R, N, G, G, G);
}

TEST(DecodeColours, InterfaceTimeoutIsJudgedAtTheRateTheDecodeShows)
{
    // The decode sets the Interface Timeout row before the baud register, so
    // while the row's rule ran the list still showed the page before.
    const struct
    {
        int product;
        const char *shownBefore;
        int divisor;
        int timeout;
        const char *shownAfter;
        RuleColour colour;
    } cases[] = {
        {QM7380, "1200", 0xE8, 8, "9600", N}, // 4 ms against about 2 ms
        {QM7310, "1200", 0xE8, 8, "9600", N},
        {QM8110, "9600", 0x40, 8, "1200", R}, // 4 ms against about 17 ms
        {QM7380, "9600", 0xE8, 4, "9600", R}, // 2 ms at 9600
    };
    for (const auto &c : cases) {
        DecodedPages b(c.product);
        auto *list = b.page()->findChild<QComboBox *>(QStringLiteral("VQ_Baud_Comb_Box_2"));
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(list->findText(QString::fromLatin1(c.shownBefore)));
        ASSERT_EQ(list->currentText(), QString::fromLatin1(c.shownBefore));
        EepromImage image = pageBImage(false, 0, false, false, kOne);
        image.setByte(0x42, quint8(c.divisor));
        image.setByte(0x58, quint8(c.timeout));
        b.decode(image);
        EXPECT_EQ(list->currentText(), QString::fromLatin1(c.shownAfter)) << c.product;
        b.expectRow(344, c.colour, c.shownBefore);
    }
}

TEST(DecodeColours, PageBStreamBroadcastDestination)
{
    DecodedPages b(QM8110);
    b.decode(pageBImage(false, 1, false, false, kAll));
    expectPageBAddressing(b, R, R, R, G, G); // S1
    b.expectShown({"FullDuplex_Check"}, G);
}

TEST(DecodeColours, PageBQM6410VariantThenDestination)
{
    DecodedPages b(QM6410);
    // Acknowledge, Server, Auto Destination ticked, broadcast destination:
    // the RF mode click applies A1 of the QM6410 variant (Auto Destination
    // grey), the destination's handler then A6.
    b.decode(pageBImage(true, 0, true, false, kAll));
    expectPageBAddressing(b, R, R, R, G, G);
    // Sub Hop Adjust (row 36h, 0 in the image) is not D0h in Acknowledge mode.
    b.expectRow(kPageBSubHopAdjustRow, R);
}

TEST(DecodeColours, QM7380DecodeRecoloursNothing)
{
    DecodedPages b(QM7380);
    const QColor untouched(1, 2, 3);
    const char *const names[] = {"AutoDest7310_Check", "VQBroadcast_Check", "QM6410_Dest_Addr_Box", "Label18",
                                 "SyncChannel_Check",  "ModemMode_Check",   "RS485Enable_Check",    "DESKey_Box"};
    for (const char *name : names) {
        QWidget *w = b.page()->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, untouched);
        w->setPalette(p);
    }
    EepromImage image = pageBImage(false, 0, true, true, kAll);
    image.setByte(0xC1, 0xFF); // every QM7380 feature bit
    image.setByte(0x7F, 0xE3);
    b.decode(image);
    for (const char *name : names)
        EXPECT_EQ(ColourPainter::shownColour(b.page()->findChild<QWidget *>(QString::fromLatin1(name))), untouched)
            << name;
}

TEST(DecodeColours, FeatureResetLeavesTheClearedColours)
{
    DecodedPages b(QM7310);
    b.decode(pageBImage(false, 0, false, false, kOne));
    b.h.codec->resetFeatureChecks();
    for (int row : {kPageBPacketSizeRow, kPageBCtsOnRow, kPageBCtsOffRow})
        b.expectRow(row, N, "auto configure cleared");
    b.expectShown({"DESKey_Label", "DESKey_Box", "Generic_TextBoxLabel_464"}, G);
    b.expectShown({"FullDuplex_Check"}, G); // Stream
    b.expectRow(kPageBSyncToChannelRow, G);
    b.expectShown({"RTSEnabled_Check"}, N);
}

EepromImage qm6430Image(int intMode, int function, bool autoDest, bool broadcast, bool apiTimeout,
                        const QByteArray &dest)
{
    EepromImage image;
    image.setHasImage(true);
    image.setByte(0x4A, quint8(intMode + 1));
    image.setByte(0x31, 0x03); // promiscuous
    image.setByte(0x33, quint8(function + 1));
    image.setByte(0x4B, broadcast ? 0x01 : 0);
    image.setByte(0x4C, apiTimeout ? 0x40 : 0);
    image.setByte(0x4F, autoDest ? 0x80 : 0);
    image.setByte(0x79, 0x80); // AT Command not ticked
    image.setBytes(0x50, dest);
    return image;
}

void expectQM6430Addressing(const DecodedPages &a, RuleColour autoDest, RuleColour broadcast, RuleColour retries,
                            RuleColour attempts, RuleColour destination, RuleColour apiTimeout)
{
    a.expectShown({"AutoDest_Check"}, autoDest);
    a.expectShown({"Broad_Check"}, broadcast);
    a.expectRow(kQM6430TransmitRetriesRow, retries, "2Fh");
    a.expectRow(kQM6430BroadcastAttemptsRow, attempts, "4Eh");
    a.expectShown({"Label43_592", "Generic_TextBoxLabel_592", "Dest_Addr_Box"}, destination);
    a.expectShown({"API_Timeout_Check"}, apiTimeout);
}

TEST(DecodeColours, QM6430AddressingAfterDecode)
{
    DecodedPages a(QM6430);
    a.decode(qm6430Image(0, 0, true, false, false, kOne));
    expectQM6430Addressing(a, R, N, N, G, N, G); // case 4
    a.expectRow(kQM6430PacketLengthRow, N);
    a.expectShown({"Label43_561"}, N);

    a.decode(qm6430Image(0, 0, true, false, true, kAll));
    expectQM6430Addressing(a, R, N, G, N, N, R); // case 3, API Timeout ticked
}

TEST(DecodeColours, QM6430ApiMode)
{
    DecodedPages a(QM6430);
    a.decode(qm6430Image(2, 1, false, true, true, kOne));
    expectQM6430Addressing(a, G, R, N, N, G, N);
    a.expectRow(kQM6430InterfaceTimeoutRow, N);
}

} // namespace
} // namespace veltrio
