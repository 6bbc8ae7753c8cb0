#pragma once
// The payload of one request to the quote writer task: made by the posting
// operation, owned by the task once it has taken the message. Each request code
// uses only its own fields.

#include "containers/BVectorSorted.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <functional>

struct QuotesDBRequest
{
    CQFileRec spec;         // 9001 the new file; 9003 the old specification
    CQFileRec newSpec;      // 9003 the new specification
    CTickerID ticker;       // 9002, 9010, 9011, 9020, 9030
    CQuoteLineRec line;     // 9010
    CQuoteLineVector lines; // 9011, in the caller's order
    BVectorSorted<BDate> dates;   // 9020
    BDate first, last;      // 9030
    int16_t fieldMask = 0;  // 9030: quote field bits 2..64
    int16_t operation = 0;  // 9030: 1 multiply, 2 add, 3 divide, 4 subtract
    BPrice operand;         // 9030
    int32_t mode = 0;       // 9010, 9011: bits 1 keep existing, 2 fill zeros, 4 replace all; 9001: 8 lines follow
    std::function<void(int32_t)> progress;   // 9040
};
