/*
 * Builds the scan window's menus, messages and result figures from localized templates. Put
 * replaces two-letter markers in a template with values, and the functions that need numbers or
 * names chain it, one call for each marker. The criterion and date-range numbers are menu
 * positions, so the menu lists here and the constants in the scan record must stay in step.
 * ValidateScanSpec decides whether a scan may start and answers with the message to show.
 */
#include "scans/DatabaseScanTexts.h"

#include "foundation/BPrice.h"
#include "foundation/CommonStrings.h"
#include "scans/CDatabaseScanSpecRec.h"

#include <cmath>
#include <string>

namespace vexil {
namespace {

// Replaces the first occurrence of marker in text by value.
std::string Put(std::string text, const char* marker, const std::string& value)
{
    // The replacement assumes a marker of exactly two bytes. A template without the marker comes
    // back unchanged.
    const size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

MenuModel BuildMenu(std::initializer_list<const char*> items)
{
    MenuModel menu;
    for (const char* item : items) {
        // An empty string stands for a separator, which takes up an item number like any other
        // entry.
        if (*item == 0)
            menu.AppendSeparator();
        else
            menu.AppendItem(ScanText(item));
    }
    return menu;
}

} // namespace

BCFString ScanText(const char* key)
{
    return LocalizedString(kScansTable, key);
}

MenuModel BuildScanCriteriaMenu()
{
    // The order fixes the criterion numbers: "Trade Taken" is third because the separator is
    // second, which matches kScanTradeTaken = 3, and "Custom Formula" comes tenth.
    return BuildMenu({"Custom Indicator", "", "Trade Taken", "Trade Entry", "Trade Exit", "Is Long", "Is Short",
                      "Is Flat", "", "Custom Formula"});
}

MenuModel BuildScanDateRangeMenu()
{
    // Positions match the range kinds in the same way: "Week" is seventh, after separators at 2
    // and 6, and "Custom Range" is eleventh.
    return BuildMenu({"Latest", "", "Week to Date", "Month to Date", "Year to Date", "", "Week", "Month", "Year", "",
                      "Custom Range"});
}

BCFString GetScanCriterionText(int32_t criterion)
{
    switch (criterion) {
    case kScanCustomIndicator: return ScanText("Custom Indicator");
    case kScanTradeTaken: return ScanText("Trade Taken");
    case kScanTradeEntry: return ScanText("Trade Entry");
    case kScanTradeExit: return ScanText("Trade Exit");
    case kScanIsLong: return ScanText("Is Long");
    case kScanIsShort: return ScanText("Is Short");
    case kScanIsFlat: return ScanText("Is Flat");
    case kScanCustomFormula: return ScanText("Custom Formula");
    default: return BCFString();
    }
}

BCFString GetScanExplanation(int32_t criterion)
{
    // Stays null only for criteria that return early below, the custom formula among them, so it
    // is set whenever the template is filled.
    const char* what = nullptr;
    switch (criterion) {
    case kScanCustomIndicator: what = "Custom Indicator evaluates to TRUE (non-zero)"; break;
    case kScanTradeTaken: what = "Trading System executes a trade of any kind"; break;
    case kScanTradeEntry: what = "Trading System opens a new position"; break;
    case kScanTradeExit: what = "Trading System closes an existing position"; break;
    case kScanIsLong: what = "Trading System has a Long position outstanding"; break;
    case kScanIsShort: what = "Trading System has a Short position outstanding"; break;
    case kScanIsFlat: what = "Trading System has no positions outstanding"; break;
    default: return BCFString();
    }
    std::string text = ScanText("yy:\r\rRegisters a hit when the selected xx.").ToUTF8();
    text = Put(text, "yy", GetScanCriterionText(criterion).ToUTF8());
    return BCFString::FromUTF8(Put(text, "xx", ScanText(what).ToUTF8()));
}

BCFString GetScanProgressText(int32_t position, int32_t total, const BCFString& ticker)
{
    // Position is 0 until the first security is handed out, so there is no ticker to show yet.
    if (position == 0)
        return ScanText("Initializing Scan...");
    // With ticker ABC, position 3 and total 250, the English template gives "Scanning:  ABC  3 of
    // 250".
    std::string text = ScanText("Scanning:  zz  xx of yy").ToUTF8();
    text = Put(text, "zz", ticker.ToUTF8());
    text = Put(text, "xx", std::to_string(position));
    return BCFString::FromUTF8(Put(text, "yy", std::to_string(total)));
}

BCFString GetScanSummaryText(const CDatabaseScanSpecRec& scan, int32_t selectionCount)
{
    switch (scan.status) {
    case kScanStatusFinished: {
        std::string text =
            ScanText("xx securities were scanned on yy.\rzz had data within the evaluation date range:").ToUTF8();
        text = Put(text, "xx", std::to_string(scan.scanned));
        text = Put(text, "yy", scan.runDate.GetDateTimeString(0, false).ToUTF8());
        // Securities without data are counted as failed, so 500 scanned with 20 failed shows 480.
        return BCFString::FromUTF8(Put(text, "zz", std::to_string(scan.scanned - scan.failed)));
    }
    case kScanStatusNone:
        if (selectionCount == 0)
            return ScanText("No securities have been selected for scanning.");
        // One security has its own template because noun and verb change with the number.
        if (selectionCount == 1)
            return BCFString::FromUTF8(Put(
                ScanText("Click Run Scan to begin the database scan.\rxx security will be scanned.").ToUTF8(), "xx",
                "1"));
        return BCFString::FromUTF8(
            Put(ScanText("Click Run Scan to begin the database scan.\rxx securities will be scanned.").ToUTF8(), "xx",
                std::to_string(selectionCount)));
    // Running and cancelling scans have no summary.
    default:
        return BCFString();
    }
}

BCFString GetScanPercentText(int32_t count, int32_t hadData)
{
    // Guards the division when nothing had data. For 5 hits among 40 securities the share is 12.5.
    const double share = hadData < 1 ? 0.0 : double(count) * 100.0 / double(hadData);
    return BCFString::FromUTF8(BPrice::FromDouble(share).Format(1, false, false).ToUTF8() + "%");
}

int32_t GetScanBarValue(int32_t count, int32_t hadData)
{
    if (hadData < 1)
        return 0;
    // The bar runs from 0 to 10000. Truncation turns 1 of 3 into 3333 and keeps the bar below full
    // until count reaches hadData.
    return int32_t(std::trunc(double(count) / double(hadData) * 10000.0));
}

// Returns the message for the first check that fails, or an empty string when the scan may run.
BCFString ValidateScanSpec(const CDatabaseScanSpecRec& scan, bool syntaxOK, int32_t selectionCount)
{
    // A formula scan needs no document, and syntaxOK counts for this criterion only.
    if (scan.criterion == kScanCustomFormula) {
        if (!syntaxOK)
            return ScanText("The criteria has a syntax error.");
    } else if (scan.documentRef.IsNull()) {
        return scan.criterion == kScanCustomIndicator
                   ? ScanText("Please select a Custom Indicator file from the Criteria popup menu.")
                   : ScanText("Please select a Trading System file from the Criteria popup menu.");
    }
    // Equal dates pass as a one-day range, which is what "Latest" produces. Null dates also end
    // here, as when SetDateRange found no quote date.
    if (scan.begDate.IsNull() || scan.endDate.IsNull() || scan.endDate < scan.begDate)
        return ScanText("Please enter a valid range of dates.");
    if (selectionCount == 0)
        return ScanText("No securities have been selection for scanning.");
    return BCFString();
}

} // namespace vexil
