// A gateway password the program refuses, in the real main window: its line
// stays as written through every write of the settings file, and every Save
// in the gateway dialog says why and sends nothing, in this run and the next.
#include "simfixture.h"

#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "gateway/gatewaysettings.h"
#include "gateway/gatewaytexts.h"
#include "gateway/ui/networkparameters.h"
#include "links/serialdevicesource.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::child;
using Fix = veltrio::WrittenValue::Fix;

namespace {

const char kDevice[] = "/dev/veltrio-test-absent-0";

/// One serial adapter that can't be opened: the start-up binds it to a COM
/// slot and stores the binding.
class OneAdapter : public SerialDeviceSource
{
public:
    bool list(QList<FoundSerialDevice> *devices) override
    {
        *devices = {{QString::fromLatin1(kDevice), QStringLiteral("test adapter")}};
        return true;
    }
    bool exists(const QString &) const override { return false; }
};

/// The lines of \a bytes, each with its own line end.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n' || (bytes.at(i) == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) != '\n'))) {
            out << bytes.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < bytes.size())
        out << bytes.mid(start);
    return out;
}

/// Empty when every line of \a before is in \a now, as it was and in its
/// order; else the first line missing.
QByteArray missingLine(const QByteArray &before, const QByteArray &now)
{
    qsizetype at = 0;
    for (const QByteArray &line : linesOf(before)) {
        const qsizetype found = now.indexOf(line, at);
        if (found < 0)
            return line.isEmpty() ? QByteArray("?") : line;
        at = found + line.size();
    }
    return {};
}

struct ProgramRun
{
    test::RecordingMessages messages;
    OneAdapter adapter;
    std::unique_ptr<MainWindow> window;

    explicit ProgramRun(const QString &file)
    {
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = file;
        o.serialDevices = &adapter;
        o.userName = [] { return QStringLiteral("tester"); };
        o.gatewaySearch.quietMs = 200; // the simulator answers within it even on a loaded machine
        o.gatewaySearch.maxMs = 2000;
        window = std::make_unique<MainWindow>(o);
        EXPECT_TRUE(window->load());
    }

    template<typename T>
    T *get(const char *name)
    {
        return child<T>(window.get(), QString::fromLatin1(name));
    }

    /// Finds the gateways, opens the dialog for the first and presses Save:
    /// what it said and what the gateway received meanwhile.
    std::pair<QStringList, int> save(test::SimGateways &gateways)
    {
        get<QRadioButton>("TCPSelect_0")->setChecked(true);
        auto *list = get<QComboBox>("TCP_DropList_0");
        if (list->count() == 0)
            get<QPushButton>("FindPort_0")->click();
        EXPECT_GT(list->count(), 0);
        list->setCurrentIndex(0);
        get<QPushButton>("ConfigurePort_0")->click();
        auto *dialog = window->findChild<NetworkParameters *>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return {};
        messages.texts.clear();
        const qsizetype received = gateways.sim.received.size();
        child<QPushButton>(dialog, QStringLiteral("cmdUpdateSettings"))->click();
        return {messages.texts, int(gateways.sim.received.size() - received)};
    }
};

} // namespace

