#pragma once
// Quote lines with missing prices filled in, for calculations that need a full bar
// (an Open, High or Low of 0 means the price was not recorded).

#include "quotes/CQuoteLineRec.h"

#include <initializer_list>

// Copies source into destination (date, second word, six prices), then replaces a
// zero Open, High or Low (rounded test) by the line's Close. Safe when both are the
// same line. Inline: a system's walks fill every bar they visit, and a call per bar
// cost more than the copy.
inline void CopyQuoteLineFillOHL(CQuoteLineRec& destination, const CQuoteLineRec& source)
{
    destination = source;
    for (BPrice* price : {&destination.open, &destination.high, &destination.low})
        if (*price == 0.0)
            *price = destination.close;
}
