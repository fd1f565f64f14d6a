#pragma once

#include <QByteArrayView>
#include <QString>

namespace veltrio {

/// The Command page's hexadecimal dump of a reply.
namespace replydump {

/// The header line ("       0  1  2 ... F"), then rows of 16 bytes, each
/// row "0000 " with " XX" per byte. Row r is labelled "00" + r in hex + "0"
/// below 16, else "0" + r in hex + "0"; a reply whose length is a multiple
/// of 16 ends with the next row's label and no bytes. Lines end CR LF.
QString hexDump(QByteArrayView data);

/// The label of row \a row: 0000, 0010, ... 00F0, 0100, ... 0FF0, 01000 ...
QString rowLabel(qsizetype row);

} // namespace replydump
} // namespace veltrio
