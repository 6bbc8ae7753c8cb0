/*
 * Calculates the cells of quote-based portfolio columns from a security's daily lines or its
 * database record. The quote, change and range cells first turn the column's choice into a line
 * index through FindChoiceRecord, then work from that line, the last two up to the newest one at
 * the end of the series. The compute functions return true once the cell is settled, with a result
 * or marked empty, and false only for a display code they do not handle. ReadTradingSystemCell
 * instead decodes an already calculated signal line.
 */
#include "portfolio/PortfolioQuoteCells.h"

#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/CandlestickPatterns.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/SeriesKernels.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "quotes/CQuoteFile.h"

#include <algorithm>

namespace vexil {
namespace {

// These two choices take their date from the trade instead of the column. They belong to separate
// lists, periods and points, so the numbers must not be mixed.
constexpr int32_t kSincePurchasePeriod = 13;
constexpr int32_t kPurchaseDatePoint = 14;
constexpr int32_t kCandleRangeWindow = 50;
constexpr int32_t kCloseField = 4;    // the moving average's price-field code

// Returns true so that callers can return it directly: an empty cell is a valid result, not a
// failure.
bool SetQuoteCellEmpty(CPortfolioCellDataRec& cell)
{
    cell.empty = 1;
    return true;
}

// Wraps the lines as daily indicator input; an index into the lines is also valid for the input's
// series.
CIndicatorData WholeSeries(const CQuoteLineSeries& lines)
{
    CIndicatorData input;
    input.series = lines;
    input.SetWholeSeries(kPeriodicityDaily);
    return input;
}

} // namespace

// Gives the index of the line a choice refers to, or -1 when the choice has no date code. Callers
// treat every negative index as an empty cell. The trade may be null; a purchase choice then goes
// on with a default date.
int32_t FindChoiceRecord(const CQuoteLineSeries& lines, bool isPeriod, int32_t choice, BDate columnDate,
                         const CPortfolioTradeDataRec* trade)
{
    const bool fromPurchase = isPeriod ? choice == kSincePurchasePeriod : choice == kPurchaseDatePoint;
    const BDate date = fromPurchase ? (trade ? trade->purchaseDate : BDate()) : columnDate;
    const int32_t code = isPeriod ? PeriodChoiceToDateCode(choice) : PointChoiceToDateCode(choice);
    if (code == 0)
        return -1;
    return lines.GetRecNumForPosition(code, false, date.GetSeconds());
}

CQuoteLineRec GetLastQuoteLine(const CQuoteFile& file)
{
    return file.lines.GetLastLine();
}

bool ComputeQuoteCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                      const CPortfolioTradeDataRec* trade, CPortfolioCellDataRec& cell)
{
    const int32_t i = FindChoiceRecord(lines, false, column.ints[1], column.dates[0], trade);
    if (i < 0)
        return SetQuoteCellEmpty(cell);
    cell.value = lines[i].GetField(int16_t(column.ints[0] & 0xFFFF));
    return true;
}

bool ComputeChangeCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                       const CPortfolioTradeDataRec* trade, CPortfolioCellDataRec& cell)
{
    const int32_t i = FindChoiceRecord(lines, true, column.ints[1], column.dates[0], trade);
    if (i < 0)
        return SetQuoteCellEmpty(cell);
    const auto field = int16_t(column.ints[0] & 0xFFFF);
    const BPrice from = lines[i].GetField(field);
    // Both ends use the same field, so a choice that lands on the last line gives a change of 0.
    const BPrice change = lines[lines.GetCount() - 1].GetField(field) - from;
    // Type 2 is a fraction and every other type a difference: from 50 to 55 gives 0.1 or 5.
    if (column.ints[2] != 2) {
        cell.value = change;
        return true;
    }
    // A start of zero has no fraction to express the change in.
    if (from == 0.0)
        return SetQuoteCellEmpty(cell);
    cell.value = change / from;
    return true;
}

bool ComputeRangeCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                      const CPortfolioTradeDataRec* trade, CPortfolioCellDataRec& cell)
{
    const int32_t i = FindChoiceRecord(lines, true, column.ints[1], column.dates[0], trade);
    if (i < 0)
        return SetQuoteCellEmpty(cell);
    const int32_t lastIndex = lines.GetCount() - 1;
    // The bounds start far outside ordinary prices, so the first line replaces both.
    BPrice high = BPrice::FromDouble(-1e16);
    BPrice low = BPrice::FromDouble(1e16);
    for (int32_t k = i; k <= lastIndex; ++k) {
        const CQuoteLineRec& line = lines[k];
        // All four prices count, so an Open or Close outside the line's own High and Low still
        // widens the range.
        for (const BPrice p : {line.open, line.high, line.low, line.close}) {
            high = std::max(high, p);
            low = std::min(low, p);
        }
    }
    const CQuoteLineRec& last = lines[lastIndex];
    const BPrice close = last.close;
    switch (column.ints[0]) {
    case 1: cell.value = high - low; return true;
    case 3: cell.value = high; return true;
    case 4: cell.value = low; return true;
    case 6:
        // A zero High would give the huge divide-by-zero value.
        if (close == 0.0 || high == 0.0)
            return SetQuoteCellEmpty(cell);
        // As a fraction of the high: high 120 and close 90 give 0.25.
        cell.value = (high - close) / high;
        return true;
    case 7:
        if (close == 0.0 || low == 0.0)
            return SetQuoteCellEmpty(cell);
        // As a fraction of the low: low 80 and close 90 give 0.125.
        cell.value = (close - low) / low;
        return true;
    case 9: {
        const auto touches = [&last](BPrice bound) {
            return last.open == bound || last.high == bound || last.low == bound || last.close == bound;
        };
        // The high is tested first, so a last line that touches both bounds gives 1. Exact
        // comparison works because the bounds were copied from these same prices.
        cell.intValue = touches(high) ? 1 : touches(low) ? -1 : 0;
        return true;
    }
    default: return false;
    }
}

