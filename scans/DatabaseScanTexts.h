#pragma once
// The texts of database scans (string table "Scans"): the criteria and date-range
// menus, the explanation of a criterion, the progress and summary lines and the
// validation messages, kept here so they work without a window.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"

#include <cstdint>

class CDatabaseScanSpecRec;

namespace vexil {

inline constexpr const char* kScansTable = "Scans";
// The table of the syntax status texts the formula editor shows.
inline constexpr const char* kCustIndsTableName = "CustInds";

// The localised text of key in "Scans".
BCFString ScanText(const char* key);
// Items 1 "Custom Indicator", separator, 3..8 the trading-system conditions,
// separator, 10 "Custom Formula"; item numbers are the criterion codes.
MenuModel BuildScanCriteriaMenu();
// Items 1 "Latest", separator, 3..5 the "to Date" kinds, separator, 7..9 "Week",
// "Month", "Year", separator, 11 "Custom Range"; item numbers are the kinds.
MenuModel BuildScanDateRangeMenu();
// The criterion's menu text; empty for a separator or an unknown code.
BCFString GetScanCriterionText(int32_t criterion);
// "yy:\r\rRegisters a hit when the selected xx." for the criterion.
BCFString GetScanExplanation(int32_t criterion);
// "Scanning:  zz  xx of yy", or "Initializing Scan..." before the first security.
BCFString GetScanProgressText(int32_t position, int32_t total, const BCFString& ticker);
// The line under the results: what a finished scan found, or how many
// securities a run would scan (status 0); empty while running.
BCFString GetScanSummaryText(const CDatabaseScanSpecRec& scan, int32_t selectionCount);
// A count as a share of what had data: "33.3%" (one decimal); "0.0%" when none had data.
BCFString GetScanPercentText(int32_t count, int32_t hadData);
// The bar value of that share, 0..10000 (truncated); 0 when none had data.
int32_t GetScanBarValue(int32_t count, int32_t hadData);
// The first reason the scan cannot run, as its message; empty when it can.
// syntaxOK: the formula checked without an error.
BCFString ValidateScanSpec(const CDatabaseScanSpecRec& scan, bool syntaxOK, int32_t selectionCount);

} // namespace vexil
