// Decode then encode of random images, per product: the image comes back
// except for the normalisations listed in normalised() below.
#include "codecfixtures.h"

#include <QRandomGenerator>

using namespace veltrio;
using namespace veltrio::test;

namespace {

/// Bits of the image that a product's encode writes. A marker byte is written
/// only as E3h (ticked) or, from E3h, as FFh (unticked).
struct Owned
{
    int address;
    int mask;
    bool marker = false;
};

QList<Owned> ownedBits(int product)
{
    QList<Owned> out;
    auto bytes = [&](std::initializer_list<int> addresses) {
        for (int a : addresses)
            out.append({a, 0xFF});
    };
    auto range = [&](int first, int last) {
        for (int a = first; a <= last; ++a)
            out.append({a, 0xFF});
    };
    auto markers = [&](std::initializer_list<int> addresses) {
        for (int a : addresses)
            out.append({a, 0xFF, true});
    };
    const ProductInfo *p = productInfo(product);
    if (p->family == PageFamily::B) {
        out.append({0x56, 0x10 | 0x04 | 0x02 | 0x01});
        bytes({0x5C, 0x5B, 0x58, 0x3F, 0x40, 0x76, 0x4C, 0x4D, 0x5D, 0x42, 0x43});
        range(0x70, 0x75);
    }
    switch (product) {
    case QM6410:
        bytes({0xC3, 0x3D, 0x46, 0x36, 0x5A, 0x41});
        markers({0xC2});
        out.append({0x56, 0x80 | 0x40 | 0x20});
        out.append({0x45, 0x08 | 0x80 | 0x01 | 0x04 | 0x20 | 0x02});
        break;
    case QM7310: case QM8150: case QM8110:
        out.append({0x56, 0x20 | 0x08});
        out.append({0x45, 0x40 | 0x80 | 0x04 | 0x20 | 0x02});
        markers({0x6E, 0x6F, 0x7F, 0xC0, 0xC1});
        bytes({0x63, 0x3D, 0x46, 0x36, 0x5A, 0x41});
        range(0xD0, 0xD6);
        break;
    case QM7380:
        out.append({0x45, 0x40});
        markers({0x6F, 0x7F, 0xC2, 0xC9});
        bytes({0x63, 0xC8, 0xC4, 0x4F, 0xC3, 0xC1});
        range(0xD0, 0xD6);
        break;
    case QM6490: case QM5910:
        out.append({0x45, 0x20 | 0x01 | 0x02 | 0x08 | 0x80 | 0x40});
        out.append({0x56, 0x80 | 0x40});
        bytes({0x53, 0x47, 0x46, 0x40, 0x5A, 0x4C, 0x59, 0x41, 0x42, 0x43});
        markers({0xC2});
        break;
    case QM6430:
        bytes({0x4A, 0x4C, 0x33, 0x45, 0x79, 0x3E, 0x40, 0x41, 0x4D, 0x43, 0x44, 0x32, 0x2F, 0x2E, 0x4E});
        out.append({0x4B, 0x01});
        out.append({0x4F, 0xFA});
        out.append({0x31, 0x03});
        range(0x7A, 0x7F);
        range(0x50, 0x55);
        range(0x34, 0x3B);
        break;
    default:
        break;
    }
    return out;
}

quint8 bcdByte(QRandomGenerator &rng)
{
    return quint8(rng.bounded(10) * 16 + rng.bounded(10));
}

/// A random image that decodes to the end: rows within their limits, BCD
/// dates of birth, a baud register the up-down holds, page C server/client
/// bytes and QM6430 interface modes that the lists have.
EepromImage randomImage(int product, QRandomGenerator &rng)
{
    EepromImage image;
    image.setHasImage(true);
    for (int a = 0; a < EepromImage::kSize; ++a)
        image.setByte(a, quint8(rng.bounded(256)));
    // Markers are mostly ticked or cleared, now and then something else.
    for (const Owned &o : ownedBits(product)) {
        if (o.marker)
            image.setByte(o.address, quint8(QList<int>{0xE3, 0xFF, 0xE3, 0xFF, 0x00, 0x12}[rng.bounded(6)]));
    }
    for (const RowSpec &rs : productRows(product)) {
        const int v = rs.min + int(rng.bounded(rs.max - rs.min + 1));
        if (rs.size == 2)
            image.setWord(rs.address, quint16(v));
        else
            image.setByte(rs.address, quint8(v));
    }
    const ProductInfo *p = productInfo(product);
    const int dob = p->family == PageFamily::A ? 0xF4 : 0xE0;
    for (int i = 0; i < 4; ++i)
        image.setByte(dob + i, bcdByte(rng));
    if (p->family == PageFamily::A) {
        image.setByte(0x4A, quint8((image.byte(0x4A) & 0xF8) | rng.bounded(5)));
        // The system ID now and then ends in zeros or has a zero inside.
        const int zeros = rng.bounded(3);
        if (zeros == 1)
            image.setBytes(0x34 + rng.bounded(9), QByteArray(8, '\0'));
        else if (zeros == 2)
            image.setByte(0x34 + rng.bounded(7), 0);
    } else {
        if (p->family == PageFamily::C)
            image.setByte(0x41, quint8(4 * rng.bounded(64) + 1 + rng.bounded(2)));
        const bool wide = p->family == PageFamily::C || product == QM6410;
        if (image.byte(0x42) == 0 && (!wide || image.byte(0x43) == 0))
            image.setByte(0x42, quint8(1 + rng.bounded(255)));
    }
    return image;
}

/// \a image with the owned bits replaced by other values an encode must
/// overwrite: the encode then cannot pass by leaving bytes alone.
EepromImage scrambled(int product, const EepromImage &image, QRandomGenerator &rng)
{
    EepromImage out = image;
    for (const Owned &o : ownedBits(product)) {
        const quint8 v = image.byte(o.address);
        if (!o.marker)
            out.setByte(o.address, quint8((v & ~o.mask) | (rng.bounded(256) & o.mask)));
        else if (v == 0xE3)
            out.setByte(o.address, quint8(rng.bounded(256)));
        else if (v == 0xFF)
            out.setByte(o.address, rng.bounded(2) ? 0xE3 : 0xFF);
    }
    return out;
}

int nextAllOnes(int v)
{
    int k = 0;
    while ((1 << k) - 1 < v)
        ++k;
    return (1 << k) - 1;
}

/// What decode and encode do to a value on purpose:
/// - a random backoff byte becomes the next 2^k - 1 (5 becomes 7);
/// - page B (not QM7380): a server/client byte 41h other than 1 or 2 becomes
///   2, "Client";
/// - page C: byte 41h keeps the list item ((v - 1) And 3) + 1 and the
///   Quorvel bit ((v - 1) And 4); the rest goes (9 becomes 1);
/// - the one-byte baud register products (QM7310, QM7380, QM8150, QM8110)
///   write 0 to 43h;
/// - Interface Timeout 58h at 115200 baud: a QM6410 register of 255 (160 us,
///   less than 20 bit times) becomes 254, a register of 1 on the others
///   becomes 2; the Stop Bit Delay stays at this rate;
/// - QM6430: a server/client byte 33h other than 1 or 2 becomes the item the
///   list showed before the decode, plus 1.
EepromImage normalised(int product, const EepromImage &image, int functionBoxBefore)
{
    EepromImage out = image;
    const ProductInfo *p = productInfo(product);
    if (product == QM6410 || product == QM7380)
        out.setByte(0xC3, quint8(nextAllOnes(image.byte(0xC3))));
    if (p->family == PageFamily::B && product != QM7380) {
        if (image.byte(0x41) != 1 && image.byte(0x41) != 2)
            out.setByte(0x41, 2);
    }
    if (p->family == PageFamily::C) {
        const int v = image.byte(0x41) - 1;
        out.setByte(0x41, quint8(((v & 3) + 1) | (v & 4)));
    }
    if (p->family == PageFamily::B && product != QM6410)
        out.setByte(0x43, 0);
    if (product == QM6410 && image.byte(0x58) == 255)
        out.setByte(0x58, 254);
    if (p->family == PageFamily::B && product != QM6410 && image.byte(0x58) == 1)
        out.setByte(0x58, 2);
    if (product == QM6430) {
        out.setByte(0x45, quint8(nextAllOnes(image.byte(0x45))));
        if (image.byte(0x33) != 1 && image.byte(0x33) != 2)
            out.setByte(0x33, quint8(functionBoxBefore + 1));
    }
    return out;
}

codec::Formats randomFormats(QRandomGenerator &rng)
{
    codec::Formats f;
    f.endChar = EndCharForm(rng.bounded(3));
    f.sysId = rng.bounded(2) ? SysIdForm::Hexadecimal : SysIdForm::Characters;
    f.sleepTime = TimeForm(rng.bounded(3));
    f.waitTime = TimeForm(rng.bounded(3));
    f.sweepThreshold = SweepThresholdForm(rng.bounded(2));
    return f;
}

class RoundTrip : public ::testing::TestWithParam<int>
{
};

TEST_P(RoundTrip, RandomImagesComeBackExceptTheNamedNormalisations)
{
    const int product = GetParam();
    const ParamTable table = rowTableFor(product);
    QRandomGenerator rng(0xC0DEC000u + product);
    for (int i = 0; i < 300; ++i) {
        const EepromImage image = randomImage(product, rng);
        const codec::Formats formats = product == QM6430 ? randomFormats(rng) : codec::Formats{};
        codec::ViewState start;
        const int functionBefore = int(rng.bounded(3)) - 1;
        start.numbers.insert(QStringLiteral("Function_Box"), functionBefore);
        // The visible baud list shows 115200 (the rate handlers' business).
        for (const char *list : {"VQ_Baud_Comb_Box_0", "VQ_Baud_Comb_Box_2"})
            start.texts.insert(QString::fromLatin1(list), QStringLiteral("115200"));

        const codec::DecodeResult decoded = codec::decodeGuiView(product, image, table, formats);
        ASSERT_TRUE(decoded.complete) << "image " << i;
        const codec::ViewState view = viewAfter(decoded, start);
        const codec::EncodeResult encoded
            = codec::encodeGuiView(product, view, table, decoded.formats, scrambled(product, image, rng));
        ASSERT_TRUE(encoded.ok) << "image " << i << ": " << encoded.field.toStdString();
        const EepromImage want = normalised(product, image, functionBefore);
        ASSERT_TRUE(encoded.image.sameBytes(want)) << "image " << i << ", " << firstDifference(encoded.image, want);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProduct, RoundTrip,
                         ::testing::Values(QM7310, QM7380, QM6410, QM8150, QM8110, QM6430, QM6490, QM5910),
                         [](const auto &info) { return std::string(productInfo(info.param)->modelKey); });

} // namespace