bool ComputeMovingAverageCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                              CPortfolioCellDataRec& cell)
{
    const int32_t n = column.ints[1];
    const int32_t count = lines.GetCount();
    // With n at least 1, this also ensures that a last line exists for the reads below.
    if (n < 1 || count < n)
        return SetQuoteCellEmpty(cell);
    const BPrice close = lines[count - 1].close;
    CMovingAverageIndicatorSpec spec(n, column.ints[2], kCloseField);
    const CIndicatorData result = spec.Calculate(WholeSeries(lines), nullptr);
    // The last entry of the result is the average at the newest line.
    const BPrice average = result.series[result.GetCount() - 1].close;
    switch (column.ints[0]) {
    case 1: cell.value = average; return true;
    case 3: cell.value = close - average; return true;
    case 4:
        if (average == 0.0)
            return SetQuoteCellEmpty(cell);
        cell.value = (close - average) / average;
        return true;
    case 6: cell.intValue = close > average ? 1 : close < average ? -1 : 0; return true;
    case 7: {
        // The crossover compares the previous Close with the simple average of
        // the n Closes ending there, whatever the column's average type.
        if (count < n + 1)
            return SetQuoteCellEmpty(cell);
        const BPrice previous = lines[count - 2].close;
        BPrice sum;
        for (int32_t k = count - 1 - n; k <= count - 2; ++k)
            sum += lines[k].close;
        const BPrice before = sum / double(n);
        // 1 is a move from below to above the average and -1 the reverse; a Close equal to its
        // average on either day gives 0.
        cell.intValue = previous < before && close > average ? 1 : previous > before && close < average ? -1 : 0;
        return true;
    }
    default: return false;
    }
}

// Gives the last volume as a multiple of the average over the last n lines, itself included:
// volumes 100, 100, 100 and 300 with n = 4 average 150 and give 2.
bool ComputeVolumeCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column, CPortfolioCellDataRec& cell)
{
    const int32_t n = column.ints[0];
    const int32_t count = lines.GetCount();
    if (n < 1 || count < n)
        return SetQuoteCellEmpty(cell);
    BPrice sum;
    for (int32_t k = count - n; k < count; ++k)
        sum += lines[k].volume;
    const BPrice average = sum / double(n);
    if (average == 0.0)
        return SetQuoteCellEmpty(cell);
    cell.value = lines[count - 1].volume / average;
    return true;
}

bool ComputeCandlestickCell(const CQuoteLineSeries& lines, CPortfolioCellDataRec& cell)
{
    const int32_t last = lines.GetCount() - 1;
    if (last < 0)
        return SetQuoteCellEmpty(cell);
    const CIndicatorData input = WholeSeries(lines);
    const BPrice range = GetAverageRange(input, last, kCandleRangeWindow);
    cell.text = GetCandlePatternName(FindCandlePattern(input, last, range));
    return true;
}

bool ComputeFileDatesCell(const CVadovuRurozeRec& record, const CPortfolioColRec& column,
                          CPortfolioCellDataRec& cell)
{
    switch (column.ints[0]) {
    // A count of 0 is shown as a number, while the two dates below need at least one line and are
    // empty without it.
    case 4: cell.intValue = record.count; return true;
    case 2:
        if (record.count == 0)
            return SetQuoteCellEmpty(cell);
        cell.intValue = int32_t(record.lastLine.date);
        return true;
    case 1:
        if (record.count == 0)
            return SetQuoteCellEmpty(cell);
        cell.intValue = int32_t(record.firstLine.date);
        return true;
    default: return false;
    }
}

// Display 2 gives the sign of the signal's close. Otherwise a nonzero openInterest is read before
// high, each with its own entry bit in secondWord. An entry gives 1 or -1 by the price's sign, a
// signal without the bit gives 2 for a negative price and -2 for a positive one, and 0 means no
// signal. A high of -25 with openInterest 0 gives -1 with bit 1 set and 2 without.
int32_t ReadTradingSystemCell(const CQuoteLineRec& signal, int32_t display)
{
    if (display == 2)
        return signal.close > 0.0 ? 1 : signal.close < 0.0 ? -1 : 0;
    BPrice price;
    bool entry = false;
    if (!(signal.openInterest == 0.0)) {
        price = signal.openInterest;
        entry = (signal.secondWord & 0x100) != 0;
    } else if (!(signal.high == 0.0)) {
        price = signal.high;
        entry = (signal.secondWord & 1) != 0;
    } else {
        return 0;
    }
    // The price is not zero here, so a failed sign test means the opposite sign.
    if (entry)
        return price > 0.0 ? 1 : -1;
    return price < 0.0 ? 2 : -2;
}

} // namespace vexil
