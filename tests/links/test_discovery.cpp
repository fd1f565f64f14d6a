// COM slots and the serial devices behind them.
#include "base/settingsstore.h"
#include "links/portdiscovery.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// list copies found out and reports listable as its success. exists is true only for paths in
// extra, not for those in found.
class ListedDevices : public SerialDeviceSource
{
public:
    bool list(QList<FoundSerialDevice> *devices) override
    {
        *devices = found;
        return listable;
    }
    bool exists(const QString &path) const override { return extra.contains(path); }

    QList<FoundSerialDevice> found;
    QSet<QString> extra; ///< present but not listed (pseudo-terminals)
    bool listable = true;
};

// Members are built in order: the store's file lives in dir, and discovery uses both store and
// devices.
struct Discovery
{
    QTemporaryDir dir;
    SettingsStore store{test::settingsFileIn(dir)};
    ListedDevices devices;
    PortDiscovery discovery{&store, &devices};

    void bind(const char *key, const QString &path)
    {
        store.write(QStringLiteral("Ports"), QString::fromLatin1(key), path);
    }
    // Reads the binding under the key that PortDiscovery::plainName gives for the slot.
    QString stored(int slot) { return store.read(QStringLiteral("Ports"), PortDiscovery::plainName(slot)); }
};

// COM1 to COM16, the entries that scan shows for slots with no present device.
QStringList plainEntries()
{
    QStringList e;
    for (int k = 1; k <= 16; ++k)
        e << QStringLiteral("COM%1").arg(k);
    return e;
}

} // namespace

