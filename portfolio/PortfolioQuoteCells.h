#pragma once
// The cells that read a ticker's quote lines or its VadovuRuroze record:
// Quote, Change, Range, Moving Avg Analysis, Volume Analysis, Candlestick
// Pattern, File Dates and the reading of a trading system's signal line. Each
// returns false when the column's choice has no rule, leaving the cell as it
// was; an empty cell has `empty` set. The caller marks the cell computed.

#include "foundation/BDate.h"
#include "portfolio/CPortfolioCellDataRec.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioTradeDataRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/CVadovuRurozeRec.h"

#include <cstdint>

class CQuoteFile;

namespace vexil {

// The line a column's date choice names, or -1. Choices 13 of a period and 14
// of a date measure from the row's purchase (date 0 without trade data);
// otherwise columnDate stands. No nearby line stands in for a missing one.
int32_t FindChoiceRecord(const CQuoteLineSeries& lines, bool isPeriod, int32_t choice, BDate columnDate,
                         const CPortfolioTradeDataRec* trade);
// The file's last line; a cleared line when it has none.
CQuoteLineRec GetLastQuoteLine(const CQuoteFile& file);

bool ComputeQuoteCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                      const CPortfolioTradeDataRec* trade, CPortfolioCellDataRec& cell);
bool ComputeChangeCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                       const CPortfolioTradeDataRec* trade, CPortfolioCellDataRec& cell);
bool ComputeRangeCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                      const CPortfolioTradeDataRec* trade, CPortfolioCellDataRec& cell);
bool ComputeMovingAverageCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column,
                              CPortfolioCellDataRec& cell);
bool ComputeVolumeCell(const CQuoteLineSeries& lines, const CPortfolioColRec& column, CPortfolioCellDataRec& cell);
bool ComputeCandlestickCell(const CQuoteLineSeries& lines, CPortfolioCellDataRec& cell);
bool ComputeFileDatesCell(const CVadovuRurozeRec& record, const CPortfolioColRec& column,
                          CPortfolioCellDataRec& cell);
// A trading system's signal line: display 2 the position at the close (1 long,
// -1 short, 0 flat); otherwise the bar's order, the second event before the
// first: 1 Enter Long, -1 Enter Short, 2 Exit Long, -2 Exit Short, 0 none.
int32_t ReadTradingSystemCell(const CQuoteLineRec& signal, int32_t display);

} // namespace vexil
