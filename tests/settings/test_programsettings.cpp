/*
 * Tests ProgramSettings, which loads values from a SettingsStore INI file into named controls
 * through a binder and into SharedState, and saves them back. Env gives each test a temporary
 * folder as the program folder, a FakeBinder that records control values by name and target, and a
 * store plus engine that reopen() rebuilds on the same file to mimic the next start. load()
 * returns the keys it refused; the tests check the defaults of an empty store, per-product
 * defaults and keys, fallback of each bad value on its own, the conversion rules, and that save
 * writes only what it may, keeping stored values where a control is empty, invalid or missing.
 */
#include "fakebinder.h"

#include "base/products.h"
#include "base/programsettings.h"
#include "base/settingsstore.h"
#include "base/sharedstate.h"
#include "support/testutil.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::FakeBinder;
using T = SettingTarget;

namespace {

QString S(const char *t)
{
    return QString::fromLatin1(t);
}

// One expected value: the control's name, which property of it the binder holds, and the value
// load() must give that property.
struct Expect
{
    const char *control;
    T property;
    QVariant value;
};

/// The defaults of an empty store, control by control.
QList<Expect> generalDefaults()
{
    // Each entry is checked on its own, so order does not matter; APIPingCheck appears twice
    // because both its check value and its visibility have a default.
    QList<Expect> e = {
        {"TCPIPPortnumber_0", T::Text, S("2101")},     {"TCPIPPortnumber_1", T::Text, S("2101")},
        {"TCPIPAddressBox1_0", T::Text, S("192")},     {"TCPIPAddressBox2_0", T::Text, S("168")},
        {"TCPIPAddressBox3_0", T::Text, S("0")},       {"TCPIPAddressBox4_0", T::Text, S("11")},
        {"TCPIPAddressBox1_1", T::Text, S("192")},     {"TCPIPAddressBox2_1", T::Text, S("168")},
        {"TCPIPAddressBox3_1", T::Text, S("0")},       {"TCPIPAddressBox4_1", T::Text, S("11")},
        {"USBCOMSelect_0", T::Option, true},            {"TCPSelect_0", T::Option, false},
        {"USBCOMSelect_1", T::Option, true},            {"TCPSelect_1", T::Option, false},
        {"Check1", T::CheckValue, 0},                   {"Check5", T::CheckValue, 0},
        {"Check2", T::CheckValue, 0},
        {"Settings_Port_Box_0", T::ListIndex, 0},       {"Settings_Data_Bits_Box_0", T::ListIndex, 0},
        {"Settings_Parity_Box_0", T::ListIndex, 0},     {"Settings_Stop_Box_0", T::ListIndex, 0},
        {"Settings_Port_Box_1", T::ListIndex, 1},       {"Settings_Data_Bits_Box_1", T::ListIndex, 0},
        {"Settings_Parity_Box_1", T::ListIndex, 0},     {"Settings_Stop_Box_1", T::ListIndex, 0},
        {"Check_Array_0", T::CheckValue, 1},            {"APIPingCheck", T::CheckValue, 0},
        {"APIPingCheck", T::Visible, false},            {"Frame8_22", T::Visible, false},
        {"Prgm_Temp", T::Visible, false},
        {"Check_PingTimeStamp", T::CheckValue, 0},      {"Check_Array_2", T::CheckValue, 0},
        {"Check3_0", T::CheckValue, 1},                 {"Check3_1", T::CheckValue, 0},
        {"TerminalDisplay_0", T::Option, true},         {"TerminalDisplay_1", T::Option, false},
        {"TerminalDisplay_2", T::Option, true},         {"TerminalDisplay_3", T::Option, false},
        {"Check_OnlyShowErrors", T::CheckValue, 0},
        {"Option_TXSelection_0", T::Option, true},      {"Option_TXSelection_1", T::Option, false},
        {"Text2", T::Text, S("64")},                    {"Text5", T::Text, S("10")},
        {"Text3", T::Text, S("1000")},                  {"Text7_0", T::Text, S("3")},
        {"Text7_1", T::Text, S("16")},
        {"TestType_Option_0", T::Option, true},         {"TestType_Option_1", T::Option, false},
        {"TestType_Option_2", T::Option, false},        {"TestType_Option_3", T::Option, false},
        {"TestType_Option_4", T::Option, false},
        {"Text4_0", T::Text, S("30")},                  {"Text4_1", T::Text, S("100")},
        {"Frame5", T::Visible, false},
        {"Option17_0", T::Visible, false},              {"Option17_3", T::Visible, false},
    };
    return e;
}

struct Env
{
    // Removed with the Env, so each test starts from no settings file at all.
    QTemporaryDir dir;
    SharedState state;
    FakeBinder binder;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ProgramSettings> settings;

