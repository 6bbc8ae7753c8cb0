/*
 * Turns a trading system's settings into localised, readable text. Fixed phrases are looked up by
 * their English key, and small helpers supply the amounts, bar fields and timings that the order
 * and stop descriptions put together. The rule type names and the rule type menu share one
 * numbering, gaps included, so the two must change together. Nothing is kept between calls.
 */
#include "indicators/TradingSystemTexts.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BPrice.h"
#include "foundation/CommonStrings.h"
#include "indicators/CTradingSystemExecutionRec.h"
#include "indicators/CTradingSystemStopsRec.h"
#include "quotes/CQuoteLineRec.h"

namespace {

constexpr int32_t kNoneStringId = 110012;

// Points show the bare value and "Pts"; any other amount type is a percentage.
BCFString AmountText(BPrice amount, int32_t amountType)
{
    if (amountType == vexil::kAmountPoints)
        return amount.Format(-99, false, false) + BCFString(" ") + LocalizedString("Indicators", "Pts");
    return amount.FormatPercentValue(-99, false, false);
}

BCFString BasisName(int32_t basis)
{
    // Basis 1 to 4 becomes a field code with a single bit set: 2, 4, 8 or 16, so basis 3 gives 8.
    // The range is tested before the shift, because shifting by a negative or very large basis is
    // undefined; such values pass 0.
    return GetQuoteFieldName(int16_t(basis >= 1 && basis <= 4 ? 1 << basis : 0), false);
}

BCFString WhenText(int32_t whenTaken)
{
    // The stored value is one more than the number of periods waited, so 3 reads "In 2 Periods".
    // Value 1 and any unlisted value read "Today".
    switch (whenTaken) {
    case 4: return vexil::TradingSystemText("In 3 Periods");
    case 3: return vexil::TradingSystemText("In 2 Periods");
    case 2: return vexil::TradingSystemText("Next Period");
    default: return vexil::TradingSystemText("Today");
    }
}

BCFString Filled(const char* key, const BCFString& xx, const BCFString& yy = BCFString())
{
    // The lookup comes first, with xx and yy still in the key, since the key has to match the
    // table's entry as it stands. Filling them afterwards also lets a translation place them in
    // another order. Texts with xx alone leave yy at its empty default.
    BCFStringMut text(vexil::TradingSystemText(key));
    text.ReplaceXXYY(xx, yy);
    return text;
}

} // namespace

BCFString GetTradingSystemRuleTypeText(int32_t type)
{
    switch (type) {
    case 1: return vexil::TradingSystemText("Custom Formula");
    case 3: return vexil::TradingSystemText("Same As \"Enter Long\" Rule");
    case 4: return vexil::TradingSystemText("Same As \"Exit Long\" Rule");
    case 5: return vexil::TradingSystemText("Same As \"Enter Short\" Rule");
    case 6: return vexil::TradingSystemText("Same As \"Exit Short\" Rule");
    case 8: return vexil::TradingSystemText("Opposite of \"Enter Long\" Rule");
    case 9: return vexil::TradingSystemText("Opposite of \"Exit Long\" Rule");
    case 10: return vexil::TradingSystemText("Opposite of \"Enter Short\" Rule");
    case 11: return vexil::TradingSystemText("Opposite of \"Exit Short\" Rule");
    case 13: return vexil::TradingSystemText("Not Used");
    // Types 2, 7 and 12 end here as well: they are the separator positions of the menu and have no
    // name.
    default: return BCFString();
    }
}

vexil::MenuModel BuildTradingSystemRuleTypeMenu()
{
    vexil::MenuModel menu;
    // Each pass must append exactly one entry, separators included, because the position is the
    // type. Leaving out the separator at 2 would move "Same As "Enter Long" Rule" from position 3
    // to 2.
    for (int32_t type = 1; type <= 13; ++type) {
        if (type == 2 || type == 7 || type == 12) {
            menu.AppendSeparator();
            continue;
        }
        // Only the custom formula carries a command of its own; the other items get 0 and are told
        // apart by position.
        const int32_t index =
            menu.AppendItem(GetTradingSystemRuleTypeText(type), type == 1 ? vexil::kRuleCustomFormulaCommand : 0);
        menu.GetItem(index)->showLiterally = true;
    }
    return menu;
}

BCFString GetTradingSystemOrderText(const CTradingSystemExecutionRec& execution)
{
    if (execution.OrderType == vexil::kOrderMarketOnOpen)
        return vexil::TradingSystemText("Market on Open - Orders Taken ") + WhenText(execution.WhenTaken);
    // Takes in whatever lies at or below market on close and is not market on open, so an order
    // type of 0 also reads as market on close.
    if (execution.OrderType <= vexil::kOrderMarketOnClose)
        return vexil::TradingSystemText("Market on Close - Orders Taken ") + WhenText(execution.WhenTaken);
    BCFStringMut text;
    if (execution.UseLimit)
        text.Append(vexil::TradingSystemText("Limit Orders ") +
                    AmountText(execution.LimitTriggerAmt, execution.LimitTriggerType) +
                    vexil::TradingSystemText(" From Today's ") + BasisName(execution.LimitTriggerBasis));
    if (execution.UseStop) {
        // The carriage return is needed only after a limit line; a record with a stop order alone
        // starts directly with its text.
        if (execution.UseLimit)
            text.AppendChar('\r');
        text.Append(vexil::TradingSystemText("Stop Orders ") +
                    AmountText(execution.StopTriggerAmt, execution.StopTriggerType) +
                    vexil::TradingSystemText(" From Today's ") + BasisName(execution.StopTriggerBasis));
    }
    if (execution.TriggerBool) {
        text.AppendChar('\r');
        text.Append(Filled("Cancel After xx Periods", BCFString::FromInteger(execution.TriggerPeriods)));
    }
    return text;
}

BCFString GetTradingSystemStopsText(const CTradingSystemStopsRec& stops)
{
    // The lines follow the order in which CheckTradingSystemStops tests the stops, so the first
    // line shown is also the one that wins when several could fire on a bar.
    BCFStringMut text;
    if (stops.LossStopBool)
        text.AppendLine(Filled("Loss Stop:  xx", AmountText(stops.LossStopAmt, stops.LossStopType)));
    if (stops.ProfitStopBool)
        text.AppendLine(Filled("Profit Stop:  xx", AmountText(stops.ProfitStopAmt, stops.ProfitStopType)));
    // xx is the part given back from the best profit, yy the profit that must be exceeded before
    // the stop is armed.
    if (stops.TrailingStopBool)
        text.AppendLine(Filled("Trailing Stop:  xx After yy Of Profit",
                               AmountText(stops.TrailingStopAmt, stops.TrailingStopType),
                               AmountText(stops.TrailingStopTriggerAfterAmt, stops.TrailingStopTriggerAfterType)));
    // Here xx is a number of periods and yy the widest high to low range that still counts as
    // inactive.
    if (stops.InactivityStopBool)
        text.AppendLine(Filled("Inactivity Stop:  xx Periods Of yy Range Trading",
                               BCFString::FromInteger(stops.InactivityStopPeriod),
                               AmountText(stops.InactivityStopAmt, stops.InactivityStopType)));
    if (stops.MaxTradeLenBool)
        text.AppendLine(Filled("Max Trade Length Stop:  xx Periods", BCFString::FromInteger(stops.MaxTradeLenPeriod)));
    // An enabled stop adds at least its line end, so a length of 0 can only mean that no stop is
    // on.
    if (text.GetLength() == 0)
        return GetCommonString(kNoneStringId);
    return text;
}
