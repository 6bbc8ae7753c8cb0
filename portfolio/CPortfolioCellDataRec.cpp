/*
 * Turns a computed portfolio cell into the text and colour the sheet shows for it. Status, not yet
 * computed and empty are tested in that order before a value is looked at; after that the column's
 * display format decides which field of the cell is read: intValue, value or text. Decimals,
 * parentheses and red come from the portfolio's header record. Cell text is stored together with
 * its folded sort key, so the two stay in step.
 */
#include "portfolio/CPortfolioCellDataRec.h"

#include "foundation/BCFStringFold.h"
#include "foundation/BDate.h"
#include "foundation/CommonStrings.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "quotes/CSecurityType.h"

namespace {

// The same number reads differently by format: 1 is "Hit" under 2010, "Long" under 2011 and "Enter
// Long" under 2012. A value without a word gives "".
const char* SignalText(int32_t format, int32_t value)
{
    if (format == 2010)
        return value == 1 ? "Hit" : "";
    if (format == 2011)
        return value == 1 ? "Long" : value == -1 ? "Short" : value == 0 ? "Flat" : "";
    switch (value) {
    case 1: return "Enter Long";
    case 2: return "Exit Long";
    case -1: return "Enter Short";
    case -2: return "Exit Short";
    default: return "";
    }
}

} // namespace

PortfolioCellText FormatPortfolioCell(const CPortfolioCellDataRec& cell, const CPortfolioColRec& column,
                                      const CPortfolioHeaderRec& formats)
{
    if (cell.status == vexil::kPortfolioUnknownTickerStatus)
        return {BCFString::FromUTF8("???")};
    if (cell.status != 0)
        return {BCFString::FromUTF8("!!!")};
    if (!cell.computed)
        return {BCFString::FromUTF8("   -   ")};
    if (cell.empty)
        return {};
    const int32_t format = vexil::PortfolioColumnFormat(column);
    // The sign comes from the stored value and not from the formatted text, so a small loss that
    // rounds to zero still shows red when the format asks for it.
    const bool negative = cell.value.GetScaled() < 0;
    const auto numeric = [&](const CPortfolioNumberFormat& redFrom, BCFString text) {
        return PortfolioCellText{std::move(text), redFrom.negativeInRed != 0 && negative};
    };
    const CPortfolioNumberFormat& price = formats.priceFormat;
    switch (format) {
    case 1:
    case 60: return {BCFString::FromInteger(cell.intValue)};
    case 10:
        // An intValue of 0 means no date and stays blank.
        return {cell.intValue == 0 ? BCFString() : BDate(uint32_t(cell.intValue)).Format()};
    case 20:
        return numeric(price, cell.value.Format(price.decimals, true, price.negativeInParentheses != 0));
    case 30:
    // These take only the red setting from the price format; its decimals and parentheses are not
    // applied.
    case 31: return numeric(price, cell.value.Format(BPrice::kFloat, true, false));
    case 40: {
        const CPortfolioNumberFormat& percent = formats.percentFormat;
        return numeric(percent, cell.value.FormatPercent(percent.decimals, true, percent.negativeInParentheses != 0));
    }
    case 50: {
        const CPortfolioNumberFormat& currency = formats.currencyFormat;
        return numeric(currency, cell.value.FormatCurrency(currency.decimals, true,
                                                           currency.negativeInParentheses != 0, false));
    }
    case 1000: return {CSecurityType::GetSecTypeLetterString(int16_t(cell.intValue))};
    case 1001: return {CSecurityType::GetSecTypeName(int16_t(cell.intValue), false, false, false)};
    case 2000:
    case 2001:
    case 2002:
    case 2005: return {cell.text};
    case 2010:
    case 2011:
    case 2012: {
        const char* text = SignalText(format, cell.intValue);
        return {*text ? LocalizedString("Portfolios", text) : BCFString()};
    }
    default: return {};
    }
}

void SetPortfolioCellText(CPortfolioCellDataRec& cell, const BCFString& text)
{
    cell.text = text;
    cell.sortKey = FoldedKey(text);
}