    Env()
    {
        // Expected paths below are this string plus a relative path, e.g. programDir +
        // "PingFiles/Small.txt", so it must end in a slash.
        state.programDir = dir.path() + QLatin1Char('/');
        reopen();
        // Entry counts of the list controls: the tests expect a stored index to be taken only
        // below its list's count, so Port 16 is refused against 16 entries and QM6410 Baud1 12
        // against 12.
        binder.lists = {{S("Settings_Port_Box_0"), 16}, {S("Settings_Port_Box_1"), 16},
                        {S("Settings_Data_Bits_Box_0"), 1}, {S("Settings_Data_Bits_Box_1"), 1},
                        {S("Settings_Parity_Box_0"), 5}, {S("Settings_Parity_Box_1"), 5},
                        {S("Settings_Stop_Box_0"), 1}, {S("Settings_Stop_Box_1"), 1},
                        {S("Settings_Baud_Box_0"), 12}, {S("Settings_Baud_Box_1"), 12},
                        {S("Combo1"), 8}};
    }

    QString file() const { return test::settingsFileIn(dir); }

    /// A fresh store and engine on the same file, as at the next start.
    void reopen()
    {
        // The engine goes before the store whose pointer it was given, and a new store reads the
        // file afresh.
        settings.reset();
        store.reset();
        store = std::make_unique<SettingsStore>(file());
        settings = std::make_unique<ProgramSettings>(store.get(), &binder, &state);
    }

    void put(const char *section, const char *key, const char *value)
    {
        store->write(S(section), S(key), S(value));
    }

    // An invalid QVariant here means load() never set that property.
    QVariant get(const char *control, T property) const { return binder.get(S(control), property); }
};

/// Every key and value of the INI file, sections included.
QMap<QString, QString> fileContents(const QString &file)
{
    // QSettings names keys as Section/Key, e.g. Settings/SaveExit, which is how the save test
    // removes that one entry from both snapshots.
    QSettings raw(file, QSettings::IniFormat);
    QMap<QString, QString> all;
    for (const QString &k : raw.allKeys())
        all.insert(k, raw.value(k).toString());
    return all;
}

} // namespace

TEST(ProgramSettingsLoad, EmptyStoreLoadsEveryDefault)
{
    Env env;
    // An empty list means no stored value was refused; with no file every value comes from its
    // default.
    EXPECT_TRUE(env.settings->load().isEmpty());

    for (const Expect &e : generalDefaults()) {
        EXPECT_EQ(env.get(e.control, e.property), e.value) << e.control;
    }
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("Test_Selection_Option_%1").arg(i);
        // Of the six options only the fourth (index 3) is chosen by default.
        EXPECT_EQ(env.binder.get(name, T::Option), QVariant(i == 3)) << name.toStdString();
    }
    EXPECT_EQ(env.state.productIndex, 0);
    EXPECT_EQ(env.state.editorPageIndex, 1);
    EXPECT_EQ(env.state.pingFilePath, env.state.programDir + S("PingFiles/Small.txt"));
    EXPECT_FALSE(env.state.customerModeFlag);
    EXPECT_FALSE(env.state.labBuildMode);
    // Handshaking is read from the engine, not a control; both links default to 2.
    EXPECT_EQ(env.settings->handshaking(0), 2);
    EXPECT_EQ(env.settings->handshaking(1), 2);
    // No product: nothing of a product is set.
    EXPECT_EQ(env.state.crystalHz, 0);
    EXPECT_TRUE(env.state.commIniPath.isEmpty());
    // Invalid rather than 0: with no product chosen, load() leaves the baud boxes, the AT box and
    // the product list untouched.
    EXPECT_FALSE(env.get("Settings_Baud_Box_0", T::ListIndex).isValid());
    EXPECT_FALSE(env.get("Check_Array_1", T::CheckValue).isValid());
    EXPECT_FALSE(env.get("Combo1", T::ListIndex).isValid());
}

