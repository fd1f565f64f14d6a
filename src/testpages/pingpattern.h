#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <bitset>

namespace veltrio {

/// The packet a range test expects, as a wildcard pattern over bytes: "?"
/// any one byte, "*" any run of bytes (also none), "#" one decimal digit, a
/// bracketed list one byte of the list ("[abc]", ranges "[a-f]", "[!x]" for
/// any byte but x); every other byte stands for itself, case and all. The
/// bytes ?, *, [ and # themselves are written "[?]", "[*]", "[[]" and "[#]".
/// A "[" without its "]" stands for itself.
///
/// The pattern is cut at its stars into fixed-length segments, so a match is
/// found by sliding each segment along the text; nothing is searched twice.
class PingPattern
{
public:
    PingPattern() = default;
    explicit PingPattern(QByteArrayView pattern);

    /// \a literal with ?, *, [ and # written as "[?]", "[*]", "[[]" and "[#]".
    static QByteArray escaped(QByteArrayView literal);

    /// True when the pattern holds nothing; an empty pattern matches no packet.
    bool isEmpty() const { return mEmpty; }
    /// The number of bytes a match takes when the pattern has no star, else -1.
    qsizetype fixedLength() const;
    /// The length of all the segments together: the least a match takes.
    qsizetype segmentsLength() const { return mSegmentsLength; }
    /// The pattern's length in characters, an escape ("[?]") or a list
    /// counted as the one character it stands for, and "?", "#" and "*" as
    /// one each.
    qsizetype length() const { return mTokens.size() + mStars; }

    /// The whole of \a text matches.
    bool matches(QByteArrayView text) const;

    /// One fixed-length stretch between stars.
    struct Segment
    {
        qsizetype first = 0; ///< index of its first token
        qsizetype length = 0;
    };

    const QList<Segment> &segments() const { return mSegments; }
    bool leadingStar() const { return mLeadingStar; }
    bool trailingStar() const { return mTrailingStar; }

    /// What a search gives when its allowance of work ran out first.
    static constexpr qsizetype kOutOfWork = -2;

    /// Segment \a s matches \a text at \a pos (the segment fits there).
    /// With \a work, the bytes compared (at least one) are taken from it.
    bool segmentAt(int s, QByteArrayView text, qsizetype pos, qint64 *work = nullptr) const;
    /// The first position from \a from at which segment \a s fits and
    /// matches, or -1.
    qsizetype findSegment(int s, QByteArrayView text, qsizetype from) const;
    /// The first position from \a from up to \a to (or, with \a backward,
    /// the last from \a from down to \a to) at which segment \a s fits and
    /// matches, or -1. Each position looked at costs its bytes compared from
    /// \a work; once that is spent the search stops with kOutOfWork and
    /// \a resume holds the position to go on from.
    qsizetype findSegment(int s, QByteArrayView text, qsizetype from, qsizetype to, bool backward, qint64 *work,
                          qsizetype *resume) const;

    /// Reads a pattern a part at a time (below).
    class Reader;

private:
    struct Token
    {
        enum Kind : quint8 { Byte, Any, Digit, Set };
        Kind kind = Byte;
        quint8 byte = 0;
        int set = -1; ///< index into mSets
    };
    bool tokenMatches(const Token &t, quint8 b) const;

    QList<Token> mTokens;
    QList<std::bitset<256>> mSets;
    QList<Segment> mSegments;
    /// The offsets, within its segment, of the tokens that are not "?" (a
    /// "?" matches every byte, so only these need comparing), segment after
    /// segment in one list: segment s owns mChecks[mCheckStart[s]] up to
    /// mChecks[mCheckStart[s + 1]].
    QList<qsizetype> mChecks;
    QList<qsizetype> mCheckStart;
    qsizetype mStars = 0;
    qsizetype mSegmentsLength = 0;
    bool mLeadingStar = false;
    bool mTrailingStar = false;
    bool mEmpty = true;
};

/// Reads a pattern a part at a time, so that a long one is read over
/// several passes of the event loop; the pattern it gives is the one
/// the constructor gives.
class PingPattern::Reader
{
public:
    Reader() = default;
    explicit Reader(const QByteArray &pattern);
    /// Reads on until the pattern is read or \a work (characters) is
    /// spent, each token taking its characters from it (a token is read
    /// whole, so a bracket list may take it below zero). True once the
    /// whole pattern is read.
    bool read(qint64 *work);
    bool done() const { return mDone; }
    /// The pattern, once done().
    const PingPattern &pattern() const { return mOut; }

private:
    void closeSegment();

    QByteArray mText;
    PingPattern mOut;
    qsizetype mAt = 0;
    qsizetype mSegmentStart = 0;
    qsizetype mNextClose = 0; ///< the next "]" from the last bracket on; -1 once none is left
    bool mDone = true;
};

} // namespace veltrio
