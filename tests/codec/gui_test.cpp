// The page codecs on the real Configure pages: the order in which the
// decode sets the controls (and so runs their handlers), the messages, the
// early stop, the encode from the controls and the feature check reset.
#include "codecfixtures.h"
#include "support/guiharness.h"

#include <QAbstractItemView>
#include <QRandomGenerator>
#include <QTest>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// Converts each literal as Latin-1 and keeps order and duplicates, so a control order can be
// written inline and compared with what a ChangeRecorder saw.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out.append(QString::fromLatin1(n));
    return out;
}

/// A QM7310 image in which every control of page B gets a new value.
EepromImage qm7310Image()
{
    // Every listed byte is nonzero, so decoding onto a freshly chosen page changes each control.
    // Some traced below: 42h = FAh is the baud register 250, E0h..E3h = 03 15 20 05 read as BCD
    // give "3/15/2005", D0h = 11h and D6h = 77h frame the DES key "11 00 00 00 00 00 77", and 81h
    // = A8h is the second byte of the MAC.
    return imageWith({{0x56, 0x3F}, {0x45, 0xE6}, {0x6E, 0xE3}, {0x6F, 0xE3}, {0x7F, 0xE3}, {0xC0, 0xE3},
                      {0xC1, 0xE3}, {0x5A, 7}, {0x41, 1}, {0x3D, 2}, {0x36, 3}, {0x46, 4}, {0x63, 5}, {0x3F, 6},
                      {0xD0, 0x11}, {0xD6, 0x77}, {0x40, 8}, {0x5B, 9}, {0x5C, 10}, {0x58, 11}, {0x76, 12},
                      {0x4C, 13}, {0x4D, 14}, {0x42, 0xFA}, {0x5D, 15}, {0x70, 0x21}, {0x75, 0x26},
                      {0xE0, 0x03}, {0xE1, 0x15}, {0xE2, 0x20}, {0xE3, 0x05}, {0x80, 0x00}, {0x81, 0xA8}});
}