TEST(ProgramSettingsLoad, ProductDefaultsPerProduct)
{
    // Per product: crystal frequency in Hz, index in both baud lists, value of Check_Array_1, the
    // default comm INI file under the program folder, and the editor page.
    struct Case { int product; qint64 crystal; int baud; int at; const char *ini; int page; };
    const Case cases[] = {
        {QM7310, 14745600, 10, 1, "INIFiles/QM7310_Default.ini", 3},
        {QM7380, 14745600, 10, 1, "INIFiles/QM7380_Default.ini", 3},
        {QM6410, 18432000, 11, 1, "INIFiles/QM6410_Default.ini", 3},
        {QM8150, 14745600, 10, 1, "INIFiles/QM8150_Default.ini", 3},
        {QM8110, 14745600, 10, 1, "INIFiles/QM8110_Default.ini", 3},
        {QM6430, 28224000, 10, 1, "INIFiles/QM6430_Default.ini", 1},
        {QM6490, 18432000, 10, 0, "INIFiles/QM6490_Default.ini", 5},
        {QM5910, 18432000, 10, 0, "INIFiles/QM5910_Default.ini", 5},
    };
    for (const Case &c : cases) {
        // A fresh Env per case, so nothing from the previous product carries over.
        Env env;
        env.state.productIndex = c.product;
        EXPECT_TRUE(env.settings->load().isEmpty());
        EXPECT_EQ(env.state.crystalHz, c.crystal) << c.product;
        // Values come back as qint64, so the expectations are built with that type.
        EXPECT_EQ(env.get("Settings_Baud_Box_0", T::ListIndex), QVariant(qint64(c.baud))) << c.product;
        EXPECT_EQ(env.get("Settings_Baud_Box_1", T::ListIndex), QVariant(qint64(c.baud))) << c.product;
        EXPECT_EQ(env.get("Check_Array_1", T::CheckValue), QVariant(qint64(c.at))) << c.product;
        // The product list shows the chosen product at row product - 1, e.g. QM6430 (6) at row 5.
        EXPECT_EQ(env.get("Combo1", T::ListIndex), QVariant(c.product - 1)) << c.product;
        EXPECT_EQ(env.state.commIniPath, env.state.programDir + S(c.ini));
        EXPECT_EQ(env.state.editorPageIndex, c.page);
    }
}

TEST(ProgramSettingsLoad, StoredProductOnlyWhileNoneIsChosen)
{
    Env env;
    env.put("Options", "NewProduct", "6");
    // With productIndex 0 the stored NewProduct picks the product and its crystal default follows:
    // 6 gives QM6430 and 28224000 Hz.
    env.settings->load();
    EXPECT_EQ(env.state.productIndex, QM6430);
    EXPECT_EQ(env.state.crystalHz, 28224000);

    env.put("Options", "NewProduct", "2");
    env.state.productIndex = QM6490; // a product change just chose this one
    // A product is already chosen, so the stored 2 is ignored and QM6490 stays.
    env.settings->load();
    EXPECT_EQ(env.state.productIndex, QM6490);
}

