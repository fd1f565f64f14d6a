// The scanner against the plainest reading of a receive: at each arrival,
// one whole search of everything received so far; the first arrival whose
// text holds the packet decides the packet and its split, and what came
// after it is the rest. However the bytes arrive and however little one
// call may do, the scanner must give just that.
#include "testpages/packetscanner.h"
#include "testpages/pingpattern.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

using namespace veltrio;

namespace {

/// The text has a stretch that matches the whole pattern: every stretch
/// tried, or for a long text the pattern between two stars matched whole.
bool holds(const PingPattern &p, QByteArrayView text, const QByteArray &patternText)
{
    if (text.size() > 40)
        return PingPattern(QByteArray("*") + patternText + "*").matches(text);
    for (qsizetype i = 0; i <= text.size(); ++i) {
        for (qsizetype j = i; j <= text.size(); ++j) {
            if (p.matches(text.sliced(i, j - i)))
                return true;
        }
    }
    return false;
}

/// The four cases of a split read off whole-text matches of every front,
/// back and stretch, in the order the cases are tried.
PacketSplit splitByTrying(const PingPattern &p, QByteArrayView a)
{
    const qsizetype n = a.size();
    PacketSplit out;
    if (p.matches(a)) {
        out.kind = PacketSplit::Exact;
        out.packet = n;
        return out;
    }
    for (qsizetype j = n - 1; j >= 0; --j) {
        if (p.matches(a.first(j))) {
            out.kind = PacketSplit::PacketThenMore;
            out.packet = j;
            out.rest = n - j;
            return out;
        }
    }
    for (qsizetype i = 1; i <= n; ++i) {
        if (p.matches(a.sliced(i))) {
            out.kind = PacketSplit::TextThenPacket;
            out.unexpected = i;
            out.packet = n - i;
            return out;
        }
    }
    out.kind = PacketSplit::TextPacketText;
    for (qsizetype i = 0; i <= n; ++i) {
        for (qsizetype j = n; j >= i; --j) {
            if (p.matches(a.sliced(i, j - i))) {
                out.unexpected = i;
                out.packet = j - i;
                out.rest = n - j;
                return out;
            }
        }
    }
    return out;
}

/// What the reference gives: the split at the first arrival whose text
/// holds the packet, with the bytes up to \a sizeNow as its rest; nothing
/// when no arrival holds it.
std::optional<PacketSplit> reference(const QByteArray &patternText, const QByteArray &text,
                                     const QList<qsizetype> &arrivals, qsizetype sizeNow)
{
    const PingPattern p(patternText);
    for (const qsizetype size : arrivals) {
        if (size > sizeNow)
            break;
        const QByteArrayView at = QByteArrayView(text).first(size);
        if (size == 0 || !holds(p, at, patternText))
            continue;
        PacketSplit s = splitPacket(p, at);
        const qsizetype later = sizeNow - size;
        if (later > 0) {
            s.rest += later;
            if (s.kind == PacketSplit::Exact)
                s.kind = PacketSplit::PacketThenMore;
            else if (s.kind == PacketSplit::TextThenPacket)
                s.kind = PacketSplit::TextPacketText;
        }
        return s;
    }
    return std::nullopt;
}

std::string describe(const QByteArray &pattern, const QByteArray &text, const QList<qsizetype> &arrivals)
{
    std::string out = "pattern '" + pattern.toStdString() + "' text '" + text.toStdString() + "' arrivals";
    for (const qsizetype a : arrivals)
        out += " " + std::to_string(a);
    return out;
}

void expectSameSplit(const PacketSplit &got, const PacketSplit &want, const std::string &what)
{
    EXPECT_EQ(got.kind, want.kind) << what;
    EXPECT_EQ(got.unexpected, want.unexpected) << what;
    EXPECT_EQ(got.packet, want.packet) << what;
    EXPECT_EQ(got.rest, want.rest) << what;
    EXPECT_EQ(got.isError(), want.isError()) << what;
}

/// Feeds \a text to a scanner in \a arrivals (growing sizes), the way a
/// receive does: each arrival is scanned, or only noted to be scanned
/// later; a call may stop at a share of work drawn from \a budgets, and
/// some calls are given no time at all. Compares what it finds with the
/// reference.
template<typename Rng>
void feedAndCompare(const QByteArray &patternText, const QByteArray &text, const QList<qsizetype> &arrivals,
                    Rng &rng, qint64 maxBudget)
{
    const PingPattern pattern(patternText);
    const std::string what = describe(patternText, text, arrivals);
    std::uniform_int_distribution<qint64> budget(1, maxBudget);
    std::uniform_int_distribution<int> coin(0, 3);
    // Half the time the scanner reads the pattern itself, in its shares.
    PacketScanner scanner;
    if (coin(rng) < 2)
        scanner.setPattern(pattern);
    else
        scanner.setPatternText(patternText);
    auto scanOnce = [&](QByteArrayView now) {
        scanner.setWorkPerScan(budget(rng));
        // Now and then a call whose time is up: it does one share and stops.
        const QDeadlineTimer until = coin(rng) == 0 ? QDeadlineTimer(0) : QDeadlineTimer(QDeadlineTimer::Forever);
        return scanner.scan(now, until);
    };

    std::optional<PacketSplit> found;
    qsizetype sizeAtFound = -1;
    for (const qsizetype size : arrivals) {
        const QByteArrayView now = QByteArrayView(text).first(size);
        if (coin(rng) == 0) {
            scanner.note(now); // arrives while another arrival's slice has run
            continue;
        }
        found = scanOnce(now);
        // Sometimes the work left is done before the next bytes come.
        for (int more = coin(rng); !found && more > 0 && scanner.hasWorkLeft(); --more)
            found = scanOnce(now);
        if (found) {
            sizeAtFound = size;
            break;
        }
    }
    for (int calls = 0; !found && calls < 10000000; ++calls) {
        found = scanOnce(text);
        if (found)
            sizeAtFound = text.size();
        else if (!scanner.hasWorkLeft())
            break;
    }

    const std::optional<PacketSplit> want = reference(patternText, text, arrivals, qMax(sizeAtFound, text.size()));
    ASSERT_EQ(found.has_value(), want.has_value()) << what;
    if (!found)
        return;
    // Found no later than the bytes were all there, never before the reference.
    const std::optional<PacketSplit> wantAtFound = reference(patternText, text, arrivals, sizeAtFound);
    ASSERT_TRUE(wantAtFound.has_value()) << what << " found at " << sizeAtFound;
    expectSameSplit(*found, *wantAtFound, what);
}

/// A random pattern from pieces that cover the pattern language.
template<typename Rng>
QByteArray randomPattern(Rng &rng, int maxPieces)
{
    static const char *const pieces[] = {"A",    "A",    "B",   "B",   "?",   "*", "#",
                                         "1",    "[AB]", "[!A]", "[?]", "[*]", "["};
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1);
    QByteArray out;
    for (int i = count(rng); i > 0; --i)
        out += pieces[pick(rng)];
    return out;
}

