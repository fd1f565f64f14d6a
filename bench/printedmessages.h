#pragma once

// Message boxes for benchmarks: nobody answers them, each text goes to
// stderr so a run that met one can be told apart.

#include "base/messages.h"

#include <cstdio>

namespace veltrio::bench {

class PrintedMessages : public Messages
{
public:
    Answer show(const QString &text, Buttons, Icon, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return Answer::Ok;
    }
    bool input(const QString &, const QString &, QString *) override { return false; }
};

} // namespace veltrio::bench
