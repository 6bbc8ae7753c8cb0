/*
 * Proposes a quote adjustment from a file's closes, checks its amount, computes the distribution
 * factor and words the texts shown and noted for it. The proposal picks a kind by security type
 * and, for a split, searches the lines for a price jump to take the date and ratio from. The texts
 * are localized templates whose marks xx, yy and zz are filled one at a time by ReplaceFirst, so
 * each template and the calls that fill it must agree on the number of marks.
 */
#include "quotes/CQuoteAdjustRec.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "quotes/CSecurityType.h"

#include <cmath>

namespace vexil {
namespace {

constexpr const char* kAdjustTable = "Quotes File";
constexpr int16_t kMutualFund = 2;
constexpr int16_t kFutures = 4;
constexpr int16_t kOption = 5;

// The English text is itself the look-up key, so rewording it at a call also changes which table
// entry is asked for.
BCFString AdjustText(const char* key)
{
    return LocalizedString(kAdjustTable, key);
}

// The split amount of the close before and on the day of a split: the whole ratio
// of the larger close to the smaller, as shares per share (2) or its inverse (1/3).
BPrice SplitAmountOfCloses(BPrice before, BPrice on)
{
    // Closes of 100 then 50 give q = 2 and the amount 2. Closes of 30 then 91 give 1/q of about
    // 3.03, rounded to 3, so the amount is 1/3. Rounding is to whole numbers, so 90 then 60 (q =
    // 1.5) proposes 2.
    const BPrice q = before / on;
    BPrice amount;
    if (before > on)
        amount = BPrice::FromDouble(std::floor(q.GetDouble() + 0.5));
    else
        amount = BPrice::FromDouble(1.0 / std::floor(1.0 / q.GetDouble() + 0.5));
    // Closes near each other, such as 100 and 90, round to a ratio of 1, which would adjust
    // nothing, so 2 is proposed instead.
    return amount == 1.0 ? BPrice::FromDouble(2) : amount;
}

} // namespace

void ReplaceFirst(BCFStringMut& text, const char* mark, const BCFString& with)
{
    const CFRange at = text.Find(BCFString(mark));
    if (at.location != kCFNotFound)
        text.ReplaceCFRange(at, with);
}

MenuModel MakeSplitRatioMenu()
{
    MenuModel menu;
    for (const SplitRatio& ratio : kSplitRatios)
    {
        // Gaps in the item numbers become separators: after the first four ratios the count is 4,
        // and "3 for 2" at item 6 gets one separator before it. This needs kSplitRatios in rising
        // item order.
        while (menu.GetCount() + 1 < ratio.item)
            menu.AppendSeparator();
        menu.AppendItem(AdjustText(ratio.title), ratio.command);
    }
    return menu;
}

const SplitRatio* FindSplitRatio(OSType command)
{
    for (const SplitRatio& ratio : kSplitRatios)
        if (ratio.command == command)
            return &ratio;
    return nullptr;
}

const SplitRatio* FindSplitRatioForAmount(BPrice amount)
{
    for (const SplitRatio& ratio : kSplitRatios)
        if (amount == ratio.amount)
            return &ratio;
    return nullptr;
}

CQuoteAdjustRec ProposeQuoteAdjustment(const BVector<CQuoteLineRec>& lines, int16_t secType, BDate chosenDate)
{
    CQuoteAdjustRec adjust;
    adjust.date = chosenDate;
    if (secType == kMutualFund)
    {
        adjust.kind = CQuoteAdjustRec::kDistribution;
        adjust.amount = BPrice::FromDouble(2.5);
        return adjust;
    }
    if (secType == kFutures || secType == kOption)
    {
        adjust.kind = CQuoteAdjustRec::kRollover;
        adjust.amount = BPrice::FromDouble(1.5);
        return adjust;
    }
    // Date, kind and amount are a complete proposal from here on; the search below only refines
    // it, so it can return early.
    adjust.kind = CQuoteAdjustRec::kSplit;
    adjust.amount = BPrice::FromDouble(2);
    const int32_t count = lines.GetCount();
    // Index of the line on the day of the split; -1 means that none has been found.
    int32_t j = -1;
    // The newest jump wins: walk back from the newest pair of days.
    for (int32_t k = count - 2; k >= 0; --k)
    {
        const BPrice close = lines[k].close;
        // A close of 0 cannot be a divisor, so this pair is passed over and the search goes on
        // with older days.
        if (close == 0.0)
            continue;
        BPrice r = lines[k + 1].close / close;
        if (r < 0.0)
            r = -r;
        // Closes of 100, 101 and 50 stop at the last pair, as 50 / 101 is about 0.5; the split is
        // dated on the later day of the pair.
        if (r > 1.4 || r < 0.65)
        {
            adjust.date = BDate(lines[k + 1].date);
            j = k + 1;
            break;
        }
    }
    // Without a jump the ratio is taken at the chosen date; if no line has that date, the split of
    // 2 stands.
    if (j < 0)
    {
        for (int32_t k = 0; k < count; ++k)
            if (lines[k].date == chosenDate.GetSeconds())
                j = k;
        if (j < 0)
            return adjust;
    }
    // The first line has no earlier close to compare with, and a close of 0 on either side gives
    // no ratio, so the amount then stays 2.
    if (j > 0 && !(lines[j - 1].close == 0.0) && !(lines[j].close == 0.0))
        adjust.amount = SplitAmountOfCloses(lines[j - 1].close, lines[j].close);
    return adjust;
}

bool IsValidAdjustAmount(int16_t kind, BPrice amount)
{
    // The finite test also turns away NaN, which the comparison with 0 lets through.
    if (amount == 0.0 || !std::isfinite(amount.GetDouble()))
        return false;
    return kind == CQuoteAdjustRec::kRollover || amount > 0.0;
}

BCFString FormatAdjustAmount(BPrice amount)
{
    return amount.Format(BPrice::kFloat, true, false);
}

BCFString GetAdjustmentExplanation(const CQuoteAdjustRec& adjust)
{
    if (adjust.date.IsNull())
        return AdjustText("Invalid Adjustment Date.");
    if (!IsValidAdjustAmount(adjust.kind, adjust.amount))
        return AdjustText("Invalid Adjustment Amount.");
    BCFStringMut text;
    const BCFString amount = FormatAdjustAmount(adjust.amount);
    if (adjust.kind == CQuoteAdjustRec::kRollover)
    {
        text = AdjustText("An adjustment of xx indicates the new contract trades xx higher than the previous "
                          "contract.  All quotes prior to yy will be increased by xx to eliminate the premium gap.");
        // The template holds xx three times and each call replaces one, so a translation must not
        // use more than three.
        for (int32_t i = 0; i < 3; ++i)
            ReplaceFirst(text, "xx", amount);
    }
    else if (adjust.kind == CQuoteAdjustRec::kDistribution)
    {
        text = AdjustText("A xx per unit distribution.\rAll quotes prior to yy will be adjusted for the distribution.");
        ReplaceFirst(text, "xx", adjust.amount.FormatCurrency(-2, true, false, false));
    }
    else
    {
        text = AdjustText("A xx stock split.\rAll quotes prior to yy will be adjusted for the split.");
        // An amount from the menu is shown by its title, 1.5 as "3 for 2"; any other amount
        // appears as a number.
        const SplitRatio* ratio = FindSplitRatioForAmount(adjust.amount);
        ReplaceFirst(text, "xx", ratio ? AdjustText(ratio->title) : amount);
    }
    ReplaceFirst(text, "yy", adjust.date.Format());
    return text;
}

BCFString GetAdjustmentName(int16_t kind)
{
    if (kind == CQuoteAdjustRec::kDistribution)
        return AdjustText("Mutual Fund Distribution");
    if (kind == CQuoteAdjustRec::kRollover)
        return AdjustText("Continuous Contract Rollover Adjustment");
    return AdjustText("Stock Split");
}

BCFString GetAdjustmentNote(const CQuoteAdjustRec& adjust)
{
    BCFStringMut note(BCFString("\r\r"));
    note.Append(AdjustText("*  A xx yy was recorded for all quotes prior to zz.  *"));
    note.AppendChar('\r');
    BCFStringMut amount;
    if (adjust.kind == CQuoteAdjustRec::kSplit)
    {
        // For a split the amount reads as a ratio, 2 becoming "2:1". Its own xx is filled here,
        // before the text goes into the note.
        amount = BCFString("xx:1");
        ReplaceFirst(amount, "xx", FormatAdjustAmount(adjust.amount));
    }
    else
        amount = adjust.amount.FormatCurrency(BPrice::kFloat, true, false, false);
    FillPlaceholders(note, amount, GetAdjustmentName(adjust.kind), adjust.date.Format());
    return note;
}

BCFString GetAdjustmentUndoneNote()
{
    BCFStringMut note(BCFString("\r\r"));
    note.Append(AdjustText("*  The previous adjustment was Undone.  *"));
    note.AppendChar('\r');
    return note;
}

std::optional<BPrice> GetDistributionFactor(BPrice close, BPrice amount)
{
    // A close of 10 with 2.5 paid gives 10 / 12.5 = 0.8, so an earlier price of 20 becomes 16.
    const double divisor = (close + amount).GetDouble();
    if (!std::isfinite(divisor) || divisor == 0.0)
        return std::nullopt;
    const double factor = close.GetDouble() / divisor;
    // A factor of 0, as from a close of 0, would wipe out the earlier prices, and a negative one
    // would flip their sign.
    if (!std::isfinite(factor) || !(factor > 0.0))
        return std::nullopt;
    return BPrice::FromDouble(factor);
}

} // namespace vexil

void FillPlaceholders(BCFStringMut& text, const BCFString& xx, const BCFString& yy, const BCFString& zz)
{
    // Each call searches the text from its start again, so a value put in for xx should not itself
    // contain yy or zz.
    vexil::ReplaceFirst(text, "xx", xx);
    vexil::ReplaceFirst(text, "yy", yy);
    vexil::ReplaceFirst(text, "zz", zz);
}
