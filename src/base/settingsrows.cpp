/*
 * Builds the table of stored settings as SettingsRow values, each naming an INI section and key,
 * its default text, how the stored text is converted and which control or target receives it.
 * allSettingsRows joins the general rows, the hidden mode rows and one product's rows;
 * savedGeneralKeys and savedProductKeys list the section and key pairs that are saved.
 * convertStoredText checks a stored text against a row's conversion and range, returning nothing
 * where it does not fit, and storedTextOf writes a value back as text.
 */
#include "base/settingsrows.h"

#include "base/products.h"

#include <cmath>

namespace veltrio {

namespace {

// The range of a SmallNumber row: a signed 16-bit value, -32768 to 32767.
constexpr qint64 kSmallMin = std::numeric_limits<qint16>::min();
constexpr qint64 kSmallMax = std::numeric_limits<qint16>::max();

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// SmallNumber rows get the 16-bit range first; a CheckValue target then narrows it to 0..2, so a
// check box row accepts only 0, 1 and 2. Other combinations leave min and max as SettingsRow
// declares them.
SettingsRow row(const QString &section, const QString &key, const QString &def, SettingConversion conv,
                SettingTarget target, const QString &control = QString())
{
    SettingsRow r;
    r.section = section;
    r.key = key;
    r.defaultText = def;
    r.conversion = conv;
    r.target = target;
    r.control = control;
    if (conv == SettingConversion::SmallNumber) {
        r.min = kSmallMin;
        r.max = kSmallMax;
    }
    if (target == SettingTarget::CheckValue) {
        r.min = 0;
        r.max = 2;
    } else if (target == SettingTarget::ListIndex) {
        r.min = 0; // the upper end is the length of the list
    }
    return r;
}

/// A number box: the text is read as a number and shown again in decimal.
SettingsRow numberBox(const QString &key, const QString &def, const QString &control, qint64 max,
                      qint64 min = 0)
{
    // Number rows get no range from row(), so the box's range is set here; convertStoredText
    // checks both ends inclusively.
    SettingsRow r = row(kSectionSettings, key, def, SettingConversion::Number, SettingTarget::Text, control);
    r.min = min;
    r.max = max;
    return r;
}

SettingsRow checkBox(const QString &section, const QString &key, int def, const QString &control)
{
    return row(section, key, QString::number(def), SettingConversion::SmallNumber, SettingTarget::CheckValue,
               control);
}

SettingsRow listBox(const QString &key, int def, const QString &control)
{
    return row(kSectionSettings, key, QString::number(def), SettingConversion::SmallNumber,
               SettingTarget::ListIndex, control);
}

SettingsRow option(const QString &key, bool def, const QString &control)
{
    return row(kSectionSettings, key, def ? s("True") : s("False"), SettingConversion::YesNo,
               SettingTarget::Option, control);
}

SettingsRow textBox(const QString &key, const char *def, const QString &control)
{
    return row(kSectionSettings, key, s(def), SettingConversion::Text, SettingTarget::Text, control);
}

// indexed("Text7", 1) gives "Text7_1".
QString indexed(const char *name, int i)
{
    return s(name) + QLatin1Char('_') + QString::number(i);
}

} // namespace

QList<SettingsRow> generalSettingsRows(const QString &programDir)
{
    QList<SettingsRow> rows;
    // TCP port numbers and gateway addresses of both links.
    rows << numberBox(s("TCP PortNumber0"), s("2101"), indexed("TCPIPPortnumber", 0), 65535);
    rows << numberBox(s("TCP PortNumber1"), s("2101"), indexed("TCPIPPortnumber", 1), 65535);
    const char *octets[4] = {"192", "168", "0", "11"};
    for (int link = 0; link < 2; ++link) {
        for (int k = 1; k <= 4; ++k) {
            // Keys count links from 1 and put the link first, while control names put the box
            // first: link 0, box 1 gives key "Port1 TCP1", control "TCPIPAddressBox1_0", default
            // "192".
            rows << numberBox(QStringLiteral("Port%1 TCP%2").arg(link + 1).arg(k), s(octets[k - 1]),
                              QStringLiteral("TCPIPAddressBox%1_%2").arg(k).arg(link), 255);
        }
    }
    // Transport of each link.
    rows << option(s("Port1 USB"), true, indexed("USBCOMSelect", 0));
    rows << option(s("Port1 TCP"), false, indexed("TCPSelect", 0));
    rows << option(s("Port2 USB"), true, indexed("USBCOMSelect", 1));
    rows << option(s("Port2 TCP"), false, indexed("TCPSelect", 1));
    // Command page options and Port 2.
    rows << checkBox(kSectionSettings, s("UseATCommsOnCommPage"), 0, s("Check1"));
    rows << checkBox(kSectionSettings, s("SendResetOnCommPage"), 0, s("Check5"));
    rows << checkBox(kSectionSettings, s("Port2Enabled"), 0, s("Check2"));
    // Serial settings of both links.
    const char *lists[4] = {"Settings_Port_Box", "Settings_Data_Bits_Box", "Settings_Parity_Box",
                            "Settings_Stop_Box"};
    const char *keys1[4] = {"Port", "Data", "Parity", "Stop"};
    const char *keys2[4] = {"Port2", "Data2", "Parity2", "Stop2"};
    for (int i = 0; i < 4; ++i)
        rows << listBox(s(keys1[i]), 0, indexed(lists[i], 0));
    // Both links use the same four lists, told apart by the index suffix and by keys ending in 2;
    // of the second link only the port list defaults to entry 1.
    for (int i = 0; i < 4; ++i)
        rows << listBox(s(keys2[i]), i == 0 ? 1 : 0, indexed(lists[i], 1));
    rows << checkBox(kSectionSettings, s("SaveExit"), 1, indexed("Check_Array", 0));
    rows << checkBox(kSectionSettings, s("API Ping Check"), 0, s("APIPingCheck"));
    // Serial handshaking (read only) and the hidden modes.
    for (int link = 0; link < 2; ++link) {
        // Handshaking rows name no control but carry the link, 0 or 1, and accept 0..3 with 2 as
        // default.
        SettingsRow r = row(kSectionOptions, link == 0 ? s("Handshaking") : s("Handshaking2"), s("2"),
                            SettingConversion::Number, SettingTarget::Handshaking);
        r.link = link;
        r.min = 0;
        r.max = 3;
        rows << r;
    }
    rows << hiddenModeRows();
    // Range Test and Terminal/Chat pages.
    for (int i = 0; i < 6; ++i)
        rows << option(QStringLiteral("PingTestSelection%1").arg(i), i == 3, indexed("Test_Selection_Option", i));
    rows << checkBox(kSectionSettings, s("PingTestTimeStamp"), 0, s("Check_PingTimeStamp"));
    rows << checkBox(kSectionSettings, s("AutoArchive"), 0, indexed("Check_Array", 2));
    rows << checkBox(kSectionSettings, s("Check30"), 1, indexed("Check3", 0));
    rows << checkBox(kSectionSettings, s("Check31"), 0, indexed("Check3", 1));
    // TerminalDisplay0 and TerminalDisplay2 default to True, 1 and 3 to False.
    for (int i = 0; i < 4; ++i)
        rows << option(QStringLiteral("TerminalDisplay%1").arg(i), i % 2 == 0, indexed("TerminalDisplay", i));
    rows << checkBox(kSectionSettings, s("OnlyShowErrors"), 0, s("Check_OnlyShowErrors"));
    rows << option(s("Option_TXSelection0"), true, indexed("Option_TXSelection", 0));
    rows << option(s("Option_TXSelection1"), false, indexed("Option_TXSelection", 1));
    // The Range Test page's number boxes take what they accept themselves;
    // anything else falls back to the row's default.
    rows << numberBox(s("TXTestSize"), s("64"), s("Text2"), 9999, 1);
    // TransmitDelay alone of these three starts at 0; TXTestSize and ReceiveTimeout reject a
    // stored 0.
    rows << numberBox(s("TransmitDelay"), s("10"), s("Text5"), 99999);
    rows << numberBox(s("ReceiveTimeout"), s("1000"), s("Text3"), 9999, 1);
    // RemoteRetries, WriteBlocks and TestTime are text boxes: their stored text is taken as it
    // stands, with no number check.
    rows << textBox(s("RemoteRetries"), "3", indexed("Text7", 0));
    rows << textBox(s("WriteBlocks"), "16", indexed("Text7", 1));
    for (int i = 0; i < 5; ++i)
        rows << option(QStringLiteral("TestTypeOption%1").arg(i), i == 0, indexed("TestType_Option", i));
    rows << textBox(s("TestTime"), "30", indexed("Text4", 0));
    rows << numberBox(s("RunTime"), s("100"), indexed("Text4", 1), 999999, 1);
    // The default path is programDir joined directly with the relative name; no separator is
    // added.
    rows << row(kSectionLoadFiles, s("PingName"), programDir + s("PingFiles/Small.txt"),
                SettingConversion::Text, SettingTarget::PingFilePath);
    return rows;
}

QList<SettingsRow> hiddenModeRows()
{
    // HarbeckMode names no control; SecurityVisible and TempEnable set the Visible property of the
    // controls they name.
    return {row(kSectionOptions, s("SecurityVisible"), s("False"), SettingConversion::YesNo,
                SettingTarget::Visible, indexed("Frame8", 22)),
            row(kSectionOptions, s("HarbeckMode"), s("False"), SettingConversion::YesNo,
                SettingTarget::CustomerMode),
            row(kSectionOptions, s("TempEnable"), s("False"), SettingConversion::YesNo,
                SettingTarget::Visible, s("Prgm_Temp"))};
}

SettingsRow newProductRow()
{
    // Accepts 0 through kProductCount, both ends included, with 0 as default.
    SettingsRow r = row(kSectionOptions, s("NewProduct"), s("0"), SettingConversion::Number,
                        SettingTarget::ProductIndex);
    r.min = 0;
    r.max = kProductCount;
    return r;
}

SettingsRow testerEnableRow()
{
    // Only the exact, case-sensitive text True enables it; "true" or " True" count as false, and
    // no text is rejected.
    return row(kSectionOptions, s("TesterEnable"), s("False"), SettingConversion::ExactTrue,
               SettingTarget::Visible, s("Frame5"));
}

SettingsRow labBuildRow()
{
    // The default is empty, and a LabBuild row is true only where the stored text equals a
    // non-empty lab build value.
    return row(kSectionOptions, s("Build"), QString(), SettingConversion::LabBuild, SettingTarget::LabBuild);
}

QList<SettingsRow> productSettingsRows(const ProductInfo &product, const QString &programDir)
{
    const QString model = s(product.modelKey);
    QList<SettingsRow> rows;
    // Read under crystalKey, while savedProductKeys saves crystalSaveKey; the two are separate
    // fields of ProductInfo.
    SettingsRow crystal = row(kSectionSettings, s(product.crystalKey), QString::number(product.crystalDefault),
                              SettingConversion::Number, SettingTarget::CrystalHz);
    crystal.min = 1; // every baud-register formula divides by it
    rows << crystal;
    rows << row(kSectionLoadFiles, model + s(" Comm INI"), programDir + s("INIFiles/") + s(product.commandSetFile),
                SettingConversion::Text, SettingTarget::CommIniPath);
    rows << listBox(model + s(" Baud1"), product.defaultBaudIndex, indexed("Settings_Baud_Box", 0));
    rows << listBox(model + s(" Baud2"), product.defaultBaudIndex, indexed("Settings_Baud_Box", 1));
    rows << checkBox(kSectionOptions, model + s(" UseATCommands"), product.atDefault, indexed("Check_Array", 1));
    return rows;
}

QList<SettingsRow> allSettingsRows(int productIndex, const QString &programDir)
{
    QList<SettingsRow> rows = generalSettingsRows(programDir);
    rows << newProductRow() << testerEnableRow() << labBuildRow();
    // Where productInfo gives null for the index, the list has no product rows and ends with the
    // lab build row.
    if (const ProductInfo *p = productInfo(productIndex))
        rows << productSettingsRows(*p, programDir);
    return rows;
}

QList<std::pair<QString, QString>> savedGeneralKeys()
{
    // Only these keys are listed as saved; rows such as SaveExit, API Ping Check, Handshaking, the
    // hidden modes, TesterEnable and Build are not among them.
    QList<std::pair<QString, QString>> keys;
    auto settings = [&keys](std::initializer_list<const char *> names) {
        for (const char *n : names)
            keys.append({kSectionSettings, s(n)});
    };
    settings({"TCP PortNumber0", "TCP PortNumber1", "UseATCommsOnCommPage", "SendResetOnCommPage",
              "Port2Enabled", "Port", "Data", "Parity", "Stop", "Port2", "Data2", "Parity2", "Stop2"});
    keys.append({kSectionOptions, s("NewProduct")});
    settings({"PingTestSelection0", "PingTestSelection1", "PingTestSelection2", "PingTestSelection3",
              "PingTestSelection4", "PingTestSelection5", "PingTestTimeStamp", "OnlyShowErrors",
              "Option_TXSelection0", "Option_TXSelection1", "TransmitDelay", "ReceiveTimeout", "TestTime",
              "RunTime", "TestTypeOption0", "TestTypeOption1", "TestTypeOption2", "TestTypeOption3",
              "TestTypeOption4"});
    keys.append({kSectionLoadFiles, s("PingName")});
    settings({"Port1 USB", "Port1 TCP", "Port2 USB", "Port2 TCP", "Port1 TCP1", "Port1 TCP2", "Port1 TCP3",
              "Port1 TCP4", "Port2 TCP1", "Port2 TCP2", "Port2 TCP3", "Port2 TCP4", "TerminalDisplay0",
              "TerminalDisplay1", "TerminalDisplay2", "TerminalDisplay3", "check30", "check31", "AutoArchive",
              "RemoteRetries", "WriteBlocks", "TXTestSize"});
    return keys;
}

QList<std::pair<QString, QString>> savedProductKeys(const ProductInfo &product)
{
    const QString model = s(product.modelKey);
    return {{kSectionSettings, s(product.crystalSaveKey)},
            {kSectionLoadFiles, model + s(" Comm INI")},
            {kSectionSettings, model + s(" Baud1")},
            {kSectionSettings, model + s(" Baud2")},
            {kSectionOptions, model + s(" UseATCommands")}};
}

std::optional<qint64> parseStoredNumber(const QString &text)
{
    // An empty or blank text is no number.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 whole = t.toLongLong(&ok, 10);
    if (ok)
        return whole;
    // Anything that is not a plain decimal integer is tried as a floating number and rounded:
    // "2.5" gives 2, "3.5" gives 4, "1e3" gives 1000; infinities, text that is no number and
    // magnitudes above 1e15 give nothing.
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e15)
        return std::nullopt;
    return qint64(std::nearbyint(d)); // to nearest, halves to even
}

