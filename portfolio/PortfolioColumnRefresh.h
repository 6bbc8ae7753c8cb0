#pragma once
// Which columns of a portfolio must be computed again after something outside
// it changed: a saved custom indicator or trading system, a folder of them, the
// holiday calendars. Each answer is a mask of column slots (bit = slot, slots
// 0 to 63); the caller narrows it to the shown columns.

#include "foundation/BCFString.h"
#include "portfolio/CPortfolioHeaderRec.h"

#include <cstdint>
#include <filesystem>
#include <functional>

class CPortfolioColRec;
class CPortfolioDocRec;

namespace vexil {
// Columns of kind 300, 301 or 302 whose file name is savedName (case ignored);
// system picks the trading system column (301) rather than the two that read a
// custom indicator (300, 302).
uint64_t PortfolioColumnsNamingDocument(const CPortfolioDocRec& doc, const BCFString& savedName, bool system);

// Columns whose custom indicator (300, 302: a 'VXLf' in the customIndicators
// tree) or trading system (301: a 'VXLs' in the tradingSystems tree) can no
// longer be found by name.
uint64_t PortfolioColumnsMissingDocument(const CPortfolioDocRec& doc, const std::filesystem::path& customIndicators,
                                         const std::filesystem::path& tradingSystems);

// Audit columns (120) whose holiday calendar (first text option) exists, and Days
// Owned columns (212) that skip holidays (first flag) of a calendar that exists.
uint64_t PortfolioColumnsUsingHolidays(const CPortfolioDocRec& doc,
                                       const std::function<bool(const BCFString&)>& calendarExists);

// Columns whose cells depend on today's date: Days Owned (212), which counts to
// today for a trade not sold.
uint64_t PortfolioColumnsUsingToday(const CPortfolioDocRec& doc);

// The label (0 to 11) a Trade Data column (200) takes its title from when it
// shows a custom field: fields 17 to 22 labels 0 to 5, 24 label 8, 25 label 9;
// -1 for every other column.
int32_t PortfolioCustomTradeLabel(const CPortfolioColRec& column);

// Trade Data columns whose custom label differs (case ignored) between the two
// label sets: their titles follow the labels.
uint64_t PortfolioColumnsRetitledByLabels(const CPortfolioDocRec& doc, const CPortfolioTradeDataLabels& before,
                                          const CPortfolioTradeDataLabels& after);
} // namespace vexil
