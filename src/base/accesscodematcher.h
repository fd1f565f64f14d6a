#pragma once

#include <QString>
#include <QStringList>

namespace veltrio {

/// Follows typed characters against a set of access codes. A character is
/// kept while it equals the character at the same position of at least one
/// code (the buffer need not be a prefix of one single code); any other
/// character empties the buffer. The buffer never grows past the longest
/// code. Letters are compared upper-cased.
class AccessCodeMatcher
{
public:
    AccessCodeMatcher() = default;
    /// \a codes are compared upper-cased; an empty code never matches.
    explicit AccessCodeMatcher(const QStringList &codes);

    void setCodes(const QStringList &codes);

    /// Takes one typed character. Returns the index of the code the buffer
    /// now equals (the buffer is then emptied), or -1.
    int feed(QChar typed);

    /// Empties the buffer.
    void reset() { mBuffer.clear(); }

    /// Number of characters held (the typed text itself is kept private).
    qsizetype pending() const { return mBuffer.size(); }

private:
    QStringList mCodes;
    QString mBuffer;
};

} // namespace veltrio
