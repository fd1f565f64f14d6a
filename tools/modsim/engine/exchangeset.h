#pragma once

#include <QList>
#include <QString>

namespace modsim {

/// A set of exchange numbers, counted from 1: "3", "3,5", "4-6", "7-" (7 and
/// every later one), "all". An empty set holds nothing.
class ExchangeSet
{
public:
    ExchangeSet() = default;
    static ExchangeSet all();

    /// Parses \a text; false when it is not a set.
    static bool parse(const QString &text, ExchangeSet *set);

    bool contains(int exchange) const;
    bool isEmpty() const { return mRanges.isEmpty(); }

private:
    struct Range { int from; int to; }; // to < 0: no end
    QList<Range> mRanges;
};

} // namespace modsim
