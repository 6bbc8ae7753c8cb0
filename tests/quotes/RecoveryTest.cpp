// Start-up after a session that did not quit cleanly: the session marker, the
// check of the VadovuRuroze against the quote files, and re-creating a ticker
// whose file is still there.

#include "quotes/QuotesDBRecovery.h"

#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class RecoveryTest : public QuoteDatabaseTest
{
protected:
    static CTickerID Ticker(const char* text) { return MakeTickerIDFromText(BCFString(text), 1); }
    static CVadovuRurozeDB& DB() { return CVadovuRurozeDB::GetVadovuRurozeDB(); }
    static fs::path PathOf(const char* text)
    {
        return QFileReadCache::GetQFileReadCache().GetQuoteFilePath(Ticker(text), true);
    }
};

TEST_F(RecoveryTest, TheMarkerTellsAnUncleanEnd)
{
    EXPECT_FALSE(BeginQuotesSession());
    EXPECT_TRUE(BeginQuotesSession());   // still there: the session before did not end
    EndQuotesSession();
    EXPECT_FALSE(BeginQuotesSession());
    EndQuotesSession();
}

TEST_F(RecoveryTest, StaleAndMissingRecordsAreRepairedFromTheFiles)
{
    WriteBytes(PathOf("OLD"), QuoteFileBytes("OLD", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}, {kJan5, 0}}));
    WriteBytes(PathOf("NEW"), QuoteFileBytes("NEW", 1, "", {{kJan3, kPrice12_5}}));
    // "OLD" listed as it was two lines ago; "NEW" created just before the crash,
    // never listed; "GONE" listed, its file deleted.
    CVadovuRurozeRec stale;
    stale.InitFromTickerID(Ticker("OLD"));
    stale.count = 1;
    stale.firstLine.date = stale.lastLine.date = kJan3;
    DB().AddOrReplaceRecord(stale);
    CVadovuRurozeRec gone;
    gone.InitFromTickerID(Ticker("GONE"));
    DB().AddOrReplaceRecord(gone);
    const std::vector<uint8_t> oldBytes = ReadBytes(PathOf("OLD"));

    const VadovuRurozeRepairs repairs = CheckVadovuRurozeAgainstFiles();
    EXPECT_EQ(repairs.updated, 1);
    EXPECT_EQ(repairs.adopted, 1);
    EXPECT_EQ(repairs.dropped, 1);
    const CVadovuRurozeRec old = DB().GetRecordCopy(Ticker("OLD"));
    EXPECT_EQ(old.count, 3);
    EXPECT_EQ(old.firstLine.date, kJan3);
    EXPECT_EQ(old.lastLine.date, kJan5);
    EXPECT_EQ(DB().GetRecordCopy(Ticker("NEW")).count, 1);
    EXPECT_FALSE(DB().ContainsTicker(Ticker("GONE")));
    EXPECT_EQ(ReadBytes(PathOf("OLD")), oldBytes);   // the files are only read

    // The repairs are on disk already: a fresh read of the index has them.
    Environment().RecreateContext();
    EXPECT_EQ(DB().GetRecordCopy(Ticker("OLD")).count, 3);
    EXPECT_EQ(CheckVadovuRurozeAgainstFiles().updated + CheckVadovuRurozeAgainstFiles().adopted, 0);
}

TEST_F(RecoveryTest, CreatingATickerWhoseFileExistsAdoptsIt)
{
    WriteBytes(PathOf("XYZ"), QuoteFileBytes("XYZ", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}}));
    const std::vector<uint8_t> bytes = ReadBytes(PathOf("XYZ"));
    CQFileRec spec;
    spec.ticker = Ticker("XYZ");
    const std::optional<CVadovuRurozeRec> adopted = QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec);
    ASSERT_TRUE(adopted.has_value());
    EXPECT_EQ(adopted->count, 2);
    EXPECT_EQ(adopted->lastLine.date, kJan4);
    EXPECT_EQ(ReadBytes(PathOf("XYZ")), bytes);
    EXPECT_FALSE(fs::exists(fs::path(PathOf("XYZ")) += "%old1"));

    // A file that does not read clean is still set aside for a new empty one.
    std::vector<uint8_t> damaged = QuoteFileBytes("BAD", 1, "", {{kJan3, kPrice12_5}});
    damaged[248] = 0;   // count 0 with a line after it
    WriteBytes(PathOf("BAD"), damaged);
    spec.ticker = Ticker("BAD");
    EXPECT_FALSE(QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec).has_value());
    EXPECT_EQ(ReadBytes(fs::path(PathOf("BAD")) += "%old1"), damaged);
}

} // namespace
} // namespace vexil::test
