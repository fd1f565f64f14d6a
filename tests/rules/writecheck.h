#pragma once

#include "configure/colourrules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veltrio {

inline void PrintTo(RuleColour c, std::ostream *os)
{
    const char *names[] = {"Normal", "Grey", "Red", "Black"};
    *os << names[int(c)];
}

namespace test {

/// Not written by the rule: the control keeps its colour.
inline constexpr std::optional<RuleColour> kKept = std::nullopt;

/// The colour \a writes leave on \a control, nothing when it is not written.
inline std::optional<RuleColour> colourOf(const ColourWrites &writes, const QString &control)
{
    const ColourWrite *w = colourwrites::find(writes, control);
    return w ? std::optional(w->colour) : std::nullopt;
}

inline std::optional<RuleColour> colourOf(const ColourWrites &writes, const char *control)
{
    return colourOf(writes, QString::fromLatin1(control));
}

/// The colour of a row, checking its caption, value box and unit box agree.
inline std::optional<RuleColour> rowColourOf(const ColourWrites &writes, int index)
{
    const std::optional<RuleColour> label = colourOf(writes, colourwrites::rowLabel(index));
    EXPECT_EQ(colourOf(writes, colourwrites::rowBox(index)), label) << "row " << index;
    EXPECT_EQ(colourOf(writes, colourwrites::rowUnit(index)), label) << "row " << index;
    return label;
}

/// Every control named in \a names has colour \a expected (kKept: unwritten).
inline void expectGroup(const ColourWrites &writes, std::initializer_list<const char *> names,
                        std::optional<RuleColour> expected, const std::string &what = {})
{
    for (const char *n : names)
        EXPECT_EQ(colourOf(writes, n), expected) << n << " " << what;
}

} // namespace test
} // namespace veltrio