std::optional<QVariant> convertStoredText(const SettingsRow &row, const QString &text, const QString &labBuildValue)
{
    switch (row.conversion) {
    case SettingConversion::Number:
    case SettingConversion::SmallNumber: {
        // Both number conversions return nothing for text that is no number or falls outside
        // min..max, e.g. "3" for a check box (0..2).
        const auto n = parseStoredNumber(text);
        if (!n || *n < row.min || *n > row.max)
            return std::nullopt;
        // A Text target gets the number back in decimal, so a stored "0080" or "80.2" shows as
        // "80"; other targets get the qint64.
        if (row.target == SettingTarget::Text)
            return QVariant(QString::number(*n));
        return QVariant(*n);
    }
    case SettingConversion::YesNo: {
        // After trimming, True and False match in any case; otherwise a number decides, non-zero
        // being true: "-1" gives true, "yes" gives nothing.
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        const auto n = parseStoredNumber(t);
        if (!n)
            return std::nullopt;
        return QVariant(*n != 0);
    }
    // Text is passed untrimmed and never rejected.
    case SettingConversion::Text:
        return QVariant(text);
    case SettingConversion::ExactTrue:
        return QVariant(text == QLatin1String("True"));
    case SettingConversion::LabBuild:
        // False whenever labBuildValue is empty, whatever the text.
        return QVariant(!labBuildValue.isEmpty() && text == labBuildValue);
    }
    return std::nullopt;
}

QString storedTextOf(const SettingsRow &row, const QVariant &value)
{
    // The written form follows the target, not the conversion: a stored "1" read into an Option
    // row is written back as "True".
    switch (row.target) {
    case SettingTarget::Option:
    case SettingTarget::Visible:
    case SettingTarget::CustomerMode:
    case SettingTarget::LabBuild:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case SettingTarget::CheckValue:
    case SettingTarget::ListIndex:
    case SettingTarget::ProductIndex:
    case SettingTarget::CrystalHz:
    case SettingTarget::Handshaking:
        // Numeric targets are written in decimal, so a stored "2.6" read as 3 is written back as
        // "3".
        return QString::number(value.toLongLong());
    case SettingTarget::Text:
    case SettingTarget::PingFilePath:
    case SettingTarget::CommIniPath:
        return value.toString();
    }
    return value.toString();
}

} // namespace veltrio
