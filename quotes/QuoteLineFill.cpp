/*
 * Fills zero Open, High and Low from the copied Close; a zero Close leaves them zero.
 */
#include "quotes/QuoteLineFill.h"

#include "quotes/CQuoteLineRec.h"

void CopyQuoteLineFillOHL(CQuoteLineRec& destination, const CQuoteLineRec& source)
{
    destination = source;
    for (BPrice* price : {&destination.open, &destination.high, &destination.low})
        if (*price == 0.0)
            *price = destination.close;
}