/// A QM6430 image in which every control of page A gets a new value.
EepromImage qm6430Image()
{
    // F4h..F7h = 12 31 19 99 give the date "12/31/1999", 7Bh/7Ch = 01 2C give the sleep time
    // "12C", 3Eh = 0Dh gives the end character "D", and 40h/41h = FF E2 give the baud value
    // 0xFFE2.
    EepromImage image = imageWith({{0x4A, 0xF9}, {0x4B, 0x01}, {0x4C, 0xFF}, {0x4F, 0xFA}, {0x79, 0x15},
                                   {0x31, 0x01}, {0x33, 0x01}, {0x45, 0x03}, {0x7B, 0x01}, {0x7C, 0x2C},
                                   {0x7F, 0x07}, {0x3E, 0x0D}, {0x40, 0xFF}, {0x41, 0xE2}, {0x4D, 3},
                                   {0x43, 0x01}, {0x44, 0x00}, {0x32, 4}, {0x2F, 5}, {0x2E, 6}, {0x4E, 7},
                                   {0xF4, 0x12}, {0xF5, 0x31}, {0xF6, 0x19}, {0xF7, 0x99}});
    // The six destination bytes at 50h, shown later as "01 02 03 04 05 06".
    image.setBytes(0x50, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    // The system ID is stored as text; page A shows it byte by byte in hex, "56 45 4C 54 52 49 4F
    // 31 ".
    image.setBytes(0x34, QByteArray("VELTRIO1", 8));
    image.setBytes(0x1D, QByteArray("FW 1.23 ", 8));
    // The MAC starts with a zero byte, so the label must keep leading zeros: "00 10 20 30 40 50 ".
    image.setBytes(0x28, QByteArray("\x00\x10\x20\x30\x40\x50", 6));
    return image;
}

/// A QM6490 image in which every control of page C gets a new value.
EepromImage qm6490Image()
{
    // E0h..E3h = 12 31 19 99 are the date of birth; the firmware bytes are left zero, so the
    // firmware label ends in eight NUL characters.
    return imageWith({{0x45, 0xEB}, {0x56, 0xC0}, {0xC2, 0xE3}, {0x47, 2}, {0x46, 0xFC}, {0x40, 3}, {0x5A, 4},
                      {0x4C, 5}, {0x59, 6}, {0x41, 6}, {0x42, 0x60}, {0x43, 0x00}, {0x53, 7}, {0xE0, 0x12},
                      {0xE1, 0x31}, {0xE2, 0x19}, {0xE3, 0x99}});
}

TEST(CodecGui, PageBDecodeSetsTheControlsInItsOrder)
{
    CodecHarness h;
    h.choose(QM7310);
    // In the order of the QM7310 steps, then the steps common to page B.
    const QStringList order = names({"Peer2Peer_Check", "DES_Check", "OneBeacon_Check", "ModemMode_Check",
                                     "Check_AutoChannel", "Generic_TextBox_346", "Box_VQ_Function",
                                     "Generic_TextBox_317", "SyncChannel_Check", "Generic_TextBox_310",
                                     "Generic_TextBox_326", "VQRFMode_Box", "VQFEC_Check", "RS485Enable_Check",
                                     "Generic_TextBox_355", "Generic_TextBox_319", "DESKey_Box",
                                     "ReceiveAPI_Check", "PacketFrame_Check", "VQBroadcast_Check",
                                     "AutoDest7310_Check", "RTSEnabled_Check", "FullDuplex_Check",
                                     "AutoConfig_Check", "Generic_TextBox_320", "Generic_TextBox_347",
                                     "Generic_TextBox_348", "Generic_TextBox_344", "Generic_TextBox_374",
                                     "Generic_TextBox_332", "Generic_TextBox_333", "VQ_Baud_UD_0",
                                     "Generic_TextBox_349", "QM6410_Dest_Addr_Box"});
    // Watches page B (pages[1]) from before the decode; the recorder's of() returns the changes of
    // the named controls in the order they happened.
    ChangeRecorder recorder(h.pages[1]);
    h.codec->decodeGuiViewBC(qm7310Image());
    EXPECT_EQ(recorder.of(order), order);
    EXPECT_TRUE(h.messages.texts.isEmpty()) << h.messages.texts.join(QLatin1Char('|')).toStdString();
    // Built from E0h..E3h = 03 15 20 05, each BCD byte read as a decimal number, leading zero of
    // the month dropped.
    EXPECT_EQ(h.text("Label_VQ_MAC_3"), QStringLiteral("D.O.B.:  3/15/2005"));
    EXPECT_EQ(h.text("Label_VQ_MAC_0"), QStringLiteral("&MAC Address:  00 A8 00 00 00 00 "));
    EXPECT_EQ(h.text("DESKey_Box"), QStringLiteral("11 00 00 00 00 00 77"));
    // 42h = FAh = 250, shown in decimal.
    EXPECT_EQ(h.text("VQ_BaudBox0"), QStringLiteral("250"));
    // The baud handler shows the rate of the decoded register (14.7456 MHz
    // / ((256 - 250) x 64) = 38400).
    EXPECT_EQ(h.text("VQ_Baud_Comb_Box_2"), QStringLiteral("38400"));

    // Decoded again, only the lists raise their handlers (a list's click
    // runs for the item it already shows); unchanged values raise none.
    recorder.clear();
    // The same image again: the text and check controls already hold these values and so raise no
    // change.
    h.codec->decodeGuiViewBC(qm7310Image());
    EXPECT_EQ(recorder.of(order), names({"Box_VQ_Function", "VQRFMode_Box"}));
}

TEST(CodecGui, PageCDecodeSetsTheControlsInItsOrder)
{
    CodecHarness h;
    h.choose(QM6490);
    const QStringList order = names({"SyncChannel2_Check", "Generic_TextBox_839", "XonXoff_Check",
                                     "CloseSwitch_Check", "REEnable_Check", "PacketFrame2_Check",
                                     "HopNohop2_Check", "BeaconAlways_Check", "TempComp2_Check",
                                     "TempHardware2_Check", "Generic_TextBox_838", "Generic_TextBox_832",
                                     "Generic_TextBox_858", "Generic_TextBox_844", "Generic_TextBox_857",
                                     "Box_VQ_Function2", "Quorvel_Check", "VQ_Baud_UD_1", "Generic_TextBox_851"});
    ChangeRecorder recorder(h.pages[2]);
    h.codec->decodeGuiViewBC(qm6490Image());
    EXPECT_EQ(recorder.of(order), order);
    // Same BCD reading as page B, but from this product's E0h..E3h = 12 31 19 99.
    EXPECT_EQ(h.text("Label_VQ_MAC_2"), QStringLiteral("D.O.B.:  12/31/1999"));
    // The firmware bytes are zero in qm6490Image, and they are shown as eight NUL characters, not
    // cut short.
    EXPECT_EQ(h.text("Label_VQ_Firmware2"), QStringLiteral("&Firmware Version:  ") + QString(8, QChar(0)));
    EXPECT_EQ(h.find<QComboBox>("Box_VQ_Function2")->currentIndex(), 1);
    EXPECT_TRUE(h.find<QCheckBox>("Quorvel_Check")->isChecked());
}

TEST(CodecGui, PageADecodeSetsTheControlsInItsOrderWithTheBaudHandlersHeldOffForBaudCheck)
{
    CodecHarness h;
    h.choose(QM6430);
    const QStringList order = names(
        {"Int_Mode_Box", "Generic_TextBox_589", "Generic_TextBox_579", "Generic_TextBox_562", "Sleep_Time_Box",
         "Wait_Time_Box", "End_Char_Box", "Receive_Mode_Box", "Function_Box", "Rand_Bkoff_Box",
         "Generic_TextBox_559", "Generic_TextBox_558", "Generic_TextBox_590", "Broad_Check", "Modem_Check",
         "Ping_Mode_Check", "RdSw_Check", "EndTp_Check", "Watch_Check", "RFBuf_Check", "RFPrior_Check",
         "API_Timeout_Check", "Sweep_Threshold_Box", "AT_Command_Check", "Mixed_Mode_Check", "Nine_Bit_Check",
         "Nine_Polar_Check", "RTS_Check", "Super_Check", "ShtSrch_Check", "RTS485_Check", "Polarity485_Check",
         "InRnge_Check", "AutoDest_Check", "Walk_Check", "Baud_Check", "Baud_UD", "Dest_Addr_Box",
         "Sys_ID_Box"});
    // The tag marks a change made while the configure page is updating its baud controls, so the
    // expected list shows which handler ran with them held.
    ChangeRecorder recorder(h.pages[0], [&h](const QString &) {
        return h.configure.updatingBaudControls() ? QStringLiteral("held") : QString();
    });
    h.codec->decodeGuiViewA(qm6430Image());
    QStringList expected = order;
    // Only Baud_Check is expected to change while the baud controls are held; every other control,
    // Baud_UD included, runs outside the hold.
    expected[expected.indexOf(QStringLiteral("Baud_Check"))] = QStringLiteral("Baud_Check held");
    EXPECT_EQ(recorder.of(order), expected);
    // The hold must be released once the decode ends, or later baud edits would be ignored.
    EXPECT_FALSE(h.configure.updatingBaudControls());
    EXPECT_EQ(h.text("Sleep_Time_Box"), QStringLiteral("12C"));
    EXPECT_EQ(h.text("End_Char_Box"), QStringLiteral("D"));
    EXPECT_EQ(h.text("Sys_ID_Box"), QStringLiteral("56 45 4C 54 52 49 4F 31 "));
    EXPECT_EQ(h.text("Dest_Addr_Box"), QStringLiteral("01 02 03 04 05 06"));
    EXPECT_EQ(h.text("MAC_Label"), QStringLiteral("&MAC Address:  00 10 20 30 40 50 "));
    EXPECT_EQ(h.text("Firmware_Label"), QStringLiteral("&Firmware Version:  FW 1.23 "));
    EXPECT_EQ(h.text("Label_VQ_MAC_4"), QStringLiteral("D.O.B.:  12/31/1999"));
    // 40h/41h = FF E2 read as one 16-bit value, 0xFFE2, and shown in decimal.
    EXPECT_EQ(h.text("Baud_Box"), QString::number(0xFFE2));
    EXPECT_TRUE(h.find<QCheckBox>("Baud_Check")->isChecked());
}

TEST(CodecGui, QM7380ExtraRowsAreShownWhileThePageBaseIs1536)
{
    CodecHarness h;
    h.choose(QM7380);
    EepromImage image = imageWith({{0x42, 1}, {0xC4, 0x44}, {0x4F, 0x4F}, {0xC8, 0x88}});
    // Tags each change with the page base in force at that moment.
    ChangeRecorder recorder(h.pages[1], [&h](const QString &) { return QString::number(h.state.pageBase); });
    h.codec->decodeGuiViewBC(image);
    // The three extra QM7380 rows are set only while the base is 1536, matching the PageBase steps
    // 1536 then 256 in the decode.
    EXPECT_EQ(recorder.of(names({"Generic_TextBox_1732", "Generic_TextBox_1615", "Generic_TextBox_1736"})),
              names({"Generic_TextBox_1732 1536", "Generic_TextBox_1615 1536", "Generic_TextBox_1736 1536"}));
    // 4Fh holds 4Fh in the image and the extra row shows it in hex.
    EXPECT_EQ(h.text("Generic_TextBox_1615"), QStringLiteral("4F"));
    // After the extra rows the decode puts the base back to 256.
    EXPECT_EQ(h.state.pageBase, 256);
}

TEST(CodecGui, ValuesTheListsCannotShowAreReportedAndTheDecodeGoesOn)
{
    CodecHarness h;
    h.choose(QM6410);
    // 41h = 0 has no item in the function list; 42h/43h = 80 01 form the word 0x0180 = 384 for the
    // baud spin box.
    EepromImage image = imageWith({{0x41, 0}, {0x42, 0x80}, {0x43, 0x01}});
    h.codec->decodeGuiViewBC(image);
    // The single message names the address, and the list falls back to Client (index 1).
    EXPECT_EQ(h.messages.texts, QStringList{QStringLiteral("Invalid value set at address 41h.  Setting to Client.")});
    EXPECT_EQ(h.find<QComboBox>("Box_VQ_Function")->currentIndex(), 1);
    EXPECT_EQ(h.find<QSpinBox>("VQ_Baud_UD_0")->value(), 384);
    // The bad value was reported but the decode went on to the end, so page B (index 1) remembers
    // no stale controls.
    EXPECT_TRUE(h.codec->staleFields(1).isEmpty());
}

// ---- early stop --------------------------------------------------------------

TEST(CodecGui, AnEarlyStopWritesNothingOfTheModuleShownBefore)
{
    CodecHarness h;
    h.choose(QM6430);
    const EepromImage before = qm6430Image();
    h.codec->decodeGuiViewA(before);
    ASSERT_TRUE(h.messages.texts.isEmpty());

    // The next module: other baud register, destination and system ID, and
    // a date of birth that is no date (the decode stops there).
    EepromImage next = qm6430Image();
    next.setBytes(0x40, QByteArray("\x12\x34", 2));
    next.setByte(0x4F, 0x0A);
    next.setBytes(0x50, QByteArray("\xAA\xBB\xCC\xDD\xEE\xFF", 6));
    next.setBytes(0x34, QByteArray("OTHER ID", 8));
    next.setByte(0x2E, 9);
    // F4h = 1Ah is not a BCD digit pair, so the date of birth stops the decode; 2Eh = 9 comes
    // before that point, and the baud, destination and system ID after it.
    next.setByte(0xF4, 0x1A);
    h.codec->decodeGuiViewA(next);
    EXPECT_EQ(h.messages.texts, QStringList{kInvalidValuesMessage});
    EXPECT_EQ(h.text("Generic_TextBox_558"), QStringLiteral("9"));       // reached
    // The destination box still shows the module before, which is exactly what must not be
    // written.
    EXPECT_EQ(h.text("Dest_Addr_Box"), QStringLiteral("01 02 03 04 05 06")); // not reached
    QStringList stale = h.codec->staleFields(0);
    stale.sort();
    EXPECT_EQ(stale, names({"Baud_Check", "Baud_UD", "Dest_Addr_Box", "Sys_ID_Box"}));

    EepromImage copy = next;
    QString field;
    // The stale controls are left out of the encode, so every byte of next comes back unchanged
    // even though four controls show old values.
    ASSERT_TRUE(h.codec->encodeGuiViewA(&copy, &field)) << field.toStdString();
    EXPECT_TRUE(copy.sameBytes(next)) << firstDifference(copy, next);

    // What the user changes afterwards is written.
    h.find<QComboBox>("Dest_Addr_Box")->setEditText(QStringLiteral("0A 0B 0C 0D 0E 0F"));
    copy = next;
    ASSERT_TRUE(h.codec->encodeGuiViewA(&copy, &field));
    EXPECT_EQ(copy.bytes(0x50, 6), QByteArray("\x0A\x0B\x0C\x0D\x0E\x0F", 6));
    EXPECT_EQ(copy.bytes(0x40, 2), next.bytes(0x40, 2));
    EXPECT_EQ(copy.byte(0x4F), next.byte(0x4F));
    EXPECT_EQ(copy.bytes(0x34, 8), next.bytes(0x34, 8));

    // A complete decode makes every control current again.
    h.codec->decodeGuiViewA(before);
    // A decode that reaches the end clears the stale list.
    EXPECT_TRUE(h.codec->staleFields(0).isEmpty());
}

TEST(CodecGui, ABrokenByteStringIsRefusedNamingItsFieldNeverWrittenAsZeros)
{
    CodecHarness h;
    h.choose(QM7310);
    const EepromImage image = qm7310Image();
    h.codec->decodeGuiViewBC(image);
    struct Case
    {
        const char *box;
        const char *text;
        const char *field;  // nullptr: stored
        int address;
        const char *stored; // hex digits
    };
    const Case cases[] = {
        {"QM6410_Dest_Addr_Box", "11 22 33 44 55 ", "Dest Addr", 0x70, nullptr},
        {"QM6410_Dest_Addr_Box", "9", "Dest Addr", 0x70, nullptr},
        {"DESKey_Box", "11 22 33 44 55 66", "DES Key", 0xD0, nullptr},
        {"QM6410_Dest_Addr_Box", "12 34 5  67 89 AB", nullptr, 0x70, "1234056789AB"},
        {"DESKey_Box", "11 22 33 44 55 66 7", nullptr, 0xD0, "11223344556607"},
    };
    for (const Case &c : cases) {
        // Decoding again before each case puts every control back, so one case's text cannot leak
        // into the next.
        h.codec->decodeGuiViewBC(image);
        h.find<QComboBox>(c.box)->lineEdit()->setText(QString::fromLatin1(c.text));
        // Only a change the page marks as the user's is written, so setting the line edit's text
        // alone would leave the broken value out instead of testing its refusal.
        ConfigurePage::noteUserAction(h.find<QComboBox>(c.box)); // the user's, so it is written
        EepromImage copy = image;
        QString field;
        const bool ok = h.codec->encodeGuiViewBC(&copy, &field);
        if (c.field) {
            EXPECT_FALSE(ok) << c.box << " " << c.text;
            EXPECT_EQ(field, QString::fromLatin1(c.field)) << c.text;
            // A refused encode must not write partial or zero bytes into the image.
            EXPECT_TRUE(copy.sameBytes(image)) << c.text;
        } else {
            ASSERT_TRUE(ok) << c.text << " " << field.toStdString();
            const QByteArray want = QByteArray::fromHex(c.stored);
            EXPECT_EQ(copy.bytes(c.address, int(want.size())).toHex(' '), want.toHex(' ')) << c.text;
        }
    }
}

TEST(CodecGui, AUsersChoiceIsWrittenEvenWhenItEqualsWhatThePageShows)
{
    CodecHarness h;
    h.choose(QM6430);
    // The window must be exposed so the popup opens and the mouse click reaches a real item.
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    EepromImage server = qm6430Image();
    server.setByte(0x33, 1);
    h.codec->decodeGuiViewA(server);
    EepromImage next = qm6430Image();
    // 33h = 7 matches no item, so the list is left showing "Server" from the module before.
    next.setByte(0x33, 7); // no mode: the list keeps showing "Server"
    h.codec->decodeGuiViewA(next);
    auto *mode = h.find<QComboBox>("Function_Box");
    ASSERT_EQ(mode->currentText(), QStringLiteral("Server"));
    EepromImage copy = next;
    QString field;
    ASSERT_TRUE(h.codec->encodeGuiViewA(&copy, &field)) << field.toStdString();
    // Without a user choice the list's leftover "Server" must not reach 33h.
    EXPECT_EQ(copy.byte(0x33), 7) << "nothing of the module before";

    // The user picks "Server", the item shown: that is a choice.
    mode->showPopup();
    QAbstractItemView *items = mode->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(items->window()));
    // Clicking item 0, the item already shown, is still a choice and must be written.
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(items->model()->index(0, 0)).center());
    EXPECT_EQ(mode->currentText(), QStringLiteral("Server"));
    copy = next;
    ASSERT_TRUE(h.codec->encodeGuiViewA(&copy, &field)) << field.toStdString();
    // "Server" is stored as 1 at 33h.
    EXPECT_EQ(copy.byte(0x33), 1);

    // A setting an early stop left showing the module before: typing back
    // the very value shown writes it; what the user left alone stays out.
    h.codec->decodeGuiViewA(qm6430Image());
    next = qm6430Image();
    next.setBytes(0x50, QByteArray("\xAA\xBB\xCC\xDD\xEE\xFF", 6));
    next.setBytes(0x34, QByteArray("OTHER ID", 8));
    // The changed destination and system ID lie after the date, so both stay stale.
    next.setByte(0xF4, 0x1A); // no date: the decode stops before the destination
    h.codec->decodeGuiViewA(next);
    auto *dest = h.find<QComboBox>("Dest_Addr_Box");
    ASSERT_EQ(dest->lineEdit()->text(), QStringLiteral("01 02 03 04 05 06"));
    dest->setFocus(Qt::TabFocusReason);
    // Typed keys count as the user's edit even though the text ends up equal to what was shown.
    QTest::keyClicks(dest, QStringLiteral("01"));
    // Moving focus away finishes the edit.
    h.find<QWidget>("SSTab1")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(dest->lineEdit()->text(), QStringLiteral("01 02 03 04 05 06"));
    copy = next;
    ASSERT_TRUE(h.codec->encodeGuiViewA(&copy, &field)) << field.toStdString();
    // The typed-back destination is written, while the untouched system ID keeps next's bytes.
    EXPECT_EQ(copy.bytes(0x50, 6), QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    EXPECT_EQ(copy.bytes(0x34, 8), next.bytes(0x34, 8));
}

