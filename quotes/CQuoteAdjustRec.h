#pragma once
// An adjustment of a quote file's history (a stock split, a fund distribution, a
// futures rollover), the proposal the quote editor makes from the file's lines, and
// the texts and arithmetic of the adjustment sheet and action.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "quotes/CQuoteLineRec.h"

#include <cstdint>
#include <optional>

struct CQuoteAdjustRec
{
    enum : int16_t
    {
        kSplit = 1,
        kDistribution = 2,
        kRollover = 3,
    };
    int16_t kind = kSplit;
    BDate date;     // lines dated before it are adjusted
    BPrice amount;  // split: new shares per old share; distribution: paid per unit;
                    // rollover: new contract minus old contract
};

namespace vexil {

// One entry of the split-ratio menu: its command, the amount it sets and its item.
struct SplitRatio
{
    OSType command;
    double amount;
    int16_t item;
    const char* title;
};
inline constexpr SplitRatio kSplitRatios[] = {
    {FourCharCode("2fr1"), 2, 1, "2 for 1"},          {FourCharCode("3fr1"), 3, 2, "3 for 1"},
    {FourCharCode("4fr1"), 4, 3, "4 for 1"},          {FourCharCode("5fr1"), 5, 4, "5 for 1"},
    {FourCharCode("3fr2"), 1.5, 6, "3 for 2"},        {FourCharCode("1fr2"), 0.5, 8, "1 for 2"},
    {FourCharCode("1fr3"), 0.33333, 9, "1 for 3"},    {FourCharCode("1fr4"), 0.25, 10, "1 for 4"},
    {FourCharCode("1fr5"), 0.2, 11, "1 for 5"},       {FourCharCode("2fr3"), 0.66667, 13, "2 for 3"},
};

// The split-ratio menu: the ten ratios at their item numbers, separators between.
MenuModel MakeSplitRatioMenu();
// The ratio of a command; nullptr for any other command.
const SplitRatio* FindSplitRatio(OSType command);
// The ratio whose amount equals amount at the price unit; nullptr when none.
const SplitRatio* FindSplitRatioForAmount(BPrice amount);

// The proposal for the file's lines (date order) of that security type; chosenDate
// is the one selected row's date, else the last line's. Funds: a distribution of
// 2.5; futures and options: a rollover of 1.5; any other type a split, of the newest
// close-to-close jump beyond 1.4 or below 0.65, else of 2 at the chosen date.
CQuoteAdjustRec ProposeQuoteAdjustment(const BVector<CQuoteLineRec>& lines, int16_t secType, BDate chosenDate);

// An amount the kind can apply: not 0, and above 0 for a split or a distribution.
bool IsValidAdjustAmount(int16_t kind, BPrice amount);
// The sheet's explanation of the record (dates and amounts as the display
// preferences show them); the invalid-date and invalid-amount texts first.
BCFString GetAdjustmentExplanation(const CQuoteAdjustRec& adjust);
// The action's name for the kind ("Stock Split" for any kind not 2 or 3).
BCFString GetAdjustmentName(int16_t kind);
// The note appended to the ticker's notes after an adjustment and after its undo.
BCFString GetAdjustmentNote(const CQuoteAdjustRec& adjust);
BCFString GetAdjustmentUndoneNote();
// The multiplier of a distribution paid on a day that closed at close: close divided
// by (close + amount); nothing when that is not a finite number above 0.
std::optional<BPrice> GetDistributionFactor(BPrice close, BPrice amount);
// The amount as the sheet shows it: all significant decimals up to six, thousands markers.
BCFString FormatAdjustAmount(BPrice amount);

// Replaces the first mark of text by with; nothing when there is none.
void ReplaceFirst(BCFStringMut& text, const char* mark, const BCFString& with);

} // namespace vexil

// Replaces the first "xx", then the first "yy", then the first "zz" of text.
void FillPlaceholders(BCFStringMut& text, const BCFString& xx, const BCFString& yy, const BCFString& zz);
