// The compare report without a window: the summary, the fixed columns, and
// the whole report of two and three fixture files against golden texts.
#include "base/products.h"
#include "radio/bytedesctable.h"
#include "radio/eepromcompare.h"

#include "comparedata.h"


#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// A fixture that fails to load records a test failure and is left out, so the list can be shorter
// than the names given.
QList<CompareImage> load(std::initializer_list<const char *> names)
{
    QList<CompareImage> images;
    for (const char *name : names) {
        QString error;
        const auto image = loadCompareImage(dataFile(name), &error);
        EXPECT_TRUE(image.has_value()) << error.toStdString();
        if (image)
            images << *image;
    }
    return images;
}

// A 256-byte image with every byte set to value, under the given file name.
CompareImage filled(const QString &name, quint8 value)
{
    return {name, QByteArray(256, char(value))};
}

} // namespace

// Each distinct value appears as (count)=XX, in ascending order of value, not of count, joined by
// commas, and the result is cut to 30 characters. With nine values, 9 × 6 characters + 8 commas =
// 62, so only 30 are kept.
TEST(CompareSummary, CountsEachValueInAscendingOrder)
{
    const struct
    {
        QList<quint8> values;
        const char *summary;
    } cases[] = {
        {{0x3F, 0x40, 0x3F}, "(2)=3F,(1)=40"},
        {{0x3F, 0x40}, "(1)=3F,(1)=40"},
        {{0xFF, 0x00, 0x80, 0x00}, "(2)=00,(1)=80,(1)=FF"},
        {{0x05}, "(1)=05"},
        // Nine different values: 62 characters, cut to the first 30.
        {{9, 8, 7, 6, 5, 4, 3, 2, 1}, "(1)=01,(1)=02,(1)=03,(1)=04,(1"},
        // Counts of two digits.
        {QList<quint8>(12, 0xA5) + QList<quint8>{0x01}, "(1)=01,(12)=A5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compareSummary(c.values), QString::fromLatin1(c.summary)) << c.summary;
}

// The columns match the header's widths. The address is 13 wide, the description 27 and the
// summary 35. Each file column is its name's length plus 5: "a.ee" gives 9, so "3F" + 7 spaces,
// and "second.txt" gives 15, so "40" + 13 spaces.
TEST(CompareRow, FixedColumnsUnderTheirCaptions)
{
    const ByteDescTable table = ByteDescTable::build(QM7310, false, false);
    QList<CompareImage> images{filled(QStringLiteral("a.ee"), 0x3F), filled(QStringLiteral("second.txt"), 0x3F)};
    images[1].values[0x80] = char(0x40);
    images[1].values[0x42] = char(0x00);

    // Two files differing at 80h: the row as its columns are laid out.
    const QString row80 = compareRow(images, 0x80, table);
    EXPECT_EQ(row80, QStringLiteral("80") + QString(11, QLatin1Char(' ')) + QStringLiteral("IEEE MAC Address [5]")
                         + QString(7, QLatin1Char(' ')) + QStringLiteral("(1)=3F,(1)=40")
                         + QString(22, QLatin1Char(' ')) + QStringLiteral("3F") + QString(7, QLatin1Char(' '))
                         + QStringLiteral("40") + QString(13, QLatin1Char(' ')) + QStringLiteral("\r\n"));

    // A description longer than 22 characters is cut and followed by five spaces.
    const QString row42 = compareRow(images, 0x42, table);
    // Characters 13 to 39 are the 27-wide description column: 22 characters of the description and
    // five spaces.
    EXPECT_EQ(row42.mid(13, 27), QStringLiteral("Interface Baud Rate Lo     "));

    // The columns start where the header's captions start.
    const QList<ReportRun> header = compareHeader(images);
    QString headerText;
    for (const ReportRun &run : header)
        headerText += run.text;
    for (const char *caption : {"Description:", "Summary:", "a.ee", "second.txt"}) {
        const int at = int(headerText.indexOf(QString::fromLatin1(caption)));
        EXPECT_NE(row80.at(at), QLatin1Char(' ')) << caption;
        EXPECT_EQ(row80.at(at - 1), QLatin1Char(' ')) << caption;
    }
    // Row and header have the same length, CRLF included.
    EXPECT_EQ(row80.size(), headerText.size());

    // Addresses where the files agree give no row.
    EXPECT_TRUE(compareRow(images, 0x81, table).isEmpty());
}

// Captions and file names come as bold runs; every other run holds only spaces or the line end.
TEST(CompareHeader, CaptionsAndNamesInBoldTheirSpacesNot)
{
    const QList<ReportRun> header
        = compareHeader({filled(QStringLiteral("x.ee"), 0), filled(QStringLiteral("y.txt"), 0)});
    QStringList bold;
    QString text;
    for (const ReportRun &run : header) {
        if (run.bold)
            bold << run.text;
        else
            EXPECT_TRUE(run.text.trimmed().isEmpty()) << run.text.toStdString();
        text += run.text;
    }
    EXPECT_EQ(bold, (QStringList{QStringLiteral("Address:"), QStringLiteral("Description:"), QStringLiteral("Summary:"),
                                 QStringLiteral("x.ee"), QStringLiteral("y.txt")}));
    // Each caption is padded to its column's width: "Address:" + 5 spaces, "Description:" + 15 and
    // "Summary:" + 27, and each name + 5. The header ends with CRLF.
    EXPECT_EQ(text, QStringLiteral("Address:     Description:               Summary:                           "
                                   "x.ee     y.txt     \r\n"));
}

TEST(CompareReport, TwoAndThreeFilesAsTheGoldenTexts)
{
    const ByteDescTable table = ByteDescTable::build(QM7310, false, false);
    EXPECT_EQ(compareReport(load({"module_a.ee", "module_b.txt"}), table).text(), QString::fromLatin1(golden("two_files.txt")));
    const CompareReport three = compareReport(load({"module_a.ee", "module_b.txt", "module_c.ee"}), table);
    EXPECT_EQ(three.text(), QString::fromLatin1(golden("three_files.txt")));
    // addresses lists, in ascending order, each address with a row in the report.
    EXPECT_EQ(three.addresses, (QList<int>{0x00, 0x40, 0x42, 0x4F, 0x5A, 0x84, 0x85, 0xE0, 0xE1, 0xE3, 0xFF}));
}

// A .ee dump and a hex view text with the same bytes, checked with a different product's table.
TEST(CompareReport, IdenticalImagesGiveTheHeaderAlone)
{
    // The same bytes as a dump and as a hex view text.
    const CompareReport report
        = compareReport(load({"module_a.ee", "module_a_copy.txt"}), ByteDescTable::build(QM6430, false, false));
    EXPECT_TRUE(report.rows.isEmpty());
    EXPECT_EQ(report.text(),
              QStringLiteral("Address:     Description:               Summary:                           "
                             "module_a.ee     module_a_copy.txt     \r\n"));
}

// The error names the file by its native path and gives the cause: a line number for a broken
// file, "Cannot open" for a missing file or a path with another extension.
TEST(CompareFiles, AFileThatIsNoWholeImageIsNamed)
{
    const struct
    {
        QString path;
        const char *says;
    } cases[] = {
        {dataFile("broken.ee"), "line 200"},
        {dataFile("missing.ee"), "Cannot open"},
        {dataFile("module_a.ee").replace(QStringLiteral(".ee"), QStringLiteral(".nope")), "Cannot open"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(loadCompareImage(c.path, &error).has_value()) << c.path.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.path))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << error.toStdString();
    }
}
