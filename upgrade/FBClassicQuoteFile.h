#pragma once
// The older product's quote file ('vXLq'): a 352-byte header holding the quote
// file's record and six field names, 30-byte daily lines, and an optional note.

#include "foundation/BCFString.h"
#include "quotes/CQuoteLineSeries.h"
#include "upgrade/FBClassicRead.h"

#include <array>

namespace FB {

inline constexpr int32_t kClassicQuoteHeaderSize = 352;
inline constexpr int32_t kClassicQuoteLineSize = 30;

struct QuoteFile
{
    CommonStart start;
    qFileRec header;
    std::array<StrField<15>, 6> fieldNames{};   // meaningful for Market Data only
    CQuoteLineSeries lines;                      // date-sorted, no date 0, one line a day
    BCFString note{""};

    QuoteFile() = default;
    // Reads a whole old quote file from the stream's position.
    explicit QuoteFile(BStream& stream);

    // A wrong kind letter throws 98763; a line count the bytes left cannot hold,
    // or decimals outside 0..9, throw kFileDamaged before any line is read; a file
    // that ends early throws the stream's read error. The record is then unusable.
    void StreamIn(BStream& stream);
};

} // namespace FB
