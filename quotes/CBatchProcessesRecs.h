#pragma once
// The settings of the batch processes (edit specifications, adjust, delete, export)
// with the defaults a new batch engine starts from. Their date ranges span every
// date a user can type: 1960-01-01 to 2039-12-31, the date parser's last year.

#include "foundation/BDateLimits.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "quotes/CQuoteLineRec.h"

#include <array>
#include <cstdint>

namespace vexil {
// 1960-01-01 at midnight, seconds since 1904; the ranges end at kLastTypableDate.
inline constexpr BDate kBatchFirstDate{1767225600u};
// Export columns beside the quote field bits: ticker, security type letter, name.
inline constexpr int32_t kExportTickerColumn = 512;
inline constexpr int32_t kExportSecTypeColumn = 1024;
inline constexpr int32_t kExportNameColumn = 2048;
// The batch processes; the value is also the item of the window's process pop-up,
// whose item 2 is a separator.
enum : int32_t
{
    kBatchEditSpecs = 1,
    kBatchAdjust = 3,
    kBatchDelete = 4,
    kBatchExport = 5,
};
// The adjust operation as the item of the window's operation pop-up (3 is its separator).
enum : int32_t
{
    kBatchMultiply = 1,
    kBatchDivide = 2,
    kBatchNoOperation = 3,
    kBatchAdd = 4,
    kBatchSubtract = 5,
};
} // namespace vexil

// The choice of process and of securities.
struct CBatchProcessesAdminRec
{
    int32_t processType = vexil::kBatchExport;
    CBatchTickerSelectionRec tickerSelection;   // stocks, no portfolio, an empty list
};

// Edit specifications: optionally set the security type and the decimal places.
struct CBatchProcessesEditSpecsRec
{
    bool adjustSecType = false;
    int16_t secType = 1;
    bool adjustDecimal = true;
    int32_t decimal = 999;   // 999 the type's default, 0..5 fixed, -99 floating; files keep the low 16 bits
};

// Adjust: apply one price operation to one quote field over a date range.
struct CBatchProcessesAdjustRec
{
    int32_t field = vexil::kQuoteFieldVolume;   // one field bit 2..64, or 30 for open, high, low and close
    int32_t adjustType = vexil::kBatchMultiply;   // the operation pop-up's item (kBatchMultiply...)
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
    int16_t delim = 9;   // the delimiter's character code (low 8 bits): 9 tab, 44 comma, 32 space
    BDate begDate = vexil::kBatchFirstDate;
    BDate endDate = vexil::kLastTypableDate;
    // Columns in order: ticker, date, open, high, low, close, volume; 0 = no column.
    std::array<int32_t, 10> fields{vexil::kExportTickerColumn, vexil::kQuoteFieldDate, vexil::kQuoteFieldOpen,
                                   vexil::kQuoteFieldHigh,     vexil::kQuoteFieldLow,  vexil::kQuoteFieldClose,
                                   vexil::kQuoteFieldVolume,   0,                      0,
                                   0};
    StHandle destFolder;   // where the save dialog starts; null: none. Kept as read, never set
};
