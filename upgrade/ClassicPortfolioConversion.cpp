/*
 * Rebuilds an old portfolio as a current document and, separately, its sort order as browser keys.
 * ConvertClassicPortfolio fills the header, then the rows in ticker order with their trades, then
 * the columns. A column gets its defaults first, then its kind and options, and last its name,
 * because the name is derived from the finished column. Small tables map old choices to new codes,
 * each with a fallback for values out of range.
 */
#include "upgrade/ClassicPortfolioConversion.h"

#include "foundation/BBrowserSortKeys.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "upgrade/UpgradeDatabaseSteps.h"
#include "upgrade/ClassicCodes.h"
#include "upgrade/ClassicFolders.h"

#include <algorithm>

namespace vexil {

namespace {

// Column ids count up from here in the last character: adding 2 gives 'COLC'.
constexpr uint32_t kFirstColumnId = FourCharCode("COLA");

CPortfolioNumberFormat ConvertFormatWord(int16_t word)
{
    CPortfolioNumberFormat format;
    // The low four bits choose the decimals: 0 and 1 give none, 2 to 5 give 1 to 4, 6 and 7 give
    // -99, and higher values keep the default. For example, 0x183 means two decimals with
    // negatives in parentheses and in red.
    const int32_t d = word & 0x0F;
    if (d <= 1)
        format.decimals = 0;
    else if (d <= 5)
        format.decimals = int16_t(d - 1);
    else if (d <= 7)
        format.decimals = -99;
    format.negativeInParentheses = (word & 0x80) != 0 ? 1 : 0;
    format.negativeInRed = (word & 0x100) != 0 ? 1 : 0;
    return format;
}

// Only the low half counts: 0x0100 is false, 0x0001 true.
bool LowByte(int16_t word) { return (uint16_t(word) & 0xFF) != 0; }

// Turns a number into a single bit: 1 gives 2 and 6 gives 64. Anything outside 1 to 6 gives 16,
// the same as 4.
int32_t FieldBit(int16_t w) { return w >= 1 && w <= 6 ? 1 << w : 16; }

int32_t RangeCode(int16_t w)
{
    // Entry 0 is a filler that the range check keeps from being read. Codes 4 and 7 give 1, as do
    // codes out of range; 2 gives 3 and 8 gives 9.
    static constexpr int32_t kCodes[] = {1, 1, 3, 4, 1, 6, 7, 1, 9};
    return w >= 1 && w <= 8 ? kCodes[w] : 1;
}

int32_t TradeField(int16_t w)
{
    // Indexed by the old field number, with entry 0 unused: 1 becomes 5, 11 becomes 3.
    static constexpr int32_t kFields[] = {1, 5, 1, 2, 6, 7, 10, 11, 12, 15, 17, 3};
    return w >= 1 && w <= 11 ? kFields[w] : 1;
}

int32_t BasisCode(int16_t w) { return w == 3 ? 4 : w == 2 ? 3 : 1; }

int32_t TwoWhenSet(int16_t w) { return w != 0 ? 2 : 1; }

CPortfolioTradeDataRec ConvertTrade(const FB::portTradeRec& old)
{
    const auto price = [](const FB::N4& n) { return BPrice::FromDouble(ClassicNumber4ToDouble(n)); };
    CPortfolioTradeDataRec trade;
    trade.shares = price(old.shares);
    trade.multiplier = price(old.multiplier);
    trade.comment = ClassicPascalText(old.comment.data(), 100);
    trade.purchaseDate = BDate(old.purchaseDate);
    trade.purchasePrice = price(old.purchasePrice);
    trade.purchaseCommission = price(old.purchaseCommission);
    trade.salesDate = BDate(uint32_t(old.salesDate));
    trade.salesPrice = price(old.salesPrice);
    trade.salesCommission = price(old.salesCommission);
    // The old trade has one custom value; the other slots stay as constructed.
    trade.customValues[0] = price(old.customValue);
    return trade;
}

// Kind and options of one old column block (offsets of the block: flag1 10,
// flag2 12, period 14, date 16, flag3 20, options 26, 28, 32, 34).
void ConvertColumnKind(const FB::portColumnRec& old, CPortfolioColRec& column)
{
    auto& ints = column.ints;
    auto& flags = column.flags;
    // The options array skips an offset: entries 0 to 3 are the words at 26, 28, 32 and 34, so
    // options[2] is the one at 32.
    const int16_t w26 = old.options[0];
    // The slot varies because many kinds keep their own choice in ints[0] and the period in
    // ints[1], while document columns put the period first.
    const auto periodAndDate = [&](size_t periodSlot) {
        ints[periodSlot] = old.period;
        column.dates[0] = BDate(uint32_t(old.date));
    };
    const auto document = [&](int32_t kind) {
        column.kind = kind;
        column.strings[0] = ClassicPascalText(old.documentName.data(), 32);
        periodAndDate(0);
    };
    // Slots a case does not write keep what SetDefaults gave them, so the column must have had its
    // defaults set before this runs.
    switch (old.kind)
    {
        // Runs opposite to TwoWhenSet: here a zero flag gives 2 and a set one gives 1.
        case 2: column.kind = 10; ints[0] = old.flag1 == 0 ? 2 : 1; break;
        case 3: column.kind = 12; ints[0] = w26 == 2 ? 2 : w26 == 1 ? 1 : 4; break;
        case 4: column.kind = 100; ints[0] = FieldBit(w26); periodAndDate(1); break;
        case 5: column.kind = 110; ints[0] = FieldBit(w26); periodAndDate(1); ints[2] = TwoWhenSet(old.flag1); break;
        case 6: column.kind = 111; ints[0] = RangeCode(w26); periodAndDate(1); break;
        case 7: column.kind = 112; ints[0] = w26; ints[1] = old.options[2]; ints[2] = old.options[3]; break;
        case 8: column.kind = 113; ints[0] = old.options[2]; break;
        case 9: column.kind = 114; break;
        case 10: column.kind = 200; ints[0] = TradeField(w26); break;
        case 11:
        case 12:
            column.kind = old.kind == 11 ? 210 : 211;
            ints[0] = BasisCode(w26);
            flags[0] = LowByte(old.flag2);
            ints[1] = TwoWhenSet(old.flag1);
            break;
        case 13: column.kind = 212; ints[0] = BasisCode(w26); flags[0] = LowByte(old.flag1); break;
        case 14:
        case 15:
            // The two kinds differ only in the last option: 14 stores flag1 as a 1 or 2 in
            // ints[2], 15 stores flag3 in flags[1].
            column.kind = old.kind == 14 ? 220 : 221;
            ints[0] = BasisCode(w26);
            periodAndDate(1);
            flags[0] = LowByte(old.flag2);
            if (old.kind == 14)
                ints[2] = TwoWhenSet(old.flag1);
            else
                flags[1] = LowByte(old.flag3);
            break;
        case 16: column.kind = 1; flags[0] = LowByte(old.flag1); break;
        case 17: column.kind = 120; ints[0] = w26; column.strings[0] = GetClassicHolidaysName(); break;
        case 18: document(300); break;
        case 19: document(301); ints[1] = old.options[1]; break;
        case 20: document(302); break;
        case 1: column.kind = 11; flags[0] = LowByte(old.flag1); break;
        // An unknown kind becomes the same column as old kind 1, but with its flag left at the
        // default.
        default: column.kind = 11; break;
    }
}

// Columns whose last header text names them better than the first.
bool NamedByLastHeader(const CPortfolioColRec& c)
{
    // Reads the slots ConvertColumnKind fills, so it must run after it. For 100 and 110 the period
    // is in ints[1], for 300 to 302 in ints[0]; a period of 1 keeps the first text. Kinds 220 and
    // 221 compare with 14 instead.
    switch (c.kind)
    {
        case 100:
        case 110: return c.ints[1] != 1;
        case 111: return true;
        case 112: return c.ints[2] != 1;
        case 220:
        case 221: return c.ints[1] != 14;
        case 300:
        case 301:
        case 302: return c.ints[0] != 1;
        default: return false;
    }
}

} // namespace

BCFString GetClassicHolidaysName()
{
    // The shipped (English) entry for "Vexil Classic Holidays" is the name the
    // holidays step gives the converted list, so audit columns find it.
    return BCFString(kClassicHolidaysName);
}

void ConvertClassicPortfolio(const FB::PortfolioFile& old, CPortfolioDocRec& doc)
{
    CPortfolioHeaderRec header;
    // Unlike the format words below, this code is the number of decimals itself from 0 to 5; 6
    // gives -99, and anything else keeps the default.
    if (old.formatCode >= 0 && old.formatCode <= 5)
        header.priceFormat.decimals = old.formatCode;
    else if (old.formatCode == 6)
        header.priceFormat.decimals = -99;
    header.currencyFormat = ConvertFormatWord(old.formatWord2);
    header.percentFormat = ConvertFormatWord(old.formatWord3);
    doc.header = header;

    std::vector<CPortfolioRowRec> rows;
    for (const FB::portTickerRec& oldRow : old.rows)
    {
        CPortfolioRowRec& row = rows.emplace_back();
        row.ticker = ClassicTicker(oldRow.ticker.data(), oldRow.ticker.size() - 1);
        // A type outside 1 to 7 counts as 0. It is set first, so InferSecType works on a ticker
        // that already carries the old type.
        row.ticker.SetSecType(oldRow.secType >= 1 && oldRow.secType <= 7 ? oldRow.secType : 0);
        row.ticker.InferSecType();
        const int32_t t = oldRow.tradeNumber;
        // Trade numbers count from 1, hence t - 1. Zero or a number past the list leaves the row
        // without trade data.
        if (t >= 1 && t <= int32_t(old.trades.size()))
            row.tradeData = std::make_unique<CPortfolioTradeDataRec>(ConvertTrade(old.trades[size_t(t - 1)]));
    }
    // Stable, so several rows with the same ticker, such as separate trades in it, keep the order
    // they had in the old file.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CPortfolioRowRec& a, const CPortfolioRowRec& b) { return a.ticker < b.ticker; });
    for (CPortfolioRowRec& row : rows)
        doc.AddRow(std::move(row));

    // At most 20 columns are taken, from entries 1 to 20; entry 0 is skipped. A count of zero or
    // less adds none.
    const int32_t count = std::min<int32_t>(old.columnCount, 20);
    for (int32_t i = 1; i <= count; ++i)
    {
        const FB::portColumnRec& block = old.columns[size_t(i)];
        CPortfolioColRec column;
        column.SetDefaults(true);
        ConvertColumnKind(block, column);
        if (block.useCustomTitle != 0)
            column.name = ClassicPascalText(block.customTitle.data(), 31);
        else
        {
            // Asked for only when the old column has no title of its own, and with the labels of a
            // fresh header. If no text comes back, the name from SetDefaults stays.
            const std::vector<BCFString> texts = GetPortfolioHeaderTexts(column, CPortfolioHeaderRec().labels);
            if (!texts.empty())
                column.name = NamedByLastHeader(column) ? texts.back() : texts.front();
        }
        doc.AddColumn(column);
    }
}

void ConvertClassicSortKeys(const FB::PortfolioFile& old, BBrowserSortKeys& keys)
{
    keys.clear();
    // Runs backwards because each call makes its key the primary one: slot 0 has to be set last to
    // end up in front.
    for (int32_t slot = 4; slot >= 0; --slot)
    {
        const FB::portSortSlot& s = old.sortSlots[size_t(slot)];
        // Values below 3 name no portfolio column and would give an id before 'COLA'. From there
        // on 3 is 'COLA' and 5 is 'COLC'.
        if (s.column < 3)
            continue;
        BBrowserSortKey key;
        // Old orders 2 and 5 both become 2; every other value becomes 1.
        key.order = s.order == 2 || s.order == 5 ? 2 : 1;
        key.column = kFirstColumnId + uint32_t(s.column - 3);
        keys.SetPrimaryKey(key);
    }
}

} // namespace vexil