template<typename Rng>
QByteArray randomText(Rng &rng, int maxSize)
{
    static const char alphabet[] = {'A', 'A', 'A', 'B', 'B', '1', '?', '*', '['};
    std::uniform_int_distribution<int> size(0, maxSize);
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 1);
    QByteArray out;
    for (int i = size(rng); i > 0; --i)
        out += alphabet[pick(rng)];
    return out;
}

/// Growing sizes that end with the whole text: where the bytes came apart.
template<typename Rng>
QList<qsizetype> randomArrivals(Rng &rng, qsizetype size)
{
    std::uniform_int_distribution<int> count(0, 5);
    QList<qsizetype> cuts;
    for (int i = count(rng); i > 0 && size > 0; --i)
        cuts.append(std::uniform_int_distribution<qsizetype>(0, size - 1)(rng));
    cuts.append(size);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

} // namespace

TEST(PacketScannerArrivals, SplitByTryingAgreesWithTheWholeScan)
{
    // The whole scan is the reference below: first it is held against the
    // cases read off whole-text matches of every front, back and stretch.
    std::mt19937 rng(24031);
    for (int round = 0; round < 20000; ++round) {
        const QByteArray patternText = randomPattern(rng, 6);
        const PingPattern pattern(patternText);
        const QByteArray text = randomText(rng, 14);
        if (text.isEmpty() || !holds(pattern, text, patternText))
            continue;
        const std::string what = describe(patternText, text, {});
        expectSameSplit(splitPacket(pattern, text), splitByTrying(pattern, text), what);
        if (HasFailure())
            return;
    }
}