TEST(CodecGui, AnEncodeThatFailsNamesTheFieldAndLeavesTheImageAlone)
{
    CodecHarness h;
    h.choose(QM6430);
    const EepromImage image = qm6430Image();
    h.codec->decodeGuiViewA(image);
    h.find<QLineEdit>("Generic_TextBox_558")->setText(QStringLiteral("FF")); // RF channel beyond 76
    EepromImage copy = image;
    // A marker byte the page does not own, so the check below compares the whole image, not just
    // the page's bytes.
    copy.setByte(0x00, 0x5A);
    const EepromImage untouched = copy;
    QString field;
    EXPECT_FALSE(h.codec->encode(&copy, &field));
    EXPECT_EQ(field, QStringLiteral("Channel Number"));
    // A failed encode must leave the whole image, marker included, as it was.
    EXPECT_TRUE(copy == untouched);
}

// ---- round trips through the widgets -------------------------------------------

TEST(CodecGui, ImagesComeBackThroughTheWidgetsOfEveryPage)
{
    // Page B products share qm7310Image; QM6490 uses page C and QM6430 page A.
    for (int product : {QM7310, QM6410, QM7380, QM6490, QM6430}) {
        CodecHarness h;
        h.choose(product);
        EepromImage image = product == QM6430 ? qm6430Image() : product == QM6490 ? qm6490Image() : qm7310Image();
        // The rates these registers give need no timing change.
        image.setByte(0x58, 0x40);
        image.setByte(0x3F, 0x00);
        if (product == QM6410)
            image.setByte(0x5B, 9);
        if (product == QM7380)
            image.setByte(0xC3, 0x0F);
        h.codec->decode(image);
        ASSERT_TRUE(h.messages.texts.isEmpty()) << product;
        // Encoded onto all-zero and all-one bytes: the bits both agree on
        // are the page's, and they must be the image's.
        EepromImage zeros, ones;
        // A second target with every byte FFh; bits the encode does not own differ between the two
        // targets.
        ones.setBytes(0, QByteArray(256, '\xFF'));
        QString field;
        ASSERT_TRUE(h.codec->encode(&zeros, &field)) << product << " " << field.toStdString();
        ASSERT_TRUE(h.codec->encode(&ones, &field)) << product << " " << field.toStdString();
        int owned = 0;
        for (int a = 0; a < 256; ++a) {
            // A bit where both encodes agree was written by the page; for example, zeros 05h and
            // ones F5h give XOR F0h and mask 0Fh, so only the low nibble is compared with the
            // image.
            const int mask = ~(zeros.byte(a) ^ ones.byte(a)) & 0xFF;
            owned += mask ? 1 : 0;
            EXPECT_EQ(zeros.byte(a) & mask, image.byte(a) & mask) << product << " address " << a;
        }
        // Guards against a page that writes almost nothing passing trivially.
        EXPECT_GE(owned, 10) << product; // page C writes the fewest bytes
    }
}