TEST(ProgramSettingsLoad, OneBadValueDoesNotStopTheOthers)
{
    Env env;
    env.put("Settings", "TCP PortNumber0", "");         // an empty box saved by an older version
    env.put("Settings", "TCP PortNumber1", "0080");     // good: shown as 80
    env.put("Settings", "Port1 TCP3", "300");           // not an octet
    env.put("Settings", "Port1 USB", "maybe");          // not yes/no
    env.put("Settings", "Port", "16");                  // the list has 16 entries
    env.put("Settings", "Parity", "4");                 // good
    env.put("Settings", "check30", "7");                // no check box value
    env.put("Settings", "TXTestSize", "128");           // good, after the bad ones
    env.put("Options", "NewProduct", "12");             // no such product
    env.put("Options", "Handshaking", "x");
    env.put("Load Files", "PingName", "/tmp/ping.txt"); // good, the last general row

    // load() goes on past each refused value, keeping that control's default, and lists the
    // refused keys.
    const QStringList bad = env.settings->load();
    // Keys come in the engine's row order, not the order they were put: Handshaking before
    // Check30, NewProduct last; the check box key is named Check30 though stored as check30.
    EXPECT_EQ(bad, (QStringList{S("TCP PortNumber0"), S("Port1 TCP3"), S("Port1 USB"), S("Port"),
                                S("Handshaking"), S("Check30"), S("NewProduct")}));
    // The refused port keeps its default 2101, while 0080 goes through the number conversion and
    // shows as 80.
    EXPECT_EQ(env.get("TCPIPPortnumber_0", T::Text), S("2101"));
    EXPECT_EQ(env.get("TCPIPPortnumber_1", T::Text), S("80"));
    EXPECT_EQ(env.get("TCPIPAddressBox3_0", T::Text), S("0"));
    EXPECT_EQ(env.get("USBCOMSelect_0", T::Option), true);
    // Index 16 is refused against a 16-entry list, so the port list keeps its default 0.
    EXPECT_EQ(env.get("Settings_Port_Box_0", T::ListIndex), qint64(0));
    EXPECT_EQ(env.get("Settings_Parity_Box_0", T::ListIndex), qint64(4));
    // With check30=7 refused, Check3_0 stays at its default 1.
    EXPECT_EQ(env.get("Check3_0", T::CheckValue), qint64(1));
    // TXTestSize reaches Text2 even though it comes after several refused values.
    EXPECT_EQ(env.get("Text2", T::Text), S("128"));
    EXPECT_EQ(env.state.pingFilePath, S("/tmp/ping.txt"));
    // NewProduct 12 names no product, so none is chosen and no product value loads.
    EXPECT_EQ(env.state.productIndex, 0);

    // The message built from the list names every refused key.
    const QString message = badSettingsMessage(bad);
    for (const QString &k : bad)
        EXPECT_TRUE(message.contains(k)) << k.toStdString();
}

TEST(ProgramSettingsLoad, BadProductValuesFallBackToTheProductDefaults)
{
    Env env;
    env.state.productIndex = QM6410;
    env.put("Settings", "QM6410 Xtal", "0");         // no crystal: every baud formula divides by it
    env.put("Settings", "QM6410 Baud1", "12");       // past the end of the list
    env.put("Settings", "QM6410 Baud2", "3");
    env.put("Options", "QM6410 UseATCommands", "abc");
    // Product keys carry the product's name, here QM6410; each refused one falls back to that
    // product's own default.
    EXPECT_EQ(env.settings->load(),
              (QStringList{S("QM6410 Xtal"), S("QM6410 Baud1"), S("QM6410 UseATCommands")}));
    // 18432000 Hz, baud index 11 and AT value 1 are QM6410's defaults from the table above, while
    // Baud2 3 is valid and taken.
    EXPECT_EQ(env.state.crystalHz, 18432000);
    EXPECT_EQ(env.get("Settings_Baud_Box_0", T::ListIndex), qint64(11));
    EXPECT_EQ(env.get("Settings_Baud_Box_1", T::ListIndex), qint64(3));
    EXPECT_EQ(env.get("Check_Array_1", T::CheckValue), qint64(1));
}

TEST(ProgramSettingsLoad, ConversionsOfStoredText)
{
    // Rows built by hand test convertStoredText on its own, with no store or binder.
    SettingsRow number;
    number.conversion = SettingConversion::Number;
    number.target = SettingTarget::CrystalHz;
    SettingsRow yesNo;
    yesNo.conversion = SettingConversion::YesNo;
    yesNo.target = SettingTarget::Option;
    struct Case { const SettingsRow *row; const char *text; QVariant expected; };
    const Case cases[] = {
        {&number, " 42 ", qint64(42)},   {&number, "-7", qint64(-7)},
        {&number, "2.5", qint64(2)},     {&number, "3.5", qint64(4)}, // halves to even
        {&number, "", QVariant()},       {&number, "12ab", QVariant()},
        {&number, "4294967296", QVariant()},
        {&yesNo, "TRUE", true},          {&yesNo, "false", false},
        {&yesNo, "-1", true},            {&yesNo, "0", false},
        {&yesNo, "yes", QVariant()},
    };
    for (const Case &c : cases) {
        const auto v = convertStoredText(*c.row, S(c.text));
        EXPECT_EQ(v.value_or(QVariant()), c.expected) << c.text;
    }
}