TEST(PacketScannerArrivals, RandomPatternsArrivalsAndSharesGiveWhatTheWholeScanGives)
{
    std::mt19937 rng(3101);
    for (int round = 0; round < 20000; ++round) {
        const QByteArray pattern = randomPattern(rng, 6);
        const QByteArray text = randomText(rng, 16);
        feedAndCompare(pattern, text, randomArrivals(rng, text.size()), rng, round % 3 == 0 ? 200 : 12);
        if (HasFailure())
            return;
    }
}

TEST(PacketScannerArrivals, LongPatternsAndTextsInManyArrivals)
{
    // Longer stretches between the stars, so a segment is still being looked
    // for, or the split still worked out, when more bytes come.
    std::mt19937 rng(7310);
    for (int round = 0; round < 2000; ++round) {
        QByteArray pattern;
        std::uniform_int_distribution<int> run(0, 40);
        std::uniform_int_distribution<int> coin(0, 2);
        const int parts = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int i = 0; i < parts; ++i) {
            if (coin(rng) == 0 || i > 0)
                pattern += "*";
            for (int k = run(rng); k > 0; --k)
                pattern += coin(rng) == 0 ? "[AB]" : "A";
            pattern += coin(rng) == 0 ? "B" : "?";
        }
        if (coin(rng) == 0)
            pattern += "*";
        QByteArray text;
        for (int k = std::uniform_int_distribution<int>(0, 300)(rng); k > 0; --k)
            text += coin(rng) == 0 ? 'B' : 'A';
        QList<qsizetype> arrivals;
        for (qsizetype at = 0; at < text.size();) {
            at = qMin(text.size(), at + std::uniform_int_distribution<qsizetype>(1, 60)(rng));
            arrivals.append(at);
        }
        if (arrivals.isEmpty())
            arrivals.append(0);
        feedAndCompare(pattern, text, arrivals, rng, 300);
        if (HasFailure())
            return;
    }
}

TEST(PacketScannerArrivals, TheFirstArrivalThatHoldsThePacketDecidesIt)
{
    QByteArray longA(2000, 'A');
    struct Case
    {
        const char *name;
        QByteArray pattern;
        QList<QByteArray> arrivals; ///< the bytes of each arrival
        qint64 work;                ///< bytes one call may compare
        PacketSplit::Kind kind;
        qsizetype unexpected, packet, rest;
    };
    using K = PacketSplit::Kind;
    const Case cases[] = {
        {"A*B in AB then B", "A*B", {"AB", "B"}, 1, K::PacketThenMore, 0, 2, 1},
        {"2,000 A then B*C", longA + "B*C", {QByteArray(5000, 'A') + "BC", "C"},
         PacketScanner::kDefaultWorkPerScan, K::TextPacketText, 3000, 2002, 1},
        {"9,999 A then B, a second packet behind", QByteArray(9999, 'A') + "B",
         {QByteArray(10001, 'A') + QByteArray(9999, 'A') + "B", QByteArray(9999, 'A') + "B"},
         PacketScanner::kDefaultWorkPerScan, K::TextPacketText, 10001, 10000, 10000},
    };
    for (const Case &c : cases) {
        PacketScanner scanner{PingPattern(c.pattern)};
        scanner.setWorkPerScan(c.work);
        QByteArray text;
        std::optional<PacketSplit> found;
        for (const QByteArray &bytes : c.arrivals) {
            text += bytes;
            found = scanner.scan(text); // one call for each arrival
        }
        for (int calls = 0; !found && scanner.hasWorkLeft() && calls < 10000000; ++calls)
            found = scanner.scan(text);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->kind, c.kind) << c.name;
        EXPECT_EQ(found->unexpected, c.unexpected) << c.name;
        EXPECT_EQ(found->packet, c.packet) << c.name;
        EXPECT_EQ(found->rest, c.rest) << c.name;
    }
}

