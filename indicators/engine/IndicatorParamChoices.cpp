/*
 * Supplies the names, menus and formatted amounts for parameter codes that specifications store.
 * Menus are built from the same name functions that label a code elsewhere, except the display
 * types, whose names appear only in their menu. Separators occupy item positions, and the gaps in
 * the code numbering match them, so in most menus the chosen item number is the stored code.
 * Adding, removing or reordering items therefore changes what a choice means.
 */
#include "indicators/engine/IndicatorParamChoices.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "quotes/CQuoteLineRec.h"

namespace {

BCFString Indicators(const char* key)
{
    return LocalizedString(vexil::kIndicatorsTable, key);
}

// Every item built here shows its text literally (no mnemonics).
void AppendLiteral(vexil::MenuModel& menu, const BCFString& text, OSType command = 0)
{
    menu.GetItem(menu.AppendItem(text, command))->showLiterally = true;
}

constexpr OSType kQuoteFieldCommand = 1;

} // namespace

BCFString GetPriceFieldName(int32_t code, bool plural)
{
    // Codes 1 to 6 double as quote-field indexes, so their names come from the quote-field table,
    // the only ones that honour plural.
    if (code >= vexil::kPriceFieldOpen && code <= vexil::kPriceFieldOpenInterest)
        return GetQuoteFieldName(GetQuoteFieldBitByIndex(code), plural);
    switch (code)
    {
    case vexil::kPriceFieldMedian: return Indicators("Median Price");
    case vexil::kPriceFieldTypicalHLC: return Indicators("Typical HLC");
    case vexil::kPriceFieldTypicalOHLC: return Indicators("Typical OHLC");
    case vexil::kPriceFieldWeightedClose: return Indicators("Weighted Close");
    case vexil::kPriceFieldChange: return Indicators("Change");
    case vexil::kPriceFieldPercentChange: return Indicators("% Change");
    case vexil::kPriceFieldRange: return Indicators("Range");
    case vexil::kPriceFieldAdjustedRange: return Indicators("Adjusted Range");
    default: return BCFString();
    }
}

vexil::MenuModel BuildPriceFieldMenu(bool ohlcOnly, bool withChange)
{
    vexil::MenuModel menu;
    // With ohlcOnly the separator lands on item 5 instead of 7, so Median, code 8, becomes item 6;
    // PriceFieldToMenuItem accounts for those two places.
    const int32_t lastQuoteField = ohlcOnly ? vexil::kPriceFieldClose : vexil::kPriceFieldOpenInterest;
    for (int32_t code = vexil::kPriceFieldOpen; code <= lastQuoteField; ++code)
        AppendLiteral(menu, GetPriceFieldName(code, true), kQuoteFieldCommand);
    menu.AppendSeparator();
    for (int32_t code = vexil::kPriceFieldMedian; code <= vexil::kPriceFieldWeightedClose; ++code)
        AppendLiteral(menu, GetPriceFieldName(code, true));
    if (withChange)
    {
        menu.AppendSeparator();
        for (int32_t code = vexil::kPriceFieldChange; code <= vexil::kPriceFieldAdjustedRange; ++code)
            AppendLiteral(menu, GetPriceFieldName(code, true));
    }
    return menu;
}

int32_t PriceFieldToMenuItem(int32_t code, bool ohlcOnly)
{
    // Code 13 becomes item 11 with ohlcOnly. Volume and Open Interest have no item in that menu: 5
    // would turn into 3, the item of Low, so callers need to keep them out.
    return ohlcOnly && code > vexil::kPriceFieldClose ? code - 2 : code;
}

int32_t MenuItemToPriceField(int32_t item, bool ohlcOnly)
{
    // Undoes the shift above: item 6 gives code 8. The separator at item 5 gives 7, a code without
    // a name.
    return ohlcOnly && item > vexil::kPriceFieldClose ? item + 2 : item;
}

int32_t GetScaleGroupForPriceField(int32_t code)
{
    switch (code)
    {
    case vexil::kPriceFieldVolume: return 110;
    case vexil::kPriceFieldOpenInterest: return 120;
    // Changes and ranges are differences or percentages rather than price levels, so they stay out
    // of the group the prices share.
    case vexil::kPriceFieldChange:
    case vexil::kPriceFieldPercentChange:
    case vexil::kPriceFieldRange:
    case vexil::kPriceFieldAdjustedRange: return 0;
    default: return 100;
    }
}

BCFString GetMATypeName(int32_t type)
{
    switch (type)
    {
    case vexil::kMATypeSimple: return Indicators("Simple");
    case vexil::kMATypeExponential: return Indicators("Exponential");
    case vexil::kMATypeWeighted: return Indicators("Weighted");
    default: return BCFString();
    }
}

vexil::MenuModel BuildMATypeMenu()
{
    vexil::MenuModel menu;
    // The loop relies on the types being consecutive from 1; the internal type 9 lies outside it
    // and has no name.
    for (int32_t type = vexil::kMATypeSimple; type <= vexil::kMATypeWeighted; ++type)
        AppendLiteral(menu, GetMATypeName(type));
    return menu;
}

vexil::MenuModel BuildDisplayTypeMenu()
{
    vexil::MenuModel menu;
    AppendLiteral(menu, Indicators("Indicator"));
    // Takes item 2, so the next two entries land on 3 and 4, the codes of their display types.
    menu.AppendSeparator();
    AppendLiteral(menu, Indicators("Indicator with MA Line"));
    AppendLiteral(menu, Indicators("Oscillator (Indicator - MA)"));
    return menu;
}

BCFString GetNormalizationName(int32_t mode)
{
    switch (mode)
    {
    case vexil::kNormalizeNone: return Indicators("None");
    case vexil::kNormalizeArithmetic: return Indicators("Arithmetic");
    case vexil::kNormalizeRatio: return Indicators("Ratio");
    default: return BCFString();
    }
}

vexil::MenuModel BuildNormalizationMenu()
{
    vexil::MenuModel menu;
    AppendLiteral(menu, GetNormalizationName(vexil::kNormalizeNone));
    menu.AppendSeparator();
    AppendLiteral(menu, GetNormalizationName(vexil::kNormalizeArithmetic));
    AppendLiteral(menu, GetNormalizationName(vexil::kNormalizeRatio));
    return menu;
}

BCFString GetHighLowModeName(int32_t mode)
{
    switch (mode)
    {
    case vexil::kHighLowCloses: return Indicators("Closes");
    case vexil::kHighLowHighsLows: return Indicators("Highs & Lows");
    default: return BCFString();
    }
}

vexil::MenuModel BuildHighLowModeMenu()
{
    vexil::MenuModel menu;
    AppendLiteral(menu, GetHighLowModeName(vexil::kHighLowCloses));
    AppendLiteral(menu, GetHighLowModeName(vexil::kHighLowHighsLows));
    return menu;
}

BCFString GetChangeUnitText(int32_t unit)
{
    // Any code but points reads as a percentage, so an unset unit of 0 shows "%".
    return unit == vexil::kChangeUnitPoints ? Indicators("Pts") : Indicators("%");
}

BCFString FormatAmountWithUnit(int32_t unit, BPrice amount, int16_t decimals)
{
    // The percentage formatter adds its own sign, so only the points branch below appends a unit,
    // with a space that MakeShiftText leaves out.
    if (unit != vexil::kChangeUnitPoints)
        return amount.FormatPercentValue(decimals, true, false);
    BCFStringMut text(amount.Format(decimals, true, false));
    text.AppendChar(' ').Append(GetChangeUnitText(unit));
    return text;
}