TEST(ProgramSettingsLoad, ModesAndFrames)
{
    struct Case { const char *tester; bool frame5; const char *build; bool lab; int product; bool extra; };
    // Per case: stored TesterEnable text and whether Frame5 shows, stored Build text and whether
    // lab mode follows, the product, and whether Option17_3 shows.
    const Case cases[] = {
        {"True", true, "Sys_WorkBench52863", true, QM8110, true},
        {"true", false, "Sys_WorkBench52863", true, QM7310, false},
        {"1", false, "sys_workbench52863", false, QM8110, false},
    };
    for (const Case &c : cases) {
        Env env;
        env.state.productIndex = c.product;
        env.put("Options", "TesterEnable", c.tester);
        env.put("Options", "Build", c.build);
        // These two keys are the same in every case, so customer mode and Frame8_22 show each
        // time.
        env.put("Options", "HarbeckMode", "True");
        env.put("Options", "SecurityVisible", "1");
        EXPECT_TRUE(env.settings->load().isEmpty());
        EXPECT_EQ(env.get("Frame5", T::Visible), c.frame5) << c.tester;
        EXPECT_EQ(env.state.labBuildMode, c.lab);
        // Option17_0 to Option17_2 follow lab mode alone.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(env.binder.get(QStringLiteral("Option17_%1").arg(i), T::Visible), c.lab);
        EXPECT_EQ(env.get("Option17_3", T::Visible), c.extra);
        EXPECT_TRUE(env.state.customerModeFlag);
        EXPECT_EQ(env.get("Frame8_22", T::Visible), true);
    }
}

TEST(ProgramSettingsLoad, ApiBoxOnlyForQM6430)
{
    Env env;
    env.put("Settings", "API Ping Check", "1");
    env.state.productIndex = QM6430;
    // The same Env is loaded twice: the stored 1 shows and ticks the box only for QM6430.
    env.settings->load();
    EXPECT_EQ(env.get("APIPingCheck", T::Visible), true);
    EXPECT_EQ(env.get("APIPingCheck", T::CheckValue), qint64(1));

    env.state.productIndex = QM7310;
    // For another product load hides the box and resets it to 0 though the file still holds 1.
    env.settings->load();
    EXPECT_EQ(env.get("APIPingCheck", T::Visible), false);
    EXPECT_EQ(env.get("APIPingCheck", T::CheckValue), 0);
}

TEST(ProgramSettingsLoad, CrystalOfQM7380IsOneKeyBothWays)
{
    // QM7380, QM8150 and QM8110 read and write their crystal under the QM7310 key.
    for (int product : {QM7380, QM8150, QM8110}) {
        Env env;
        env.put("Settings", "QM7310 Xtal", "14000000");
        env.state.productIndex = product;
        env.settings->load();
        EXPECT_EQ(env.state.crystalHz, 14000000) << product;
        env.state.crystalHz = 15000000;
        // save() then reopen() checks what reached the file, not what the old store holds in
        // memory.
        env.settings->save();
        env.reopen();
        EXPECT_EQ(env.store->read(S("Settings"), S("QM7310 Xtal")), S("15000000"));
        // No key under the product's own name is created.
        EXPECT_FALSE(env.store->contains(S("Settings"), S("QM7380 Xtal")));
    }
}