TEST(CodecGui, EndCharAndSystemIdRoundTripByteForByteInCharacterForm)
{
    CodecHarness h;
    h.choose(QM6430);
    // The forms are chosen through the fields' own format menus.
    h.editors[0]->endChar()->chooseFormat(2);
    h.editors[0]->sysId()->chooseFormat(2);
    ASSERT_EQ(h.configure.endCharFormat, EndCharForm::Character);
    ASSERT_EQ(h.configure.sysIdFormat, SysIdForm::Characters);
    // A fixed seed keeps the random IDs the same on every run.
    QRandomGenerator rng(6430);
    for (int v = 0; v < 256; ++v) {
        EepromImage image = qm6430Image();
        image.setByte(0x3E, quint8(v));
        QByteArray id(8, '\0');
        for (int i = 0; i < 8; ++i)
            id[i] = char(rng.bounded(4) == 0 ? 0 : rng.bounded(1, 256));
        image.setBytes(0x34, id);
        if (h.configure.sysIdFormat != SysIdForm::Characters) {
            // The ID before had a zero inside and was shown in hex; its menu
            // says so too.
            EXPECT_EQ(h.editors[0]->sysId()->formatMenu()->checkedIndex(), 1);
            // Gives the box a fixed hex value before the form is switched back to characters for
            // the next ID.
            h.find<QComboBox>("Sys_ID_Box")->setEditText(QStringLiteral("00 00 00 00 00 00 00 00 "));
            h.editors[0]->sysId()->chooseFormat(2);
        }
        h.codec->decodeGuiViewA(image);
        EepromImage copy = qm6430Image();
        QString field;
        ASSERT_TRUE(h.codec->encodeGuiViewA(&copy, &field)) << v << " " << field.toStdString();
        // Every end character 00h..FFh must come back byte for byte through the character form.
        EXPECT_EQ(copy.byte(0x3E), v);
        EXPECT_EQ(copy.bytes(0x34, 8), id) << v;
    }
}

