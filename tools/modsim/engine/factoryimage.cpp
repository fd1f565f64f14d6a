#include "engine/factoryimage.h"

#include <initializer_list>

namespace modsim {

namespace {

struct Bytes
{
    int address;
    std::initializer_list<quint8> values;
};

constexpr quint8 kErased = 0xFF;

void put(QByteArray &ee, std::initializer_list<Bytes> list)
{
    for (const Bytes &b : list) {
        int a = b.address;
        for (quint8 v : b.values)
            ee[a++] = char(v);
    }
}

void putText(QByteArray &ee, int address, const char *text)
{
    for (int i = 0; text[i]; ++i)
        ee[address + i] = text[i];
}

/// QM7310, QM7380, QM6410, QM8150, QM8110.
void pageB(QByteArray &ee, int number)
{
    put(ee, {
        {0x3D, {0x18}},             // range refresh
        {0x3F, {0x00}},             // stop bit delay
        {0x40, {0x05}},             // RF channel
        {0x41, {0x02}},             // client
        {0x45, {0x02}},             // broadcast mode: the destination is every module
        {0x46, {0x00}},             // frequency offset
        {0x4C, {0x10}},             // transmit retries
        {0x4D, {0x04}},             // broadcast attempts
        {0x56, {0x00}},             // feature bits off
        {0x58, {0x08}},             // interface timeout: 4 ms, two characters at 9600
        {0x5A, {0x00}},             // sync to channel
        {0x5B, {0x40}},             // RF packet size 64
        {0x5C, {0xB4}},             // CTS on
        {0x5D, {0xA0}},             // CTS off
        {0x63, {0x60}},             // maximum power
        {0x70, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, // destination: every module
        {0x76, {0x01}},             // system ID
        {0xD0, {0, 0, 0, 0, 0, 0, 0}}, // DES key
        {0xE0, {0x06, 0x15, 0x20, 0x24}}, // made 6/15/2024 (BCD)
    });
    if (number == 3) {
        put(ee, {{0x42, {0x3C, 0x00}}}); // divisor 60: 9600 baud at 18.432 MHz
        put(ee, {{0x36, {0x80}}});       // sub hop adjust for the stream RF mode
    } else {
        put(ee, {{0x42, {0xE8, 0x00}}}); // register 232: 9600 baud at 14.7456 MHz
        put(ee, {{0x36, {0xA0}}});       // sub hop adjust
    }
    if (number == 2) {
        put(ee, {
            {0x4F, {0x08}},         // stale count reload
            {0xC1, {0x80}},         // broadcast mode: the destination is every module
            {0xC3, {0x03}},         // random back-off
            {0xC4, {0x20}},         // session count refresh
            {0xC8, {0x00}},         // sense adjust
        });
    } else {
        put(ee, {{0xC3, {0x03}}});
    }
}

/// QM6490, QM5910.
void pageC(QByteArray &ee)
{
    put(ee, {
        {0x40, {0x05}},             // RF channel
        {0x41, {0x02}},             // client
        {0x42, {0x3C, 0x00}},       // divisor 60: 9600 baud at 18.432 MHz
        {0x45, {0x00}},             // feature bits off
        {0x46, {0xFE}},             // RF baud
        {0x47, {0x08}},             // hop adjust
        {0x4C, {0x10}},             // transmit retries
        {0x53, {0x04}},             // byte timeout
        {0x56, {0x00}},             // feature bits off
        {0x59, {0x20}},             // sub packet search time
        {0x5A, {0x00}},             // sync to channel
        {0xE0, {0x06, 0x15, 0x20, 0x24}}, // made 6/15/2024 (BCD)
    });
}

/// QM6430.
void pageA(QByteArray &ee)
{
    put(ee, {
        {0x2E, {0x05}},             // RF channel
        {0x2F, {0x10}},             // transmit retries
        {0x31, {0x03}},             // receive mode: promiscuous
        {0x32, {0x18}},             // range refresh
        {0x33, {0x02}},             // client
        {0x34, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}}, // system ID
        {0x3E, {0x0D}},             // end character CR
        {0x40, {0xFF, 0xA4}},       // register 65444: 9600 baud at 28.224 MHz
        {0x43, {0x00, 0x40}},       // packet length 64
        {0x45, {0x03}},             // random back-off
        {0x4A, {0x01}},             // interface mode
        {0x4B, {0x00}},
        {0x4C, {0x00}},
        {0x4D, {0x04}},             // interface timeout
        {0x4E, {0x04}},             // broadcast attempts
        {0x4F, {0x00}},
        {0x50, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, // destination: every module
        {0x79, {0x50}},             // sweep threshold 80, AT commands on
        {0x7A, {0x00, 0x00, 0x00}}, // sleep time
        {0x7D, {0x00, 0x00, 0x00}}, // wait time
        {0xF4, {0x06, 0x15, 0x20, 0x24}}, // made 6/15/2024 (BCD)
    });
}

} // namespace

QByteArray factoryImage(const ProductDef &product, const QByteArray &address)
{
    QByteArray ee(256, char(kErased));
    switch (product.family) {
    case Family::CcCommands:
        pageB(ee, product.number);
        break;
    case Family::ConfigOnly:
        pageC(ee);
        break;
    case Family::AtApi:
        pageA(ee);
        break;
    }
    putText(ee, 0x1D, "V6.2 A01");
    for (int i = 0; i < address.size() && i < 6; ++i)
        ee[product.addressAt + i] = address[i];
    return ee;
}

} // namespace modsim