TEST(ProgramSettingsSave, RoundTripOfEveryKey)
{
    // QM6430 is chosen so the product rows (baud, AT box, crystal, comm INI) are loaded and saved
    // too.
    Env env;
    env.state.productIndex = QM6430;
    env.settings->load();

    // Every control away from its default.
    auto &b = env.binder;
    // Values differ per link, e.g. address box 3 of link 1 becomes 31, so values landing on the
    // wrong link would show.
    for (int link = 0; link < 2; ++link) {
        b.put(QStringLiteral("TCPIPPortnumber_%1").arg(link), T::Text, QString::number(3000 + link));
        for (int k = 1; k <= 4; ++k)
            b.put(QStringLiteral("TCPIPAddressBox%1_%2").arg(k).arg(link), T::Text, QString::number(10 * k + link));
        b.put(QStringLiteral("USBCOMSelect_%1").arg(link), T::Option, false);
        b.put(QStringLiteral("TCPSelect_%1").arg(link), T::Option, true);
        b.put(QStringLiteral("Settings_Port_Box_%1").arg(link), T::ListIndex, 5 + link);
        b.put(QStringLiteral("Settings_Parity_Box_%1").arg(link), T::ListIndex, 2 + link);
        b.put(QStringLiteral("Settings_Baud_Box_%1").arg(link), T::ListIndex, 3 + link);
        b.put(QStringLiteral("Check3_%1").arg(link), T::CheckValue, 1 - link);
    }
    for (const char *c : {"Check1", "Check5", "Check2", "Check_PingTimeStamp", "Check_OnlyShowErrors",
                          "Check_Array_2"})
        b.put(S(c), T::CheckValue, 1);
    b.put(S("Check_Array_1"), T::CheckValue, 0);
    // Overrides the loop's 0 for link 1 with 2.
    b.put(S("Check3_1"), T::CheckValue, 2);
    for (int i = 0; i < 6; ++i)
        b.put(QStringLiteral("Test_Selection_Option_%1").arg(i), T::Option, i == 5);
    for (int i = 0; i < 5; ++i)
        b.put(QStringLiteral("TestType_Option_%1").arg(i), T::Option, i == 4);
    for (int i = 0; i < 4; ++i)
        b.put(QStringLiteral("TerminalDisplay_%1").arg(i), T::Option, i % 2 == 1);
    b.put(S("Option_TXSelection_0"), T::Option, false);
    b.put(S("Option_TXSelection_1"), T::Option, true);
    const char *texts[][2] = {{"Text2", "32"}, {"Text5", "25"}, {"Text3", "1500"}, {"Text7_0", "5"},
                              {"Text7_1", "40"}, {"Text4_0", "60"}, {"Text4_1", "7"}};
    for (auto &t : texts)
        b.put(S(t[0]), T::Text, S(t[1]));
    env.state.pingFilePath = S("/data/ping/Big.txt");
    env.state.commIniPath = S("/data/ini/Mine.ini");
    env.state.crystalHz = 29491200;
    // Snapshot of every control value before save, compared after the restart.
    const QHash<QString, QVariant> saved = b.values;

    // Keys stored in other spellings are the same keys.
    env.put("Settings", "CHECK31", "0");
    // A section in another case as well; save must still succeed.
    env.put("settings", "port2enabled", "0");
    ASSERT_TRUE(env.settings->save());

    // Reads the raw file with QSettings to see the spelling of the keys save() left.
    QSettings raw(env.file(), QSettings::IniFormat);
    raw.beginGroup(S("Settings"));
    const QStringList keys = raw.childKeys();
    // save writes the keys as check30 and check31 and replaces the CHECK31 line instead of adding
    // a second spelling.
    EXPECT_TRUE(keys.contains(S("check30")));
    EXPECT_TRUE(keys.contains(S("check31")));
    EXPECT_FALSE(keys.contains(S("CHECK31")));
    EXPECT_FALSE(keys.contains(S("Check30")));
    raw.endGroup();

    // The next start: every value comes back.
    env.binder.values.clear();
    env.state.productIndex = 0;
    env.state.crystalHz = 0;
    env.state.pingFilePath.clear();
    env.state.commIniPath.clear();
    env.reopen();
    EXPECT_TRUE(env.settings->load().isEmpty());
    EXPECT_EQ(env.state.productIndex, QM6430);
    EXPECT_EQ(env.state.crystalHz, 29491200);
    EXPECT_EQ(env.state.pingFilePath, S("/data/ping/Big.txt"));
    EXPECT_EQ(env.state.commIniPath, S("/data/ini/Mine.ini"));
    // Compared as text, so the check does not depend on the numeric type each value comes back in.
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        if (it.key().startsWith(S("APIPingCheck")) || it.key().startsWith(S("Option17")))
            continue; // set by the load itself
        const QVariant now = env.binder.values.value(it.key());
        EXPECT_EQ(now.toString(), it.value().toString()) << it.key().toStdString();
    }
}