TEST(PortDiscovery, FoundDevicesTakeTheLowestFreeSlotsAndKeepThem)
{
    Discovery d;
    d.devices.found = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB Serial Port")},
                       {QStringLiteral("/dev/ttyS0"), QStringLiteral("")}};
    // The bound device is absent, yet its binding still holds COM1 against the found devices.
    d.bind("COM1", QStringLiteral("/dev/ttyS4")); // bound, not present

    PortDiscovery::Scan scan = d.discovery.scan();
    ASSERT_TRUE(scan.listed);
    // Sorted by path: ttyS0 takes COM2, ttyUSB0 takes COM3; COM1 stays bound.
    QStringList expected = plainEntries();
    expected[1] = QStringLiteral("/dev/ttyS0 (COM2)");
    expected[2] = QStringLiteral("USB Serial Port - /dev/ttyUSB0 (COM3)");
    EXPECT_EQ(scan.entries, expected);
    EXPECT_EQ(scan.count, 2);
    // scan writes the slots it hands out into the store, which is how a device keeps its slot
    // later.
    EXPECT_EQ(d.stored(2), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(d.stored(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(d.discovery.devicePath(3), QStringLiteral("/dev/ttyUSB0"));

    // Unplugged: its entry reads "COM3" again, its slot stays reserved.
    d.devices.found = {{QStringLiteral("/dev/ttyS0"), QString()}};
    // Only ttyS0 is left, so the count drops to 1, yet COM3 stays bound to ttyUSB0.
    scan = d.discovery.scan();
    EXPECT_EQ(scan.entries.at(2), QStringLiteral("COM3"));
    EXPECT_EQ(scan.count, 1);

    // A new adapter does not take the reserved slot; the old one comes back to COM3.
    d.devices.found = {{QStringLiteral("/dev/ttyS0"), QString()},
                       {QStringLiteral("/dev/ttyACM0"), QStringLiteral("Modem")},
                       {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB Serial Port")}};
    // Sorted, ttyACM0 comes first. COM1 to COM3 are all bound, so it takes COM4, the lowest free
    // slot, while ttyUSB0 returns to COM3.
    scan = d.discovery.scan();
    EXPECT_EQ(scan.entries.at(2), QStringLiteral("USB Serial Port - /dev/ttyUSB0 (COM3)"));
    EXPECT_EQ(scan.entries.at(3), QStringLiteral("Modem - /dev/ttyACM0 (COM4)"));
    EXPECT_EQ(scan.count, 3);
}

TEST(PortDiscovery, ExplicitBindingsWinAndMalformedOnesAreSkipped)
{
    // slot is 0 where the key names no valid slot; used says whether the binding should take
    // effect.
    struct Row { const char *key; const char *value; int slot; bool used; };
    const Row rows[] = {
        {"COM5", "/dev/pts/7", 5, true},
        {"com7", "/dev/pts/8", 7, true},        // keys are matched without regard to case
        {"COM16", "/dev/pts/9", 16, true},
        {"COM0", "/dev/pts/10", 0, false},
        {"COM17", "/dev/pts/11", 0, false},
        {"COM05", "/dev/pts/12", 0, false},
        {"COMx", "/dev/pts/13", 0, false},
        {"COM9", "relative/path", 9, false},     // not a device path
        {"COM10", "", 10, false},
        {"COM11", "/dev/pts/7", 11, false},      // the same device again: its first slot only
    };
    Discovery d;
    for (const Row &r : rows) {
        d.bind(r.key, QString::fromLatin1(r.value));
        // Every value is made to exist, so any rejection comes from the rules on keys and values.
        // COM05 fails through its leading zero, and COM11 because COM5 already holds that device.
        d.devices.extra.insert(QString::fromLatin1(r.value));
    }
    const PortDiscovery::Scan scan = d.discovery.scan();
    QStringList expected = plainEntries();
    for (const Row &r : rows) {
        if (r.used)
            expected[r.slot - 1] = QString::fromLatin1(r.value) + QStringLiteral(" (COM%1)").arg(r.slot);
    }
    EXPECT_EQ(scan.entries, expected);
    // Three bindings take effect: COM5, com7 and COM16.
    EXPECT_EQ(scan.count, 3);
    // Rows with slot 0 are skipped; slots 9, 10 and 11 must give an empty path because their
    // bindings were rejected.
    for (const Row &r : rows) {
        if (r.slot == 0)
            continue;
        EXPECT_EQ(d.discovery.devicePath(r.slot), r.used ? QString::fromLatin1(r.value) : QString()) << r.key;
    }
    EXPECT_EQ(d.discovery.devicePath(0), QString());
    // Slots outside 1 to 16 give an empty path.
    EXPECT_EQ(d.discovery.devicePath(17), QString());
}

TEST(PortDiscovery, FoundDeviceWithAnExplicitBindingKeepsIt)
{
    Discovery d;
    d.bind("COM9", QStringLiteral("/dev/ttyUSB0"));
    d.devices.found = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R")}};
    const PortDiscovery::Scan scan = d.discovery.scan();
    EXPECT_EQ(scan.entries.at(8), QStringLiteral("FT232R - /dev/ttyUSB0 (COM9)"));
    EXPECT_EQ(scan.entries.at(0), QStringLiteral("COM1"));
    // The found device took its bound slot, COM9, and no fresh binding was written for COM1.
    EXPECT_FALSE(d.store.contains(QStringLiteral("Ports"), QStringLiteral("COM1")));
}

TEST(PortDiscovery, DeviceBoundThroughALinkTakesNoSecondSlot)
{
    // COM5 names the adapter by its stable link; the listing names it by the
    // device node the link leads to. It is one adapter on one slot.
    Discovery d;
    const QString node = d.dir.filePath(QStringLiteral("ttyUSB0"));
    // An empty regular file stands as the device node the link points at.
    QFile(node).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(d.dir.path()).mkpath(QStringLiteral("by-id")));
    const QString link = d.dir.filePath(QStringLiteral("by-id/usb-FTDI_FT232R-if00-port0"));
    ASSERT_TRUE(QFile::link(node, link));
    d.bind("COM5", link);
    d.devices.extra.insert(link);
    d.devices.found = {{node, QStringLiteral("FT232R")}};

    const PortDiscovery::Scan scan = d.discovery.scan();
    QStringList expected = plainEntries();
    // The entry shows the bound link path with the description from the listing.
    expected[4] = QStringLiteral("FT232R - ") + link + QStringLiteral(" (COM5)");
    EXPECT_EQ(scan.entries, expected);
    EXPECT_EQ(scan.count, 1);
    EXPECT_FALSE(d.store.contains(QStringLiteral("Ports"), QStringLiteral("COM1")));
    EXPECT_EQ(d.discovery.devicePath(5), link);
}

TEST(PortDiscovery, MoreDevicesThanSlotsFillSixteen)
{
    Discovery d;
    for (int n = 0; n < 20; ++n)
        d.devices.found.append({QStringLiteral("/dev/ttyS%1").arg(n, 2, 10, QLatin1Char('0')), QString()});
    const PortDiscovery::Scan scan = d.discovery.scan();
    EXPECT_EQ(scan.entries.size(), 16);
    EXPECT_EQ(scan.count, 16);
    EXPECT_EQ(scan.entries.at(15), QStringLiteral("/dev/ttyS15 (COM16)"));
}

TEST(PortDiscovery, DevicesThatCannotBeListedLeavePlainNames)
{
    Discovery d;
    // When the listing fails, even a binding whose device exists is not shown: every entry stays
    // plain and the count is 0.
    d.devices.listable = false;
    d.bind("COM2", QStringLiteral("/dev/ttyS1"));
    d.devices.extra.insert(QStringLiteral("/dev/ttyS1"));
    const PortDiscovery::Scan scan = d.discovery.scan();
    EXPECT_FALSE(scan.listed);
    EXPECT_EQ(scan.entries, plainEntries());
    EXPECT_EQ(scan.count, 0);
}

TEST(PortDiscovery, WithoutAStoreBindingsLiveInMemory)
{
    ListedDevices devices;
    devices.found = {{QStringLiteral("/dev/ttyUSB3"), QString()}};
    // With a null store, bindings still hold within this PortDiscovery, so devicePath finds the
    // slot it gave out.
    PortDiscovery discovery(nullptr, &devices);
    EXPECT_EQ(discovery.scan().entries.at(0), QStringLiteral("/dev/ttyUSB3 (COM1)"));
    EXPECT_EQ(discovery.devicePath(1), QStringLiteral("/dev/ttyUSB3"));
}
