#pragma once
// Price texts of the inspector's line-study fields: at least two and at most six
// decimals (trailing zeros beyond the second dropped), with the decimal and thousands
// markers of the price preferences, read back with the same markers.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"

class BPricePrefs;

// 12.5 -> "12.50", 0.015625 -> "0.015625", 1234.1234567 -> "1,234.123457".
BCFString FormatStudyPrice(BPrice price, const BPricePrefs* prefs = nullptr);
// The text under the markers of prefs (the process-wide settings when null); 0 when no number.
BPrice ParseStudyPrice(const BCFString& text, const BPricePrefs* prefs = nullptr);