TEST(PacketScannerArrivals, CallWhoseTimeIsUpDoesOneShareAndGoesOnNextTime)
{
    // However large its share of comparisons, a call that is out of time
    // stops after one look at the clock's worth, and calls like it still
    // come to the whole scan's split.
    QByteArray pattern;
    for (int i = 0; i < 300; ++i)
        pattern += "[AB]";
    pattern += "X";
    const QByteArray text = QByteArray(600, 'A') + "X";
    PacketScanner scanner{PingPattern(pattern)};
    scanner.setWorkPerScan(qint64(1) << 40);
    std::optional<PacketSplit> found = scanner.scan(text, QDeadlineTimer(0));
    EXPECT_FALSE(found);
    EXPECT_TRUE(scanner.hasWorkLeft());
    EXPECT_LE(scanner.compared(), PacketScanner::kWorkPerTimeCheck + 301);
    int calls = 1;
    while (!found && scanner.hasWorkLeft()) {
        found = scanner.scan(text, QDeadlineTimer(0));
        ++calls;
    }
    ASSERT_TRUE(found);
    EXPECT_GT(calls, 10);
    expectSameSplit(*found, splitPacket(PingPattern(pattern), text), "300 [AB] then X");
}

namespace {

/// What feeding a text to a scanner cost: its work (bytes compared and
/// searches looked up) and its calls, and what it found.
struct Cost
{
    qint64 work = 0;
    int calls = 0;
    std::optional<PacketSplit> found;
};

/// Feeds \a text in \a arrivals, one call each (or, when \a noteOnly draws
/// it, only a note of the bytes), each call with \a share to compare and,
/// with \a outOfTime, its time up as it starts; then calls on until the
/// packet is found or no work is left.
template<typename Rng>
Cost feedCounting(const QByteArray &patternText, const QByteArray &text, const QList<qsizetype> &arrivals,
                  qint64 share, bool outOfTime, Rng *noteOnly)
{
    PacketScanner scanner{PingPattern(patternText)};
    scanner.setWorkPerScan(share);
    Cost cost;
    auto call = [&](QByteArrayView now) {
        ++cost.calls;
        cost.found = scanner.scan(now, outOfTime ? QDeadlineTimer(0) : QDeadlineTimer(QDeadlineTimer::Forever));
    };
    for (const qsizetype size : arrivals) {
        const QByteArrayView now = QByteArrayView(text).first(size);
        if (noteOnly && std::uniform_int_distribution<int>(0, 3)(*noteOnly) == 0)
            scanner.note(now);
        else
            call(now);
        if (cost.found)
            break;
    }
    while (!cost.found && scanner.hasWorkLeft() && cost.calls < 10000000)
        call(text);
    cost.work = scanner.compared() + scanner.steps();
    return cost;
}

/// The work of \a bounded against that of one whole scan of the same
/// arrivals: about the same, and at most a few lookups more for each call
/// that goes on where the last stopped.
void expectAboutTheWholeScansWork(const Cost &bounded, const Cost &whole, const std::string &what)
{
    // The same packet (the rest is what came by the call that found it).
    ASSERT_EQ(bounded.found.has_value(), whole.found.has_value()) << what;
    if (whole.found) {
        EXPECT_EQ(bounded.found->unexpected, whole.found->unexpected) << what;
        EXPECT_EQ(bounded.found->packet, whole.found->packet) << what;
    }
    // A call looks up again the few searches and placements that split the
    // text (never more than 16), not each segment they placed.
    constexpr qint64 kLookupsPerCall = 16;
    EXPECT_LE(bounded.work, 2 * whole.work + kLookupsPerCall * bounded.calls)
        << what << ": " << bounded.calls << " calls worked " << bounded.work << " against " << whole.work;
}

} // namespace

