/*
 * Checks the creation of the ten market data quote files and their place on disk.
 * CreateMarketDataQuoteFiles answers how many files it asked for, while the writer makes them
 * later, so a test calls Sync before it looks at the index or the folders. Changes to single files
 * go through CQuotesDBProcessor with the fixture's queue, each followed by Wait.
 */
#include "quotes/MarketDataQuoteFiles.h"

#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "tests/quotes/QuoteEditorFixture.h"

#include <filesystem>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class MarketDataTest : public QuoteEditorTest
{
protected:
    // The writer works in order: once a later request is answered, the creates are done.
    void Sync()
    {
        // The create call takes no reply queue and so leaves nothing to wait for. This delete of a
        // ticker without a file serves only for its reply.
        CQuotesDBProcessor::DeleteQuoteFile(Stock("NONE"), mQueue);
        Wait();
    }
    static MarketDataChoices All()
    {
        MarketDataChoices all;
        all.fill(true);
        return all;
    }
    // Every quote file on disk (the side databases lie at the top) is in the Market
    // Data folder; answers how many there are.
    int ExpectOnlyInTypeFolder()
    {
        const fs::path folder = Quotes() / "Market Data";
        int files = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Quotes()))
        {
            if (!entry.is_regular_file() || entry.path().parent_path() == Quotes())
                continue;
            // Searching backwards from position 0 can match only at the start, so 0 means the path
            // begins with the folder. The added slash keeps out a sibling whose name merely starts
            // the same.
            EXPECT_EQ(0u, entry.path().string().rfind(folder.string() + "/", 0)) << entry.path();
            ++files;
        }
        return files;
    }
};

TEST_F(MarketDataTest, TenFilesOnAnEmptyDatabaseAndNothingTheSecondTime)
{
    MarketDataChoices none{};
    // With nothing chosen no file is asked for, so the next call still finds the database empty
    // and answers 10.
    EXPECT_EQ(0, CreateMarketDataQuoteFiles(none));
    EXPECT_EQ(10, CreateMarketDataQuoteFiles(All()));
    Sync();
    BVector<CVadovuRurozeRec> records(1);
    CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, kMarketDataSecType);
    ASSERT_EQ(10, records.GetCount());

    struct Case
    {
        const char* ticker;
        const char* name;
        const char* field1;
        const char* field4;
    };
    const Case cases[] = {
        {"NYSE A/D", "NYSE Advance-Decline Data", "Advance", "Total"},
        {"NASD VOL", "NASDAQ Volume Data", "Up", ""},
        {"AMEX H/L", "AMEX High-Low Data", "Highs", ""},
        {"PUT/CALL", "OEX Put/Call Data", "Put Vol", "Call OI"},
    };
    for (const Case& c : cases)
    {
        const QFileReadHandle file(Ticker(c.ticker, kMarketDataSecType));
        EXPECT_EQ(c.name, file->spec.GetName().ToUTF8()) << c.ticker;
        // The count is four even where the fourth name is empty, as for NASD VOL. Names are
        // numbered from 0, so index 4 is the first beyond them.
        EXPECT_EQ(4, file->spec.namedFieldCount) << c.ticker;
        EXPECT_EQ(999, file->spec.decimalPlaces) << c.ticker;
        EXPECT_EQ(0, file->spec.columnBits) << c.ticker;
        EXPECT_EQ(c.field1, file->spec.GetFieldName(0).ToUTF8()) << c.ticker;
        EXPECT_EQ(c.field4, file->spec.GetFieldName(3).ToUTF8()) << c.ticker;
        EXPECT_EQ("", file->spec.GetFieldName(4).ToUTF8()) << c.ticker;
    }

    // An existing file keeps its settings.
    CQFileRec renamed = MakeMarketDataSpec(0);
    renamed.SetName(BCFString("Mine"));
    CQuotesDBProcessor::ChangeQuoteFile(MakeMarketDataSpec(0), renamed, mQueue);
    Wait();
    EXPECT_EQ(0, CreateMarketDataQuoteFiles(All()));
    // Lets the writer finish before the name is read, so that a create sent by mistake would show
    // as a lost "Mine".
    Sync();
    EXPECT_EQ("Mine", QFileReadHandle(MakeMarketDataSpec(0).ticker)->spec.GetName().ToUTF8());
}

TEST_F(MarketDataTest, SlashedTickersStayInTheirTypeFolderThroughEveryChange)
{
    CreateMarketDataQuoteFiles(All());
    Sync();
    EXPECT_EQ(10, ExpectOnlyInTypeFolder());
    for (int32_t i = 0; i < kMarketDataSeriesCount; ++i)
    {
        const CQFileRec spec = MakeMarketDataSpec(i);
        SCOPED_TRACE(spec.ticker.GetTicker().ToUTF8());
        CQuoteLineVector lines;
        lines.Insert(QuoteLine(0, 10));
        CQuotesDBProcessor::MergeQuoteLines(spec.ticker, lines, mQueue, 0);
        Wait();
        EXPECT_EQ(1, FileLines(spec.ticker).GetCount());

        CQFileRec moved = spec;
        // The new ticker has one more slash, so NYSE A/D becomes NYSE A/D/X. Taken as path
        // separators, the slashes would put the file in nested folders.
        moved.ticker.Set(MakeTickerSymbol(BCFString::FromUTF8(spec.ticker.GetTicker().ToUTF8() + "/X")),
                         kMarketDataSecType);
        CQuotesDBProcessor::ChangeQuoteFile(spec, moved, mQueue);
        Wait();
        // The line merged under the old ticker must have moved with the file.
        EXPECT_EQ(1, FileLines(moved.ticker).GetCount());
        // Each earlier pass deleted one file and the rename keeps the number, so 10 are left at i
        // = 0, 9 at i = 1 and 1 at i = 9.
        EXPECT_EQ(10 - i, ExpectOnlyInTypeFolder());

        CQuotesDBProcessor::DeleteQuoteFile(moved.ticker, mQueue);
        Wait();
        EXPECT_FALSE(fs::exists(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(moved.ticker, false)));
    }
    BVector<CVadovuRurozeRec> records(1);
    CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, kMarketDataSecType);
    // The deletes must empty the index as well as the folder.
    EXPECT_EQ(0, records.GetCount());
    EXPECT_EQ(0, ExpectOnlyInTypeFolder());
}

} // namespace
} // namespace vexil::test
