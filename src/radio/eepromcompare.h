#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace veltrio {

class ByteDescTable;

/// One image of a comparison: the file's name without its folder and its
/// 256 bytes.
struct CompareImage
{
    QString fileName;
    QByteArray values;
};

/// Reads the image file \a path (".ee" dump or hex view text) for a
/// comparison; nothing, with the reason naming the file in \a error, when it
/// cannot be read or is no whole image.
std::optional<CompareImage> loadCompareImage(const QString &path, QString *error);

/// A run of the report's text, bold or not.
struct ReportRun
{
    QString text;
    bool bold = false;
};

/// The compare report: a fixed-width table with a header line (captions and
/// file names in bold) and one row per address at which the images differ.
/// Lines end with CR LF.
struct CompareReport
{
    QList<ReportRun> header; ///< the header line, its CR LF included
    QStringList rows;        ///< one line per differing address, CR LF included
    QList<int> addresses;    ///< the address of each row

    /// The whole report as plain text.
    QString text() const;
};

/// Column widths of the report.
namespace comparereport {
inline constexpr int kAddressWidth = 13;
inline constexpr int kDescriptionWidth = 27;
inline constexpr int kDescriptionCut = 22;
inline constexpr int kSummaryWidth = 35;
inline constexpr int kSummaryCut = 30;
inline constexpr int kFileGap = 5;
} // namespace comparereport

/// The summary of one address: each value that occurs, in ascending order,
/// as "(count)=VV", separated by commas, cut after 30 characters.
QString compareSummary(const QList<quint8> &values);

/// The header line for \a images.
QList<ReportRun> compareHeader(const QList<CompareImage> &images);

/// The row of \a address, or an empty text when every image holds the same
/// value there.
QString compareRow(const QList<CompareImage> &images, int address, const ByteDescTable &descriptions);

/// The whole report of \a images (at least one, each 256 bytes) with the
/// descriptions of \a descriptions.
CompareReport compareReport(const QList<CompareImage> &images, const ByteDescTable &descriptions);

} // namespace veltrio