TEST(PacketScannerArrivals, BoundedScanWorksAboutAsMuchAsOneWholeScan)
{
    // Random patterns, many of them with hundreds of stars, random texts and
    // arrivals, random shares: however the work is cut into calls, all of
    // them together do about what one whole scan does.
    std::mt19937 rng(3602);
    std::uniform_int_distribution<int> coin(0, 2);
    const qint64 shares[] = {1, 3, 17, 64, 500};
    for (int round = 0; round < 2000; ++round) {
        QByteArray pattern;
        QByteArray text;
        if (round % 2 == 0) {
            pattern = randomPattern(rng, 8);
            text = randomText(rng, 40);
        } else {
            // "A*", then stars between random pieces, then "B": a split that
            // places every piece, against text that holds them with more
            // between and around them.
            pattern = coin(rng) == 0 ? "*A*" : "A*";
            text = "A";
            for (int k = std::uniform_int_distribution<int>(1, 400)(rng); k > 0; --k) {
                const bool set = coin(rng) == 0;
                pattern += set ? "[AB]*" : "?*";
                text += randomText(rng, 2) + (set ? "B" : "c");
            }
            pattern += coin(rng) == 0 ? "B*" : "B";
            text = randomText(rng, 3) + text + "B" + randomText(rng, 3);
        }
        const QList<qsizetype> arrivals = randomArrivals(rng, text.size());
        const qint64 share = shares[round % std::size(shares)];
        const std::string what = describe(pattern, text.left(60), arrivals) + " share " + std::to_string(share);
        const Cost whole = feedCounting(pattern, text, arrivals, qint64(1) << 40, false, &rng);
        const Cost bounded = feedCounting(pattern, text, arrivals, share, false, &rng);
        expectAboutTheWholeScansWork(bounded, whole, what);
        if (HasFailure())
            return;
    }
}

TEST(PacketScannerArrivals, ManyStarsInSmallSharesOrOutOfTimeWorkAboutAsMuchAsOneWholeScan)
{
    // "A*" then N times "?*" then "B", received as "A", N times "c", then
    // "Bzz": the split places N segments, and a call that went on with it
    // looked each of them up again before it did anything new.
    struct Case
    {
        int n;
        qint64 share;   ///< bytes one call may compare
        bool outOfTime; ///< each call's time is up when it starts
    };
    const Case cases[] = {{3000, 64, false}, {3000, 1, false}, {5000, qint64(1) << 40, true}, {1, 1, false}};
    for (const Case &c : cases) {
        QByteArray pattern = "A*";
        for (int i = 0; i < c.n; ++i)
            pattern += "?*";
        pattern += "B";
        const QByteArray text = "A" + QByteArray(c.n, 'c') + "Bzz";
        const QList<qsizetype> arrivals = {1, 1 + c.n, text.size()};
        const std::string what = "N " + std::to_string(c.n) + " share " + std::to_string(c.share)
                                 + (c.outOfTime ? " out of time" : "");
        const Cost whole = feedCounting(pattern, text, arrivals, qint64(1) << 40, false, (std::mt19937 *)nullptr);
        const Cost bounded = feedCounting(pattern, text, arrivals, c.share, c.outOfTime, (std::mt19937 *)nullptr);
        ASSERT_TRUE(whole.found) << what;
        EXPECT_EQ(whole.found->kind, PacketSplit::PacketThenMore) << what;
        EXPECT_EQ(whole.found->packet, c.n + 2) << what;
        EXPECT_EQ(whole.found->rest, 2) << what;
        expectSameSplit(*whole.found, splitPacket(PingPattern(pattern), text), what);
        expectAboutTheWholeScansWork(bounded, whole, what);
    }
}

