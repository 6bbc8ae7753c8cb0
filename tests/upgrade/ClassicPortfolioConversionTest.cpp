// Old portfolios and views as the current portfolio model.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/ProcessContext.h"
#include "portfolio/CPortfolioDocRec.h"
#include "upgrade/ClassicPortfolioConversion.h"
#include "upgrade/UpgradeDatabaseSteps.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Writes a counted string: the length byte, then the characters, so "IBM" becomes 3, 'I', 'B',
// 'M'. The field must have room for one byte more than the text, and bytes after the text keep
// their old values.
void SetText(uint8_t* field, const std::string& text)
{
    field[0] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), field + 1);
}

TEST(ClassicPortfolio, NumberFormats)
{
    // The price format's decimals follow the first code and the rest follows the word. Parentheses
    // go with bit 0x80 and red with bit 0x100: 0x0186 has both, 0x0083 only the first, and 0x000C
    // neither.
    const struct
    {
        int16_t first, word;
        int16_t firstDecimals, decimals;
        uint8_t parentheses, red;
    } cases[] = {
        {2, 0x0083, 2, 2, 1, 0},
        {6, 0x0186, -99, -99, 1, 1},
        {7, 0x000C, 3, 2, 0, 0},
        {0, 0x0001, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Made anew for each case and declared before the document, so it is destroyed after it.
        ProcessContext context;
        FB::PortfolioFile old;
        old.formatCode = c.first;
        // Both words get the same value. The checks then read the decimals from the currency
        // format and the two flags from the percent format.
        old.formatWord2 = c.word;
        old.formatWord3 = c.word;
        CPortfolioDocRec doc;
        ConvertClassicPortfolio(old, doc);
        EXPECT_EQ(doc.header.priceFormat.decimals, c.firstDecimals) << c.first;
        EXPECT_EQ(doc.header.currencyFormat.decimals, c.decimals) << c.word;
        EXPECT_EQ(doc.header.percentFormat.negativeInParentheses, c.parentheses) << c.word;
        EXPECT_EQ(doc.header.percentFormat.negativeInRed, c.red) << c.word;
    }
}

TEST(ClassicPortfolio, RowsSortedWithTrades)
{
    ProcessContext context;
    FB::PortfolioFile old;
    // The tickers are given in lower case and out of order on purpose: the result must be upper
    // case and sorted, with AAPL before IBM.
    for (const char* ticker : {"ibm", "AAPL"})
    {
        FB::portTickerRec& row = old.rows.emplace_back();
        SetText(row.ticker.data(), ticker);
        row.secType = 1;
    }
    // Trade numbers count from 1, so 1 means trades[0]. With a single trade present, 2 points past
    // the end and must give a row without trade data.
    old.rows[0].tradeNumber = 1;
    old.rows[1].tradeNumber = 2;   // past the trades: no trade data
    FB::portTradeRec& trade = old.trades.emplace_back();
    trade.shares = {0x02, 0x10, 0x00, 0x00};
    trade.customValue = {0x7F, 0x50, 0x00, 0x00};
    trade.multiplier = {0x00, 0x20, 0x00, 0x00};
    SetText(trade.comment.data(), "bought");
    CPortfolioDocRec doc;
    ConvertClassicPortfolio(old, doc);
    const std::vector<int32_t> indexes = doc.GetRowIndexes();
    ASSERT_EQ(indexes.size(), 2u);
    const CPortfolioRowRec* first = doc.GetRow(indexes[0]);
    const CPortfolioRowRec* second = doc.GetRow(indexes[1]);
    EXPECT_EQ(first->ticker.GetTicker().ToUTF8(), "AAPL");
    // This was the second old row. The trade has to stay with its own row when sorting swaps the
    // two, or AAPL would get IBM's trade.
    EXPECT_EQ(first->tradeData, nullptr);
    EXPECT_EQ(second->ticker.GetTicker().ToUTF8(), "IBM");
    ASSERT_NE(second->tradeData, nullptr);
    EXPECT_EQ(second->tradeData->shares, BPrice::FromDouble(100));
    EXPECT_EQ(second->tradeData->multiplier, BPrice::FromDouble(2));
    EXPECT_EQ(second->tradeData->customValues[0], BPrice::FromDouble(0.5));
    EXPECT_EQ(second->tradeData->comment.ToUTF8(), "bought");
}

// A row's ticker count byte past its field of 11 characters reads the field only.
TEST(ClassicPortfolio, ATickerCountPastItsFieldReadsTheFieldOnly)
{
    ProcessContext context;
    FB::PortfolioFile old;
    FB::portTickerRec& row = old.rows.emplace_back();
    SetText(row.ticker.data(), "abcdefghijk");
    // Set after SetText, which wrote the true length of 11. The field is the count byte plus 11
    // characters, so trusting 17 would read six bytes of whatever follows in the row.
    row.ticker[0] = 17;
    row.secType = 1;
    CPortfolioDocRec doc;
    ConvertClassicPortfolio(old, doc);
    const std::vector<int32_t> indexes = doc.GetRowIndexes();
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(doc.GetRow(indexes[0])->ticker.GetTicker().ToUTF8(), "ABCDEFGHIJK");
}

TEST(ClassicPortfolio, ColumnsAndSortKeys)
{
    ProcessContext context;
    FB::PortfolioFile old;
    // The three old columns are at indexes 1 to 3, and index 0 is filled as well, which is why the
    // document ends with four.
    old.columnCount = 3;
    old.columns[1].kind = 10;
    old.columns[1].options[0] = 10;
    // No name is set for this column, so the holidays name checked below must be supplied by the
    // conversion.
    old.columns[2].kind = 17;
    old.columns[3].kind = 18;
    old.columns[3].useCustomTitle = 1;
    SetText(old.columns[3].customTitle.data(), "Mine");
    SetText(old.columns[3].documentName.data(), "RSI Cross");
    // Slot 4 becomes COLB, 6 becomes COLD and 7 becomes COLE. The repeated 4 adds no second key
    // and the final 2 adds none either, leaving three keys in slot order.
    const int16_t slots[] = {4, 4, 6, 7, 2};
    for (size_t i = 0; i < 5; ++i)
        old.sortSlots[i] = {slots[i], int16_t(i == 0 ? 2 : 1)};
    CPortfolioDocRec doc;
    ConvertClassicPortfolio(old, doc);
    ASSERT_EQ(doc.GetColumnCount(), 4);
    EXPECT_EQ(doc.GetColumn(1).kind, 200);
    EXPECT_EQ(doc.GetColumn(1).ints[0], 17);   // the first custom value
    EXPECT_EQ(doc.GetColumn(2).kind, 120);
    EXPECT_EQ(doc.GetColumn(2).strings[0].ToUTF8(), kClassicHolidaysName);
    EXPECT_EQ(doc.GetColumn(3).kind, 300);
    EXPECT_EQ(doc.GetColumn(3).name.ToUTF8(), "Mine");
    EXPECT_EQ(doc.GetColumn(3).strings[0].ToUTF8(), "RSI Cross");

    BBrowserSortKeys keys(3);
    ConvertClassicSortKeys(old, keys);
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys.GetColumnAt(0), FourCharCode("COLB"));
    EXPECT_TRUE(keys.IsDescendingAt(0));
    EXPECT_EQ(keys.GetColumnAt(1), FourCharCode("COLD"));
    EXPECT_EQ(keys.GetColumnAt(2), FourCharCode("COLE"));
    EXPECT_FALSE(keys.IsDescendingAt(2));
}

} // namespace
} // namespace vexil::test