// ---- feature check reset -------------------------------------------------------

TEST(CodecGui, ResetFeatureChecksRunsEveryListedBoxThroughBothStates)
{
    struct Case
    {
        int product;
        int page;
        QStringList boxes;
    } const cases[] = {
        {QM8150, 1,
         names({"AutoConfig_Check", "PacketFrame_Check", "VQBroadcast_Check", "SyncChannel_Check",
                "Peer2Peer_Check", "ReceiveAPI_Check", "RTSEnabled_Check", "FullDuplex_Check", "DES_Check"})},
        {QM6430, 0,
         names({"AutoDest_Check", "Broad_Check", "Super_Check", "Modem_Check", "RTS_Check", "Walk_Check",
                "InRnge_Check", "ShtSrch_Check", "EndTp_Check", "RdSw_Check", "RTS485_Check",
                "Polarity485_Check", "RFBuf_Check", "RFPrior_Check", "Mixed_Mode_Check", "AT_Command_Check",
                "API_Timeout_Check", "Nine_Bit_Check", "Watch_Check"})},
        {QM5910, 2,
         names({"BeaconAlways_Check", "PacketFrame2_Check", "REEnable_Check", "XonXoff_Check",
                "SyncChannel2_Check"})},
    };
    for (const Case &c : cases) {
        CodecHarness h;
        h.choose(c.product);
        // One box is ticked already: it changes once, to unticked.
        h.find<QCheckBox>(c.boxes[2])->setChecked(true);
        // Tags each change with the box's state right after it, so the expected list shows both
        // transitions.
        ChangeRecorder recorder(h.pages[c.page], [&h](const QString &name) {
            auto *box = qobject_cast<QCheckBox *>(h.window.findChild<QWidget *>(name));
            return box && box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        });
        h.codec->resetFeatureChecks();
        QStringList expected;
        // Each listed box changes to on and then to off, except the ticked one, which changes
        // once; for QM6430 that is Super_Check, expected only as "Super_Check off".
        for (int i = 0; i < c.boxes.size(); ++i) {
            if (i != 2)
                expected << c.boxes[i] + QStringLiteral(" on");
            expected << c.boxes[i] + QStringLiteral(" off");
        }
        EXPECT_EQ(recorder.of(c.boxes), expected) << c.product;
        for (const QString &box : c.boxes)
            EXPECT_FALSE(h.find<QCheckBox>(box)->isChecked());
    }
}