TEST(PingPatternReader, ReadInSharesGivesThePatternReadWhole)
{
    std::mt19937 rng(3612);
    for (int round = 0; round < 5000; ++round) {
        const QByteArray patternText = randomPattern(rng, 10);
        const PingPattern whole(patternText);
        PingPattern::Reader reader(patternText);
        const qint64 share = std::uniform_int_distribution<qint64>(1, 5)(rng);
        for (qint64 work = share; !reader.read(&work); work = share) {
        }
        const PingPattern &read = reader.pattern();
        const std::string what = patternText.toStdString() + " share " + std::to_string(share);
        EXPECT_EQ(read.isEmpty(), whole.isEmpty()) << what;
        EXPECT_EQ(read.length(), whole.length()) << what;
        EXPECT_EQ(read.fixedLength(), whole.fixedLength()) << what;
        EXPECT_EQ(read.segmentsLength(), whole.segmentsLength()) << what;
        EXPECT_EQ(read.leadingStar(), whole.leadingStar()) << what;
        EXPECT_EQ(read.trailingStar(), whole.trailingStar()) << what;
        ASSERT_EQ(read.segments().size(), whole.segments().size()) << what;
        for (qsizetype s = 0; s < whole.segments().size(); ++s) {
            EXPECT_EQ(read.segments()[s].first, whole.segments()[s].first) << what;
            EXPECT_EQ(read.segments()[s].length, whole.segments()[s].length) << what;
        }
        for (int k = 0; k < 20; ++k) {
            const QByteArray text = randomText(rng, 12);
            EXPECT_EQ(read.matches(text), whole.matches(text)) << what << " on " << text.toStdString();
        }
        if (HasFailure())
            return;
    }
}

TEST(PacketScannerArrivals, LongPatternTextIsReadInSharesBeforeTheSearch)
{
    // A pattern of many segments, given as text: setting it does no work,
    // and each call reads no more of it than its share (or, out of time,
    // one look at the clock's worth), so no single call grows with the
    // pattern; the split is still the whole scan's.
    constexpr int kSegments = 20000;
    QByteArray pattern = "A*";
    for (int i = 0; i < kSegments; ++i)
        pattern += "?*";
    pattern += "B";
    const QByteArray text = "A" + QByteArray(kSegments, 'c') + "Bzz";
    struct Case
    {
        qint64 share;
        bool outOfTime;
    };
    for (const Case c : {Case{500, false}, Case{qint64(1) << 40, true}}) {
        const std::string what = "share " + std::to_string(c.share) + (c.outOfTime ? " out of time" : "");
        PacketScanner scanner;
        scanner.setPatternText(pattern);
        scanner.setWorkPerScan(c.share);
        EXPECT_EQ(scanner.steps(), 0) << what;
        EXPECT_TRUE(scanner.hasWorkLeft()) << what;
        const qint64 most = c.outOfTime ? PacketScanner::kWorkPerTimeCheck : c.share;
        std::optional<PacketSplit> found;
        int calls = 0;
        qint64 before = 0;
        // The bytes all came before the first call: the pattern is read,
        // then the search and the split go on in their shares.
        while (!found && scanner.hasWorkLeft() && calls < 100000) {
            found = scanner.scan(text, c.outOfTime ? QDeadlineTimer(0) : QDeadlineTimer(QDeadlineTimer::Forever));
            ++calls;
            const qint64 work = scanner.compared() + scanner.steps();
            if (calls < pattern.size() / most) // still reading the pattern
                EXPECT_LE(work - before, most) << what << " call " << calls;
            before = work;
        }
        ASSERT_TRUE(found) << what;
        EXPECT_GE(calls, pattern.size() / most) << what;
        expectSameSplit(*found, splitPacket(PingPattern(pattern), text), what);
        EXPECT_EQ(scanner.pattern().length(), PingPattern(pattern).length()) << what;
    }
}
