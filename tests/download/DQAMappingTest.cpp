#include "download/CDQAMappingTables.h"

#include "quotes/CTickerID.h"
#include "tests/download/DialDataFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vexil::test {
namespace {

class DQAMappingTest : public QuoteDatabaseTest
{
protected:
    void Write(const char* name, const std::string& text)
    {
        std::ofstream(GetDataFolders().dialData / name, std::ios::binary) << text;
    }
    void WriteBoth()
    {
        // Comma delimited; the two DJIA lines differ in case only; ":" ends the list.
        // SPX and SPY share a service symbol.
        Write(kIndexConversionFileName,
              "SPX,*SPX,1\rdjia,*DJX,2\rDJIA,*DJI,0.01\rNDXI,*NDX,1\rSPY,*SPX,1\r:,,\rOEX,*OEX,1\r");
        Write(kFuturesConversionFileName, "SP\tSP\t1\nC\tCN\t0.01\n");
    }

    CDQAMappingTables mTables;
};

TEST_F(DQAMappingTest, TheFilesGiveFourTables)
{
    WriteBoth();
    ASSERT_TRUE(LoadDQAMappingTables(mTables));
    ASSERT_EQ(mTables.indexByVexil.size(), 4);
    EXPECT_EQ(mTables.indexByVexil.items[0].vexilSymbol.ToUTF8(), "DJIA");
    EXPECT_EQ(mTables.indexByVexil.items[0].ddSymbol.ToUTF8(), "*DJI");
    EXPECT_EQ(mTables.indexByVexil.items[0].priceFactor.Nearest(), 1000.0);
    // One record per service symbol: the later one in program-symbol order.
    ASSERT_EQ(mTables.indexByDD.size(), 3);
    EXPECT_EQ(mTables.indexByDD.items[2].ddSymbol.ToUTF8(), "*SPX");
    EXPECT_EQ(mTables.indexByDD.items[2].vexilSymbol.ToUTF8(), "SPY");
    EXPECT_EQ(mTables.futuresByVexil.size(), 2);
    EXPECT_EQ(mTables.futuresByDD.size(), 2);
}

TEST_F(DQAMappingTest, ProgramTickersBecomeServiceSymbols)
{
    WriteBoth();
    ASSERT_TRUE(LoadDQAMappingTables(mTables));
    struct Case
    {
        const char* ticker;
        int16_t type;
        const char* symbol;   // nullptr: not converted
    };
    const Case cases[] = {
        {"DJIA", 3, "*DJI"},
        {"NDXI", 3, "*NDX"},       // an index ending in "I" is looked up like any other
        {"OEX", 3, nullptr},       // after the ":" line
        {"SPX", 1, nullptr},       // only indexes and futures convert
        {"SP05Z", 4, "SP1205I"},
        {"C05H", 4, "CN0305I"},    // a digit second: one-character root
        {"SP05ZI", 4, nullptr},    // a futures ticker ending in "I" never converts
        {"SP05A", 4, "SP05I"},     // no month letter: no month part
        {"SP15Z", 4, "SP15Z"},     // years 15 and 16 keep the ticker's rest
        {"ES05Z", 4, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ticker);
        BCFString symbol("untouched");
        const bool found = MapTickerToDQASymbol(MakeTickerIDFromText(BCFString(c.ticker), c.type), symbol, mTables);
        EXPECT_EQ(found, c.symbol != nullptr);
        EXPECT_EQ(symbol.ToUTF8(), c.symbol ? c.symbol : "untouched");
    }
}

TEST_F(DQAMappingTest, ServiceSymbolsBecomeProgramTickers)
{
    WriteBoth();
    ASSERT_TRUE(LoadDQAMappingTables(mTables));
    struct Case
    {
        const char* symbol;
        const char* ticker;   // nullptr: not converted
        int16_t type;
        double factor;
    };
    const Case cases[] = {
        {"*DJI", "DJIA", 3, 0.01},
        {"*dji", "DJIA", 3, 0.01},
        {"SP1205I", "SP05Z", 4, 1.0},
        {"CN0305I", "C05H", 4, 0.01},
        {"SP1305I", "SP0513", 4, 1.0},   // no month of 01..12: the text stays
        {"TO1599", "WTI", 3, 1.0},       // listed in neither table
        {"*XYZ", nullptr, 0, 1.0},
        {"SP", nullptr, 0, 1.0},
        {"ZZ1205I", nullptr, 0, 1.0},
        {"ABCD", nullptr, 0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.symbol);
        CTickerID ticker;
        BPrice factor = BPrice::FromDouble(5.0);
        const bool found = MapDQASymbolToTicker(BCFString(c.symbol), ticker, factor, mTables);
        EXPECT_EQ(found, c.ticker != nullptr);
        EXPECT_EQ(factor.Nearest(), BPrice::FromDouble(c.factor).Nearest());
        if (c.ticker)
        {
            EXPECT_EQ(ticker.GetTicker().ToUTF8(), c.ticker);
            EXPECT_EQ(ticker.GetSecType(), c.type);
        }
        else
        {
            EXPECT_TRUE(ticker.IsEmpty());
        }
    }
}

TEST_F(DQAMappingTest, MissingFilesLeaveTheTablesAsFarAsRead)
{
    EXPECT_FALSE(LoadDQAMappingTables(mTables));
    EXPECT_EQ(mTables.indexByVexil.size() + mTables.futuresByVexil.size() + mTables.indexByDD.size() +
                  mTables.futuresByDD.size(),
              0);
    BCFString symbol;
    EXPECT_FALSE(MapTickerToDQASymbol(MakeTickerIDFromText(BCFString("SP05Z"), 4), symbol, mTables));

    Write(kIndexConversionFileName, "SPX,*SPX,1\r");
    EXPECT_FALSE(LoadDQAMappingTables(mTables));
    EXPECT_EQ(mTables.indexByVexil.size(), 1);
    EXPECT_EQ(mTables.indexByDD.size(), 0);
}

} // namespace
} // namespace vexil::test
