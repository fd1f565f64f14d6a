// An image decoded into a page: the decode sets the controls one after the
// other in its own order, each change runs its rule, and the addressing
// group ends with the colours of the last handler that wrote it.
#include "pagefixture.h"

#include "params/codecdecode.h"
#include "shell/products.h"

#include <QSpinBox>

#include <gtest/gtest.h>

namespace veltrio {
namespace {

using test::RulesPage;
using Family = ConfigurePage::Family;

constexpr RuleColour N = RuleColour::Normal;
constexpr RuleColour G = RuleColour::Grey;
constexpr RuleColour R = RuleColour::Red;

/// Sets the page's controls as the decode's steps say, in their order.
void carryOut(QWidget *page, const QList<codec::Step> &steps)
{
    for (const codec::Step &s : steps) {
        QWidget *w = nullptr;
        switch (s.kind) {
        case codec::Step::Check:
        case codec::Step::List:
        case codec::Step::UpDown:
        case codec::Step::Text:
            w = page->findChild<QWidget *>(s.control);
            ASSERT_NE(w, nullptr) << s.control.toStdString();
            break;
        default:
            continue; // captions, messages and flags play no part in the colours
        }
        if (auto *check = qobject_cast<QCheckBox *>(w))
            check->setChecked(s.number == 1);
        else if (auto *upDown = qobject_cast<QSpinBox *>(w))
            upDown->setValue(s.number);
        else if (auto *list = qobject_cast<QComboBox *>(w); list && s.kind == codec::Step::List)
            list->setCurrentIndex(s.number);
        else if (list)
            list->setEditText(s.text);
        else if (auto *box = qobject_cast<QLineEdit *>(w))
            box->setText(s.text);
    }
}

void decodeInto(RulesPage &p, const EepromImage &image)
{
    const codec::DecodeResult r = codec::decodeGuiView(p.shared.productIndex, image, p.table, codec::Formats());
    ASSERT_TRUE(r.complete);
    carryOut(p.page.get(), r.steps);
}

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

void expectPageBAddressing(const RulesPage &b, RuleColour autoDest, RuleColour broadcast, RuleColour destination,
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
    RulesPage b(Family::B, QM7310);
    // Acknowledge, Server, both flags: the destination's handler (Broadcast
    // first) has the last word over the Auto Destination click before it.
    decodeInto(b, pageBImage(true, 0, true, true, kOne));
    expectPageBAddressing(b, R, N, G, N, G);

}

TEST(DecodeColours, PageBColoursFollowWhatRanBefore)
{
    // Stream, Server, both flags. On a fresh page the destination's text
    // changes last and applies S7: Auto Destination red, Broadcast normal.
    const EepromImage server = pageBImage(false, 0, true, true, kOne);
    RulesPage fresh(Family::B, QM7310);
    decodeInto(fresh, server);
    expectPageBAddressing(fresh, R, N, G, G, G);

    // After a Client image with the same flags and destination only the
    // function list changes, and in Stream mode it writes only the retry
    // rows: the S8 colours of the Client image stay.
    RulesPage again(Family::B, QM7310);
    decodeInto(again, pageBImage(false, 1, true, true, kOne));
    expectPageBAddressing(again, N, R, G, G, G);
    decodeInto(again, server);
    expectPageBAddressing(again, N, R, G, G, G);
}

TEST(DecodeColours, PageBStreamBroadcastDestination)
{
    RulesPage b(Family::B, QM8110);
    decodeInto(b, pageBImage(false, 1, false, false, kAll));
    expectPageBAddressing(b, R, R, R, G, G); // S1
    b.expectShown({"FullDuplex_Check"}, G);
}

TEST(DecodeColours, PageBQM6410VariantThenDestination)
{
    RulesPage b(Family::B, QM6410);
    // Acknowledge, Server, Auto Destination ticked, broadcast destination:
    // the RF mode click applies A1 of the QM6410 variant (Auto Destination
    // grey), the destination's handler then A6.
    decodeInto(b, pageBImage(true, 0, true, false, kAll));
    expectPageBAddressing(b, R, R, R, G, G);
    // Sub Hop Adjust (row 36h, 0 in the image) is not D0h in Acknowledge mode.
    b.expectRow(kPageBSubHopAdjustRow, R);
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

void expectQM6430Addressing(const RulesPage &a, RuleColour autoDest, RuleColour broadcast, RuleColour retries,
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
    RulesPage a(Family::A, QM6430);
    decodeInto(a, qm6430Image(0, 0, true, false, false, kOne));
    expectQM6430Addressing(a, R, N, N, G, N, G); // case 4
    a.expectRow(kQM6430PacketLengthRow, N);
    a.expectShown({"Label43_561"}, N);

    decodeInto(a, qm6430Image(0, 0, true, false, true, kAll));
    expectQM6430Addressing(a, R, N, G, N, N, R); // case 3, API Timeout ticked
}

TEST(DecodeColours, QM6430ApiMode)
{
    RulesPage a(Family::A, QM6430);
    decodeInto(a, qm6430Image(2, 1, false, true, true, kOne));
    expectQM6430Addressing(a, G, R, N, N, G, N);
    a.expectRow(kQM6430InterfaceTimeoutRow, N);
}

} // namespace
} // namespace veltrio
