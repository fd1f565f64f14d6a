// Frames of the discovery protocol: what the program sends, byte for byte,
// and which replies it takes.
#include "gateway/addpframe.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// Every request below is built for this gateway address, and its six bytes reappear unchanged
// inside each expected frame.
const MacAddress kMac = {0x00, 0x40, 0x9D, 0x31, 0xA9, 0x0A};

// QByteArray::fromHex skips characters that are not hex digits, so the expected frames can be
// written with spaces between their fields.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(AddpFrame, RequestsAreLaidOutAsGatewaysExpect)
{
    struct Case
    {
        const char *what;
        QByteArray built;
        QByteArray expected;
    };
    // Each frame opens with an 8-byte header, a 4-byte magic, a 2-byte type and a 2-byte payload
    // length, all big-endian, followed by the payload. The length comes from the payload: the
    // static-address request carries 4+4+4 address bytes, 6 MAC bytes, a 1-byte password length
    // and 4 password bytes, which is 23 in all and is written 0017.
    const Case cases[] = {
        {"search for all", addp::discoveryRequest({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         hex("44494749 0001 0006 ffffffffffff")},
        {"search for one", addp::discoveryRequest(kMac), hex("44494749 0001 0006 00409d31a90a")},
        // Address 10.0.0.9, mask 255.255.255.0, router 10.0.0.1, password "dbps".
        {"static address",
         addp::staticConfigRequest(kMac, 0x0A000009, 0xFFFFFF00, 0x0A000001, "dbps"),
         hex("44494749 0003 0017 0a000009 ffffff00 0a000001 00409d31a90a 04 64627073")},
        {"dhcp on", addp::dhcpRequest(kMac, true, "qtnr"), hex("44494749 0007 000c 01 00409d31a90a 04 71746e72")},
        {"dhcp off", addp::dhcpRequest(kMac, false, "qtnr"), hex("44494749 0007 000c 00 00409d31a90a 04 71746e72")},
        {"restart", addp::rebootRequest(kMac, "qtnr"), hex("44494749 0005 000b 00409d31a90a 04 71746e72")},
        {"empty password", addp::rebootRequest(kMac, ""), hex("44494749 0005 0007 00409d31a90a 00")},
    };
    // Comparing the hex texts makes a failure print both frames byte by byte.
    for (const Case &c : cases)
        EXPECT_EQ(c.built.toHex(' '), c.expected.toHex(' ')) << c.what;
}

TEST(AddpFrame, OnlyWholeFramesWithTheMagicAreTaken)
{
    struct Case
    {
        const char *what;
        QByteArray datagram;
        bool taken;
    };
    // A datagram is taken only when it holds a full header and its length field equals exactly the
    // number of bytes that follow. "length says less" shows that surplus bytes refuse the datagram
    // rather than being dropped.
    const Case cases[] = {
        {"reply with payload", hex("44494749 0002 0003 0a0100"), true},
        {"empty payload", hex("44494749 0004 0000"), true},
        {"shorter than a header", hex("44494749 0002 00"), false},
        {"other magic", hex("4456 4b54 0002 0000"), false},
        {"length says more", hex("44494749 0002 0004 0a0100"), false},
        {"length says less", hex("44494749 0002 0002 0a0100"), false},
        {"nothing", QByteArray(), false},
    };
    for (const Case &c : cases) {
        const auto frame = addp::parse(c.datagram);
        EXPECT_EQ(frame.has_value(), c.taken) << c.what;
        // The payload must be everything after the 8-byte header.
        if (frame && c.taken) {
            EXPECT_EQ(frame->payload, c.datagram.mid(8)) << c.what;
        }
    }
    // The type is returned as the header gives it. 0008 is a type that no request above uses, and
    // it still comes back.
    EXPECT_EQ(addp::parse(hex("44494749 0008 0000"))->type, 0x0008);
}

TEST(AddpFrame, ReplyFieldsAreReadInAnyOrderAndUnknownOnesSkipped)
{
    // Fields as a unit sends them: some unknown, one repeated, DHCP last.
    const QByteArray payload = hex("0d 0a 4c616e71756179204d45"  // product "Lanquay ME"
                                   "0f 04 08080808 0f 04 08080404" // two name servers
                                   "02 04 c0a801c8"                // 192.168.1.200
                                   "01 06 00409d221a0b"
                                   "03 04 ffffff00"
                                   "0b 04 c0a80101"
                                   "04 03 6c7131"                  // name "lq1"
                                   "10 01 01");
    // The payload is a run of fields, each a one-byte code, a one-byte length and that many value
    // bytes. Code 0f appears twice and nothing asserts on it, yet the fields around it are still
    // read, whatever their order.
    const auto reply = addp::parseReply(payload);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->hasMac);
    EXPECT_EQ(macText(reply->record.mac), QStringLiteral("00:40:9D:22:1A:0B"));
    EXPECT_EQ(addressText(reply->record.ip), QStringLiteral("192.168.1.200"));
    EXPECT_EQ(addressText(reply->record.mask), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(addressText(reply->record.gateway), QStringLiteral("192.168.1.1"));
    // Field 10 carries the single byte 01, which sets dhcp.
    EXPECT_TRUE(reply->record.dhcp);
    EXPECT_EQ(reply->record.name, QStringLiteral("lq1"));
    EXPECT_EQ(reply->record.product, QStringLiteral("Lanquay ME"));
    // The payload has no result field, so hasResult stays false.
    EXPECT_FALSE(reply->hasResult);
}

TEST(AddpFrame, ResultsOfSetsSayWhetherTheyWorked)
{
    struct Case
    {
        const char *what;
        QByteArray payload;
        bool succeeded;
        const char *message;
    };
    // Code 0a is a one-byte result flag, 09 the message text and 11 a one-byte error code. Success
    // needs both the flag and the error code at 00: "flag good, error code set" fails on the 03
    // alone, and a payload with none of these fields is not a success.
    const Case cases[] = {
        {"success", hex("0a0100 0914 4f7065726174696f6e205375636365737366756c 110100 0106 00409d221a0b"), true,
         "Operation Successful"},
        {"wrong password", hex("0a01ff 0912 496e636f72726563742050617373776f7264 110101 0106 00409d221a0b"),
         false, "Incorrect Password"},
        {"flag good, error code set", hex("0a0100 110103 0106 00409d221a0b"), false, ""},
        {"no result at all", hex("0106 00409d221a0b"), false, ""},
        // Control characters of a gateway's text never reach a message box.
        {"message with control bytes", hex("0a0100 0905 4f0d0a4b07 0106 00409d221a0b"), true, "OK"},
    };
    for (const Case &c : cases) {
        const auto reply = addp::parseReply(c.payload);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->succeeded(), c.succeeded) << c.what;
        // In "message with control bytes" the message field has five bytes, and only the two
        // printable ones survive into the message.
        EXPECT_EQ(reply->message, QString::fromLatin1(c.message)) << c.what;
    }
}

TEST(AddpFrame, MalformedRepliesAreRefusedWhole)
{
    struct Case
    {
        const char *what;
        QByteArray payload;
        bool taken;
    };
    // Fixed-size fields must have exactly their size: MAC 6, addresses 4, result 1, DHCP 1 or 4. A
    // length that overruns the payload, or a code with no length byte after it, refuses the whole
    // payload; the fields already read are not kept.
    const Case cases[] = {
        {"field runs past the end", hex("0106 00409d221a0b 0204 c0a801"), false},
        {"code without a length", hex("0106 00409d221a0b 02"), false},
        {"MAC of five bytes", hex("0105 00409d221a"), false},
        {"address of three bytes", hex("0106 00409d221a0b 0203 c0a801"), false},
        {"result of two bytes", hex("0a02 0000 0106 00409d221a0b"), false},
        {"DHCP of two bytes", hex("1002 0001 0106 00409d221a0b"), false},
        {"DHCP as a server address", hex("1004 c0a80101 0106 00409d221a0b"), true},
        {"unknown field of any size", hex("77ff") + QByteArray(255, 'x') + hex("0106 00409d221a0b"), true},
        {"empty", QByteArray(), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addp::parseReply(c.payload).has_value(), c.taken) << c.what;
    // A four-byte DHCP field reads as on for c0a80101 and as off for all zeros.
    EXPECT_TRUE(addp::parseReply(hex("1004 c0a80101"))->record.dhcp);
    EXPECT_FALSE(addp::parseReply(hex("1004 00000000"))->record.dhcp);
    // An empty payload still parses to a reply, but with no MAC field hasMac stays false.
    EXPECT_FALSE(addp::parseReply(QByteArray())->hasMac);
}

TEST(GatewayRecordTexts, AddressesAndMacsAreWrittenAsPeopleReadThem)
{
    // Fourth octet 0 and 128 or more, as gateways are often numbered.
    EXPECT_EQ(addressText(addressFromOctets(10, 0, 1, 0)), QStringLiteral("10.0.1.0"));
    EXPECT_EQ(addressText(addressFromOctets(192, 168, 1, 200)), QStringLiteral("192.168.1.200"));
    EXPECT_EQ(addressText(0), QStringLiteral("0.0.0.0"));
    // MAC text is upper-case hex pairs joined by colons.
    EXPECT_EQ(macText({0x00, 0x40, 0x9D, 0x22, 0x1A, 0x0B}), QStringLiteral("00:40:9D:22:1A:0B"));
    // Row values 192, 168, 1, 5 go on the wire as C0 A8 01 05.
    const QByteArray request = addp::staticConfigRequest(kMac, addressFromOctets(192, 168, 1, 5), 0, 0, "");
    // mid(8, 4) skips the header and takes the first payload field, the address, with its most
    // significant octet first.
    EXPECT_EQ(request.mid(8, 4), hex("c0a80105"));
}