TEST(MainWindowGatewayPassword, ARefusedLineOutlivesEveryWriteAndEverySaveRefusesIt)
{
    struct Case
    {
        const char *what;
        QByteArray lines;   ///< from line 5 of the file
        QByteArray more;    ///< after them
        QString reason;
        Fix fix;
        QByteArray gatewayTakes = "real"; ///< the password the gateway takes: one sent in the place of the line's
    };
    const Case cases[] = {
        {"blanks at both ends", "DevicePassword= spaced pw \r\n", {},
         QStringLiteral("it starts or ends with a blank (line 5)"), Fix::Quote},
        {"blanks at both ends, ports bound before", "DevicePassword= spaced pw \r\n",
         "[Ports]\r\nCOM3=/dev/veltrio-test-absent-3\r\n", QStringLiteral("it starts or ends with a blank (line 5)"),
         Fix::Quote},
        {"a backslash at the end", "DevicePassword=ab\\\r\nNote=x\r\n", {},
         QStringLiteral("line 5 ends in a backslash, which joins the next line to it"), Fix::None},
        {"written twice", "DevicePassword=one\r\nDevicePassword=two\r\n", "[Ports]\r\n",
         QStringLiteral("it is written more than once, on lines 5 and 6"), Fix::None},
        {"spelt with an escape", "Device%50assword=real\r\n", {},
         QStringLiteral("line 5 has it as \"Device%50assword\" in section \"[Gateway]\"; write it as "
                        "DevicePassword in section [Gateway]"),
         Fix::None},
        {"its section in another case", "[gateway]\r\nDevicePassword=real\r\n", {},
         QStringLiteral("line 6 has it as \"DevicePassword\" in section \"[gateway]\"; write it as "
                        "DevicePassword in section [Gateway]"),
         Fix::None},
        {"not UTF-8", "DevicePassword=@@\xD6\r\n", {}, QStringLiteral("line 5 is not valid UTF-8"), Fix::None},
        // Where the reader finds no password the default would go.
        {"U+FEFF inside its section's name", "[Gate\xEF\xBB\xBFway]\r\nDevicePassword=real\r\n", {},
         QStringLiteral("line 6 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order "
                        "mark, which cannot be seen) after its 5th character; write it as DevicePassword in section "
                        "[Gateway], without U+FEFF"),
         Fix::None, GatewaySettings::kDefaultPassword},
        {"U+FEFF in front of its section's header", "[Z]\r\nNote=x\r\n\xEF\xBB\xBF[Gateway]\r\nDevicePassword=real\r\n",
         {},
         QStringLiteral("line 8 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order "
                        "mark, which cannot be seen) in front of it; write it as DevicePassword in section [Gateway], "
                        "without U+FEFF"),
         Fix::None, GatewaySettings::kDefaultPassword},
        {"U+FEFF after a blank after the key", "DevicePassword \xEF\xBB\xBF=real\r\n", {},
         QStringLiteral("line 5 has it as \"DevicePassword \" with U+FEFF (a byte order mark, which cannot be seen) "
                        "after its 15th character, in section \"[Gateway]\"; write it as DevicePassword in section "
                        "[Gateway], without U+FEFF"),
         Fix::None, GatewaySettings::kDefaultPassword},
        {"U+FEFF inside an escape of its section's name", "[Gate%7\xEF\xBB\xBF" "7ay]\r\nDevicePassword=real\r\n", {},
         QStringLiteral("line 6 has it as \"DevicePassword\" in section \"[Gate%77ay]\" with U+FEFF (a byte order "
                        "mark, which cannot be seen) after its 7th character; write it as DevicePassword in section "
                        "[Gateway], without U+FEFF"),
         Fix::None, GatewaySettings::kDefaultPassword},
        // Where the reader takes the password for [Gateway]'s.
        {"U+FEFF in front of another header inside its section", "\xEF\xBB\xBF[Other]\r\nDevicePassword=real\r\n",
         {},
         QStringLiteral("line 6 has it as \"DevicePassword\" in section \"[Other]\" with U+FEFF (a byte order mark, "
                        "which cannot be seen) in front of it; write it as DevicePassword in section [Gateway], "
                        "without U+FEFF"),
         Fix::None},
        {"a lone CR before it", "Note=x\rDevicePassword=real\r\n", {},
         QStringLiteral("line 5 ends in a lone CR (carriage return) where a line ends in LF or CR LF"), Fix::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::SimGateways gateways;
        gateways.sim.devices = {test::simGateway(1)};
        gateways.sim.devices[0].password = c.gatewayTakes;
        QTemporaryDir dir;
        const QString file = test::settingsFileIn(dir);
        const QByteArray before = "; the bench PC\r\n[Gateway]\r\nDiscoveryAddress=127.0.0.1\r\nDiscoveryPort="
                                  + QByteArray::number(gateways.sim.port()) + "\r\n" + c.lines + c.more;
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        const QString refused = gatewaytexts::passwordUnusable(QStringLiteral("DevicePassword"),
                                                               QStringLiteral("Gateway"), file, c.reason,
                                                               c.fix);
        for (int runNumber = 1; runNumber <= 2; ++runNumber) {
            SCOPED_TRACE(runNumber);
            ProgramRun run(file);
            // The start-up stores the adapter's COM slot on its own, soon after.
            ASSERT_TRUE(QTest::qWaitFor([&] { return test::fileBytes(file).contains(kDevice); }));
            EXPECT_EQ(missingLine(before, test::fileBytes(file)), QByteArray());

            // The API box is stored the moment it changes.
            auto *product = run.get<QComboBox>("Combo1");
            product->setCurrentIndex(product->findData(QM6430));
            run.get<QCheckBox>("APIPingCheck")->setChecked(runNumber == 1);
            EXPECT_TRUE(test::fileBytes(file).contains("API%20Ping%20Check="));
            EXPECT_EQ(missingLine(before, test::fileBytes(file)), QByteArray());

            // Each Save says why and sends nothing.
            for (int save = 0; save < 2; ++save) {
                const auto [said, sent] = run.save(gateways);
                EXPECT_EQ(said, QStringList{refused});
                EXPECT_EQ(sent, 0);
            }
            EXPECT_EQ(missingLine(before, test::fileBytes(file)), QByteArray());

            // A normal exit saves every setting.
            run.window->close();
            ASSERT_TRUE(run.window->isShutDown());
            const QByteArray now = test::fileBytes(file);
            EXPECT_TRUE(now.contains("NewProduct=6")) << now.constData();
            EXPECT_EQ(missingLine(before, now), QByteArray()) << now.constData();
            EXPECT_TRUE(now.contains("DiscoveryPort=" + QByteArray::number(gateways.sim.port()) + "\r\n" + c.lines));
        }
    }
}
