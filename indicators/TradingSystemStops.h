#pragma once
// The protective stops of an open position, checked by the signal walk on every
// bar it holds (or waits to leave) a position, before the exit rule.

#include "foundation/BPrice.h"

#include <cstdint>

class BStream;
class CIndicatorData;
class CQuoteLineRec;
class CTradingSystemRec;

// What the walk keeps of the open position for the trailing stop; reset at
// every entry.
struct TradingSystemTrail
{
    BPrice bestProfit;     // points of the best favourable excursion
    uint8_t armed = 0;
};

// Checks the stops in the order loss, profit, trailing, inactivity, maximum
// length on bar j (bar is its filled copy); the first that fires logs its exit
// event on signals, sets bar j's Close mark to 0 and state to 0, clears advance
// (bar j is handled again, flat) and answers true. Inactivity and maximum
// length look only at bars without events inside input's valid range.
bool CheckTradingSystemStops(const CTradingSystemRec& system, const CQuoteLineRec& bar, const CIndicatorData& input,
                             int32_t j, CIndicatorData& signals, int32_t& state, bool& advance,
                             TradingSystemTrail& trail);
// Whether any of system's stops is on: without one, CheckTradingSystemStops never
// fires and changes nothing.
bool UsesTradingSystemStops(const CTradingSystemRec& system);
