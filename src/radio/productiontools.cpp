/*
 * Holds the pure helpers behind the production tools. productsFor is the one table of which
 * products each tool serves; toolAccepts checks against it and refusalText builds its message from
 * it. Each edit function takes the image by value, changes only its own addresses and returns the
 * changed copy, so the caller's image stays as it was. Scanned addresses are checked against a
 * prefix before their six bytes are used.
 */
#include "radio/productiontools.h"

#include "base/products.h"

#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace veltrio {

namespace production {

namespace {

QList<int> productsFor(ProductionTool tool)
{
    switch (tool) {
    case ProductionTool::Pairing:
    case ProductionTool::ProgMac:
    case ProductionTool::VersionByte:
        // The QM7310 to QM8110 layout; the version byte is a command of
        // their command mode.
        return {QM7310, QM7380, QM6410, QM8150, QM8110};
    case ProductionTool::RandomPairing: return {QM6430};
    case ProductionTool::TempTables:
        // Only these hold Crystal Pull and Discriminator tables at A0h-BFh;
        // the others keep their power ramp there.
        return {QM6410, QM6490, QM5910};
    }
    return {};
}

const char *caption(ProductionTool tool)
{
    switch (tool) {
    case ProductionTool::Pairing: return "Pairing";
    case ProductionTool::ProgMac: return "Prog MAC";
    case ProductionTool::RandomPairing: return "Rdm ChnSys";
    case ProductionTool::TempTables: return "Prgm Temp";
    case ProductionTool::VersionByte: return "Prgm Version";
    }
    return "";
}

quint8 bcd(int value)
{
    // Keeps only the last two decimal digits, tens in the high nibble and units in the low one: 25
    // gives 25h, and 123 gives 23h.
    return quint8((value / 10 % 10) << 4 | value % 10);
}

/// The number formed by the last three address bytes.
quint32 lastThree(const QByteArray &address)
{
    // Reads indexes 3 to 5, so the address needs all six bytes. For 00 A8 3C 00 00 10 the result
    // is 000010h, which is 16.
    return quint32(quint8(address[3])) << 16 | quint32(quint8(address[4])) << 8 | quint8(address[5]);
}

} // namespace

bool toolAccepts(ProductionTool tool, int product)
{
    return productsFor(tool).contains(product);
}

QString refusalText(ProductionTool tool, int product)
{
    if (tool == ProductionTool::TempTables)
        return QString::fromLatin1(kChangesNotUpdated) + QString::fromLatin1(kUseDifferentRadio);
    QStringList names;
    for (int p : productsFor(tool))
        names << QString::fromLatin1(productInfo(p)->listText);
    // The names are joined as "A, B and C", and a single name stands alone. For Pairing, the first
    // four names are joined with commas and the fifth follows " and ".
    QString list = names.takeLast();
    if (!names.isEmpty())
        list = names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + list;
    const ProductInfo *chosen = productInfo(product);
    // This branch is taken when productInfo finds no entry for the product number, so there is no
    // chosen product to name.
    if (!chosen) {
        return QStringLiteral("\"%1\" is made for the %2, and no product is chosen.  Nothing was read or written.")
            .arg(QString::fromLatin1(caption(tool)), list);
    }
    return QStringLiteral("\"%1\" is made for the %2, not for the %3 chosen.  Nothing was read or written.")
        .arg(QString::fromLatin1(caption(tool)), list, QString::fromLatin1(chosen->listText));
}

QString prefixFromSetting(const QString &text)
{
    // The whole text, a line end after it too: "$" alone would take one.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{6}")));
    // A match returns the text unchanged, so it must already be in upper case. "00a83c" fails and
    // gives kDefaultPrefix.
    return pattern.match(text).hasMatch() ? text : QString::fromLatin1(kDefaultPrefix);
}

std::optional<QByteArray> parseScannedAddress(const QString &text, const QString &prefix)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{12}")));
    // The pattern accepts lower-case digits, but the prefix comparison is exact. With the default
    // prefix, "00a83c000010" is rejected while "00A83C000010" is accepted.
    if (!pattern.match(text).hasMatch() || !text.startsWith(prefix, Qt::CaseSensitive))
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

QString programmedText(const QString &module)
{
    return QStringLiteral("MAC Address (%1) programmed successfully.").arg(module);
}

QString pairedText(const QString &module, const QString &partner)
{
    return QStringLiteral("MAC Address (%1) and Destination Address (%2) programmed successfully.")
        .arg(module, partner);
}

QByteArray bcdDate(const QDate &date)
{
    QByteArray out;
    out.append(char(bcd(date.month())));
    out.append(char(bcd(date.day())));
    out.append(char(bcd(date.year() / 100)));
    out.append(char(bcd(date.year() % 100)));
    return out;
}

quint8 serverClientByte(const QByteArray &module, const QByteArray &partner)
{
    // Equal numbers give 2. For a module ending 000010h and a partner ending 000011h, the result
    // is 1.
    return lastThree(partner) > lastThree(module) ? 1 : 2;
}

EepromImage pairingEdits(EepromImage image, const QByteArray &module, const QByteArray &partner, const QDate &date)
{
    image.setBytes(0x80, module);
    image.setBytes(0x90, QByteArray(kModelText));
    image.setBytes(0xE0, bcdDate(date));
    // When the same radio is scanned twice, 70h-75h and 41h keep whatever the image already held.
    if (partner != module) {
        image.setBytes(0x70, partner);
        image.setByte(0x41, serverClientByte(module, partner));
    }
    return image;
}

EepromImage progMacEdits(EepromImage image, const QByteArray &module)
{
    image.setBytes(0x80, module);
    image.setBytes(0x70, QByteArray(6, char(0xFF)));
    image.setByte(0x41, 2);
    return image;
}

RandomPairing drawRandomPairing(QRandomGenerator &random)
{
    RandomPairing p;
    // bounded(n) yields 0 to n-1, so the channel is 0 to 76 and the system ID covers every 16-bit
    // value.
    p.channel = int(random.bounded(77));
    p.systemId = quint16(random.bounded(65536));
    return p;
}

QByteArray qm6430Address(const EepromImage &image)
{
    return image.bytes(0x28, 6);
}

namespace {

EepromImage sharedEdits(EepromImage image, const QByteArray &clientAddress, const RandomPairing &pairing)
{
    // Both roles end with this step, so client and server carry identical bytes here.
    image.setByte(0x2E, quint8(pairing.channel));
    image.setBytes(0x34, clientAddress);
    image.setWord(0x3A, pairing.systemId);
    return image;
}

} // namespace

EepromImage randomClientEdits(EepromImage image, const RandomPairing &pairing)
{
    // Only bit 7 changes: 15h becomes 95h here, and 95h becomes 15h in randomServerEdits.
    image.setByte(0x4F, image.byte(0x4F) | 0x80);
    image.setByte(0x33, 0x02);
    // The client's own address comes from its image. The server call must be given this same
    // address so that the two system IDs match.
    return sharedEdits(image, qm6430Address(image), pairing);
}

EepromImage randomServerEdits(EepromImage image, const QByteArray &clientAddress, const RandomPairing &pairing)
{
    image.setByte(0x4F, image.byte(0x4F) & 0x7F);
    image.setBytes(0x50, clientAddress);
    image.setByte(0x33, 0x01);
    return sharedEdits(image, clientAddress, pairing);
}

EepromImage temperatureTableEdits(EepromImage image)
{
    // Both tune bytes are read before the loop overwrites A0h-BFh. If 4Bh holds 31h, then A0h-AFh
    // all become 31h.
    const quint8 crystal = image.byte(0x4B);
    const quint8 discriminator = image.byte(0x4A);
    for (int i = 0; i < 16; ++i) {
        image.setByte(0xA0 + i, crystal);
        image.setByte(0xB0 + i, discriminator);
    }
    return image;
}

QString addressText(const QByteArray &address)
{
    // toHex gives lower-case digits; toUpper makes them match the success-message form.
    return QString::fromLatin1(address.toHex().toUpper());
}

} // namespace production

} // namespace veltrio