TEST(CodecGui, ResetFeatureChecksWithoutAProductChangesNothing)
{
    CodecHarness h;
    h.find<QCheckBox>("DES_Check")->setChecked(true);
    // Watches all three pages because with no product chosen none may change.
    ChangeRecorder a(h.pages[0]), b(h.pages[1]), c(h.pages[2]);
    h.codec->resetFeatureChecks();
    EXPECT_TRUE(a.all().isEmpty() && b.all().isEmpty() && c.all().isEmpty());
    // The ticked box stays ticked: the reset does nothing without a product.
    EXPECT_TRUE(h.find<QCheckBox>("DES_Check")->isChecked());
}

} // namespace

namespace {

TEST(CodecGui, AProductChangeWritesNothingOfTheModuleShownBefore)
{
    CodecHarness h;
    h.choose(QM7310);
    h.codec->decodeGuiViewBC(qm7310Image());
    ASSERT_TRUE(h.messages.texts.isEmpty());

    // Another product of the same page, and another module.
    h.choose(QM8150);
    EepromImage other = qm7310Image();
    other.setByte(0x40, 0x11);
    // The new module differs at 40h and in bit 40h of 45h, so leftover controls would show up as
    // differences.
    other.setByte(0x45, other.byte(0x45) ^ 0x40);
    EepromImage copy = other;
    QString field;
    ASSERT_TRUE(h.codec->encodeGuiViewBC(&copy, &field)) << field.toStdString();
    EXPECT_TRUE(copy.sameBytes(other)) << firstDifference(copy, other);

    // Only this user edit is written: 2Ah at 40h, with every other byte kept.
    h.find<QLineEdit>("Generic_TextBox_320")->setText(QStringLiteral("2A"));
    ASSERT_TRUE(h.codec->encodeGuiViewBC(&copy, &field)) << field.toStdString();
    EepromImage want = other;
    want.setByte(0x40, 0x2A);
    EXPECT_TRUE(copy.sameBytes(want)) << firstDifference(copy, want);
}

TEST(CodecGui, APageNoDecodeHasFilledWritesOnlyWhatTheUserChanged)
{
    CodecHarness h;
    h.choose(QM7310);
    EepromImage image = qm7310Image();
    // 45h zero lets the DES tick below show as exactly bit 40h.
    image.setByte(0x45, 0x00);
    EepromImage copy = image;
    QString field;
    // No decode has filled the page, so the encode must write nothing.
    ASSERT_TRUE(h.codec->encodeGuiViewBC(&copy, &field)) << field.toStdString();
    EXPECT_TRUE(copy.sameBytes(image)) << firstDifference(copy, image);

    // The two user changes are the only bytes written: DES sets bit 40h of 45h and the text box
    // stores 2Ah at 40h.
    h.find<QCheckBox>("DES_Check")->setChecked(true);
    h.find<QLineEdit>("Generic_TextBox_320")->setText(QStringLiteral("2A"));
    ASSERT_TRUE(h.codec->encodeGuiViewBC(&copy, &field)) << field.toStdString();
    EepromImage want = image;
    want.setByte(0x45, 0x40);
    want.setByte(0x40, 0x2A);
    EXPECT_TRUE(copy.sameBytes(want)) << firstDifference(copy, want);
}

} // namespace
