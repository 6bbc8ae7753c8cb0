#pragma once
// Reading the order events of one line of a trading system's signal series: the
// first event's signed price in High and code in bits 0-7 of the second word,
// the second's in Open Interest and bits 8-15; bit 0 of a code marks an entry.

#include "indicators/SignedPrices.h"
#include "quotes/CQuoteLineRec.h"

namespace vexil {

inline bool HasFirst(const CQuoteLineRec& s) { return !IsZeroPrice(s.high); }
inline bool HasSecond(const CQuoteLineRec& s) { return !IsZeroPrice(s.openInterest); }
inline bool FirstIsEntry(const CQuoteLineRec& s) { return HasFirst(s) && (s.secondWord & 1) != 0; }
inline bool FirstIsExit(const CQuoteLineRec& s) { return HasFirst(s) && (s.secondWord & 1) == 0; }
inline bool SecondIsEntry(const CQuoteLineRec& s) { return HasSecond(s) && (s.secondWord & 0x100) != 0; }
inline bool SecondIsExit(const CQuoteLineRec& s) { return HasSecond(s) && (s.secondWord & 0x100) == 0; }

} // namespace vexil