TEST(ProgramSettingsSave, UntickedSaveOnExitChangesOnlySaveExit)
{
    Env env;
    env.put("Settings", "TCP PortNumber0", "4000");
    // Every stored value here differs from what the controls hold at save.
    env.put("Settings", "Check30", "0");
    env.put("Options", "NewProduct", "3");
    env.put("Options", "Handshaking", "1");
    env.put("Settings", "SaveExit", "1");
    // Flushes the puts to disk so the snapshot below holds them.
    env.store->sync();
    env.settings->load();
    QMap<QString, QString> before = fileContents(env.file());

    // Unticks the save-on-exit box; the changes that follow must not reach the file.
    env.binder.put(S("Check_Array_0"), T::CheckValue, 0);
    env.binder.put(S("TCPIPPortnumber_0"), T::Text, S("5000"));
    env.binder.put(S("Check3_0"), T::CheckValue, 1);
    env.state.productIndex = QM6490;
    ASSERT_TRUE(env.settings->save());

    QMap<QString, QString> after = fileContents(env.file());
    // Only SaveExit changes, to 0; with it removed from both snapshots the rest of the file is
    // identical, NewProduct and Handshaking included.
    EXPECT_EQ(after.value(S("Settings/SaveExit")), S("0"));
    before.remove(S("Settings/SaveExit"));
    after.remove(S("Settings/SaveExit"));
    EXPECT_EQ(after, before);
}

TEST(ProgramSettingsSave, EmptyOrBadBoxesKeepTheStoredValue)
{
    Env env;
    env.put("Settings", "Port1 TCP1", "10");
    env.put("Settings", "TCP PortNumber1", "4001");
    env.put("Settings", "TXTestSize", "32");
    env.settings->load();
    // Each of these is empty or invalid: an empty address box, port 70000, an empty Text2 and list
    // index -1.
    env.binder.put(S("TCPIPAddressBox1_0"), T::Text, QString());
    env.binder.put(S("TCPIPPortnumber_1"), T::Text, S("70000"));
    env.binder.put(S("Text2"), T::Text, QString());
    env.binder.put(S("Text4_0"), T::Text, QString()); // a plain text box: written as it stands
    env.binder.put(S("Settings_Port_Box_1"), T::ListIndex, -1);
    ASSERT_TRUE(env.settings->save());
    env.reopen();
    // The stored values stay, and Port2 is never created for an index of -1.
    EXPECT_EQ(env.store->read(S("Settings"), S("Port1 TCP1")), S("10"));
    EXPECT_EQ(env.store->read(S("Settings"), S("TCP PortNumber1")), S("4001"));
    EXPECT_EQ(env.store->read(S("Settings"), S("TXTestSize")), S("32"));
    EXPECT_EQ(env.store->read(S("Settings"), S("Port2"), S("absent")), S("absent"));
    // Unlike the boxes above, the empty Text4_0 does reach the file, as an empty TestTime.
    EXPECT_TRUE(env.store->contains(S("Settings"), S("TestTime")));
    EXPECT_EQ(env.store->read(S("Settings"), S("TestTime")), QString());
    // Read-only keys and mode keys are never written.
    EXPECT_FALSE(env.store->contains(S("Options"), S("Handshaking")));
    EXPECT_FALSE(env.store->contains(S("Options"), S("TesterEnable")));
    EXPECT_FALSE(env.store->contains(S("Settings"), S("API Ping Check")));
    // No product: nothing of a product, but the product number itself.
    EXPECT_EQ(env.store->read(S("Options"), S("NewProduct")), S("0"));
    EXPECT_FALSE(env.store->contains(S("Settings"), S("QM7310 Xtal")));
}

TEST(ProgramSettingsSave, MissingControlsKeepTheirLoadedValues)
{
    Env env;
    // These controls do not exist for the binder, so load skips them and save must keep what the
    // file holds.
    env.binder.missing = {S("Check_Array_0"), S("Text7_0"), S("Check_Array_1")};
    env.put("Settings", "RemoteRetries", "9");
    env.put("Options", "QM6490 UseATCommands", "1");
    env.state.productIndex = QM6490;
    EXPECT_TRUE(env.settings->load().isEmpty());
    // binder.sets records which controls load wrote; the missing Text7_0 is not among them.
    EXPECT_FALSE(env.binder.sets.contains(S("Text7_0")));
    ASSERT_TRUE(env.settings->save());
    env.reopen();
    // The missing save-on-exit box still yields 1, the default load took for it.
    EXPECT_EQ(env.store->read(S("Settings"), S("SaveExit")), S("1"));
    // RemoteRetries 9 and the QM6490 AT key survive though their controls are missing.
    EXPECT_EQ(env.store->read(S("Settings"), S("RemoteRetries")), S("9"));
    EXPECT_EQ(env.store->read(S("Options"), S("QM6490 UseATCommands")), S("1"));
}
