#pragma once

#include "engine/exchangeset.h"

namespace modsim {

/// The fault switches of one module. An exchange is one complete command the
/// module took from its input (plain data is not an exchange).
struct Faults
{
    bool silent = false;       ///< takes commands in but never acts or answers
    int slowBaud = 0;          ///< > 0: replies go out paced at this baud rate (10 bits a byte)
    ExchangeSet garble;        ///< these exchanges' replies get their last byte garbled
    int lateMs = 0;            ///< replies of the exchanges in lateAt go out this late
    ExchangeSet lateAt = ExchangeSet::all();
    ExchangeSet failAt;        ///< these exchanges are lost: not acted on, not answered
    bool writeProtected = false; ///< writes are answered but change nothing
};

} // namespace modsim
