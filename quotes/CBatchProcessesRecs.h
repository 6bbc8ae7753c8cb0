#pragma once
// The settings of the batch processes (edit specifications, adjust, delete, export)
// with the defaults a new batch engine starts from. Their date ranges span every
// date a user can type: 1960-01-01 to 2039-12-31, the date parser's last year.

#include "foundation/BDateLimits.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "quotes/CQuoteLineRec.h"

#include <array>
#include <cstdint>

namespace vexil {
// 1960-01-01 at midnight, seconds since 1904; the ranges end at kLastTypableDate.
inline constexpr BDate kBatchFirstDate{1767225600u};
// The export column of the ticker, beside the quote field bits.
inline constexpr int16_t kExportTickerColumn = 512;
} // namespace vexil

// Edit specifications: optionally set the security type and the decimal places.
struct CBatchProcessesEditSpecsRec
{
    bool adjustSecType = false;
    int16_t secType = 1;
    bool adjustDecimal = true;
    int16_t decimal = 999;   // the type's default places
};

// Adjust: apply one price operation to one quote field over a date range.
struct CBatchProcessesAdjustRec
{
    int16_t field = vexil::kQuoteFieldVolume;
    int16_t adjustType = 1;   // the price operation: 1 multiply, 2 add, 3 divide, 4 subtract
    BPrice adjustAmt = BPrice::FromDouble(100.0);
    BDate begDate = vexil::kBatchFirstDate;
    BDate endDate = vexil::kLastTypableDate;
};

// Delete: remove the lines of a date range.
struct CBatchProcessesDeleteRec
{
    BDate begDate = vexil::kBatchFirstDate;
    BDate endDate = vexil::kLastTypableDate;
};

// Export: write the chosen columns of a date range as delimited text.
struct CBatchProcessesExportRec
{
    char delim = 9;   // tab
    BDate begDate = vexil::kBatchFirstDate;
    BDate endDate = vexil::kLastTypableDate;
    // Columns in order: ticker, date, open, high, low, close, volume; 0 = no column.
    std::array<int16_t, 10> fields{vexil::kExportTickerColumn, vexil::kQuoteFieldDate, vexil::kQuoteFieldOpen,
                                   vexil::kQuoteFieldHigh,     vexil::kQuoteFieldLow,  vexil::kQuoteFieldClose,
                                   vexil::kQuoteFieldVolume,   0,                      0,
                                   0};
    StHandle destFolder;   // null: no folder chosen
};
