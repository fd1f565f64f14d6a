/*
 * Turns the Configure page's choices into the procedures a radio operation runs, and checks and
 * converts the remote module's address. radioRoute decides, from the product, the area option and
 * "Remote Rd/Wr", which read and write procedures apply, how a read is shown and whether the path
 * goes through the air. parseRemoteAddress and remotePrefix build the address bytes and the relay
 * header that the remote procedures need. areaOf and isRemote work the other way, from a read
 * procedure back to its area and path.
 */
#include "radio/radiodispatch.h"

#include "base/products.h"

#include <QRegularExpression>

namespace veltrio {

std::optional<QByteArray> parseRemoteAddress(const QString &text)
{
    // The pattern is anchored at both ends, so leading or trailing spaces, doubled spaces or a
    // seventh pair fail; lower-case digits pass.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2}){5}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QString digits = text;
    // The pattern has already guaranteed 12 hex digits and 5 spaces, so the result always holds
    // six bytes: "00 A8 3C 0F 0F 0F" gives "00A83C0F0F0F" and then six bytes.
    digits.remove(QLatin1Char(' '));
    return QByteArray::fromHex(digits.toLatin1());
}

QString remoteAddressMessage(const QString &text)
{
    return QStringLiteral("The remote address \"%1\" is not valid.  Enter the remote module's six address bytes "
                          "as two-digit hexadecimal numbers separated by single spaces, "
                          "for example 00 A8 3C 0F 0F 0F.")
        .arg(text);
}

QByteArray remotePrefix(const QByteArray &address)
{
    // Five bytes in all; for the address 00 A8 3C 0F 0F 0F it gives CC CC 0F 0F 0F. An address
    // shorter than six bytes yields a shorter prefix, since mid() returns only what exists.
    return QByteArray("\xCC\xCC", 2) + address.mid(3, 3);
}

QString memoryAreaName(MemoryArea area)
{
    switch (area) {
    case MemoryArea::EE: return QStringLiteral("EE");
    case MemoryArea::Static1: return QStringLiteral("Static1");
    case MemoryArea::Static2: return QStringLiteral("Static2");
    case MemoryArea::Extra: return QStringLiteral("Extra");
    }
    // Reached only for a value outside the four enumerators, which gets an empty name.
    return QString();
}

RadioRoute radioRoute(int product, int area, bool remote)
{
    RadioRoute r;
    // An area outside 0..3 gives the default route, with every procedure None, so Read Radio does
    // nothing.
    if (area < 0 || area > 3)
        return r;
    // Set before the product switch so that the one-area products below can override it.
    r.area = MemoryArea(area);
    switch (product) {
    case QM6430:
        // One area only, whatever the option says.
        r.area = MemoryArea::EE;
        r.read = r.preRead = ReadProcedure::QM6430;
        r.shownAs = ReadShownAs::GuiView;
        r.write = WriteProcedure::QM6430;
        return r;
    case QM6490:
    case QM5910:
        r.area = MemoryArea::EE;
        r.read = r.preRead = ReadProcedure::QM6490;
        r.shownAs = ReadShownAs::GuiView;
        r.write = WriteProcedure::QM6490;
        return r;
    case QM7310:
    case QM6410:
    case QM8150:
    case QM8110:
    case QM7380:
        break;
    // An unknown product keeps the chosen area but has no procedures.
    default:
        return r;
    }

    // The QM7310 to QM8110 page. Only the QM7380 goes through the air.
    r.remote = remote && product == QM7380;
    switch (r.area) {
    case MemoryArea::EE:
        r.shownAs = ReadShownAs::GuiView;
        if (r.remote) {
            r.read = r.preRead = ReadProcedure::Remote;
            r.write = WriteProcedure::Remote;
        } else if (product == QM7380 || product == QM8110) {
            r.read = r.preRead = ReadProcedure::QM7380;
            r.write = WriteProcedure::QM7380;
        } else {
            r.read = r.preRead = ReadProcedure::QM7310;
            // QM6410 reads like the QM7310 but writes byte by byte.
            r.write = product == QM6410 ? WriteProcedure::QM6410 : WriteProcedure::QM7310;
        }
        return r;
    case MemoryArea::Static1:
    // Write and preRead stay None, which makes these areas read only; the remote flag still holds,
    // so a QM7380 with area 2 and remote on reads Static2Remote.
    case MemoryArea::Static2: {
        // Read only.
        const bool one = r.area == MemoryArea::Static1;
        r.shownAs = ReadShownAs::EditorView;
        if (r.remote)
            r.read = one ? ReadProcedure::Static1Remote : ReadProcedure::Static2Remote;
        else
            r.read = one ? ReadProcedure::Static1 : ReadProcedure::Static2;
        return r;
    }
    case MemoryArea::Extra:
        if (product == QM8110) {
            r.shownAs = ReadShownAs::EditorView;
            r.read = r.preRead = ReadProcedure::ExtraQM8110;
            r.write = WriteProcedure::ExtraQM8110;
        } else {
            // No Extra procedure exists for this product, so the route must not claim the air path
            // either.
            r.remote = false;
        }
        return r;
    }
    return r;
}

MemoryArea areaOf(ReadProcedure procedure)
{
    switch (procedure) {
    case ReadProcedure::ExtraQM8110: return MemoryArea::Extra;
    case ReadProcedure::Static1:
    case ReadProcedure::Static1Remote: return MemoryArea::Static1;
    case ReadProcedure::Static2:
    case ReadProcedure::Static2Remote: return MemoryArea::Static2;
    // None and every EE procedure, the single-area ones included, fall here.
    default: return MemoryArea::EE;
    }
}

bool isRemote(ReadProcedure procedure)
{
    // These are the three routes for which readRadio first has to parse a remote address.
    return procedure == ReadProcedure::Remote || procedure == ReadProcedure::Static1Remote
           || procedure == ReadProcedure::Static2Remote;
}

QString hexAddress(int address)
{
    // For example, 26 gives "1A" and 64 gives "40".
    return QString::number(address, 16).toUpper();
}

} // namespace veltrio
