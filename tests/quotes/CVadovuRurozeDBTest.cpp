/*
 * Exercises the index of all tickers against real files: its exact byte layout, sorting and
 * lookups, timed saving, and rebuilding from the quote files. The database is a singleton that
 * reads its file when first fetched, so a test that supplies its own bytes writes them before the
 * first DB() call. Disposing of the database makes the next DB() read the disk again, which is how
 * the tests tell what was saved from what was only in memory. The helpers build headers and
 * records byte by byte, so the expected bytes do not come from the writer under test.
 */
#include "quotes/CVadovuRurozeDB.h"

#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/FileDamage.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDBRecovery.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class CVadovuRurozeDBTest : public QuoteDatabaseTest
{
protected:
    // Fetched anew on each use and not kept, because several tests dispose of the database midway
    // and a held reference would dangle.
    CVadovuRurozeDB& DB() { return CVadovuRurozeDB::GetVadovuRurozeDB(); }
    fs::path File() { return Quotes() / "VadovuRuroze"; }

    static CVadovuRurozeRec Record(const char* ticker, int16_t secType, uint32_t lastDate, int32_t count)
    {
        CVadovuRurozeRec record;
        // This also sets the name to the ticker text, which the round trip and description tests
        // count on.
        record.InitFromTickerID(Ticker(ticker, secType));
        record.lastLine.date = lastDate;
        record.count = count;
        return record;
    }
};

// The file header: 'VXLa', 'VXLt', version, duplicates flag, count N, byte size.
std::vector<uint8_t> Header(uint32_t type, int32_t version, int32_t count, int32_t size)
{
    // The fields add up to 4 + 4 + 4 + 1 + 4 + 4 = 21 bytes, the offset at which the first record
    // starts. Count and size are passed separately so that tests can make them disagree.
    std::vector<uint8_t> bytes;
    PutBE(bytes, 0x56584C61, 4);   // creator 'VXLa'
    PutBE(bytes, type, 4);         // file type
    PutBE(bytes, uint32_t(version), 4);
    bytes.push_back(0);            // duplicates flag
    PutBE(bytes, uint32_t(count), 4);
    PutBE(bytes, uint32_t(size), 4);
    return bytes;
}

constexpr uint32_t kTypeVXLt = 0x56584C74;

// One 248-byte record of a stock "Acme Widget" with two lines (ABC unless told);
// pad fills the two padding places (writers put zeros there, readers skip them).
void PutAbcRecord(std::vector<uint8_t>& bytes, uint8_t pad, const char* ticker = "ABC", int32_t count = 2)
{
    PutPString(bytes, ticker, 18);         // 0: ticker
    PutBE(bytes, 1, 2);                    // 18: security type 1
    PutPString(bytes, "Acme Widget", 50);  // 20: name
    bytes.insert(bytes.end(), 2, pad);     // 70: padding
    PutLine(bytes, {kJan4, kPrice12_5}, 7);   // 72: last line, second word 7
    // Each line takes 56 bytes, so the three start at 72, 128 and 184 and end at 240. With two
    // lines in the history, the previous line is also the first, hence the same values twice.
    PutLine(bytes, {kJan3, kPrice13_25});     // 128: previous line
    PutLine(bytes, {kJan3, kPrice13_25});     // 184: first line
    PutBE(bytes, uint32_t(count), 4);      // 240: line count
    bytes.insert(bytes.end(), 4, pad);     // 244: padding
}

TEST_F(CVadovuRurozeDBTest, FirstStartWritesAnEmpty21ByteFile)
{
    // The query is there for its side effect: the first fetch finds no file and writes an empty
    // one.
    EXPECT_EQ(DB().CountBySecType(0), 0);
    const std::vector<uint8_t> expected = {
        'V', 'X', 'L', 'a',   // creator
        'V', 'X', 'L', 't',   // file type
        0, 0, 0, 1,           // version 1
        0,                    // duplicates flag
        0, 0, 0, 0,           // count 0
        0, 0, 0, 0,           // byte size 0
    };
    EXPECT_EQ(ReadBytes(File()), expected);
}

TEST_F(CVadovuRurozeDBTest, ReadsAHandMadeRecordAndWritesItBack)
{
    std::vector<uint8_t> stored = Header(kTypeVXLt, 1, 1, 248);
    PutAbcRecord(stored, 0xEE);
    stored.insert(stored.end(), {1, 2, 3, 4, 5});   // left from a longer list
    WriteBytes(File(), stored);

    // The record is found although five bytes follow it, since the header's count and size both
    // say where the list ends.
    const CVadovuRurozeRec record = DB().GetRecordCopy(Ticker("ABC", 1));
    EXPECT_EQ(DB().CountBySecType(0), 1);
    EXPECT_TRUE(record.GetName().IsEqual(BCFString("Acme Widget"), true));
    EXPECT_EQ(record.lastLine.date, kJan4);
    EXPECT_EQ(record.lastLine.secondWord, 7);
    EXPECT_EQ(record.lastLine.close, BPrice::FromDouble(12.5));
    EXPECT_EQ(record.previousLine.date, kJan3);
    EXPECT_EQ(record.firstLine.close, BPrice::FromDouble(13.25));
    EXPECT_EQ(record.count, 2);

    DB().WriteVadovuRurozeDB();
    // Writing back must cut the file to 21 + 248 = 269 bytes, dropping the five left over, and
    // replace the 0xEE padding with zeros. Everything else has to survive unchanged, including the
    // second word 7.
    std::vector<uint8_t> expected = Header(kTypeVXLt, 1, 1, 248);
    PutAbcRecord(expected, 0);
    EXPECT_EQ(ReadBytes(File()), expected);
}

TEST_F(CVadovuRurozeDBTest, RecordsOutOfOrderAreSortedAndTheLaterDuplicateWins)
{
    std::vector<uint8_t> stored = Header(kTypeVXLt, 1, 3, 3 * 248);
    PutAbcRecord(stored, 0, "ABC", 2);
    PutAbcRecord(stored, 0, "ABB", 5);
    PutAbcRecord(stored, 0, "ABC", 9);
    WriteBytes(File(), stored);
    BVector<CVadovuRurozeRec> all;
    DB().GetRecordsBySecType(all, 0);
    // Three records shrink to two. ABB moves to the front, and the ABC read last, with count 9,
    // replaces the one with count 2.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.items[0].tickerID, Ticker("ABB", 1));
    EXPECT_EQ(all.items[0].count, 5);
    EXPECT_EQ(all.items[1].count, 9);
}

TEST_F(CVadovuRurozeDBTest, RecordsRoundTrip)
{
    CVadovuRurozeRec index = Record("$XYZ", 3, kJan5, 3);
    index.firstLine.date = kJan3;
    // A negative price checks that the sign survives the stored form.
    index.previousLine.close = BPrice::FromDouble(-0.5);
    DB().AddOrReplaceRecord(index);
    DB().AddOrReplaceRecord(Record("ABC", 1, kJan4, 1));
    // No write is asked for and the timer does not run, so the records must reach the disk with
    // this call. The next DB() reads them into a new object.
    CVadovuRurozeDB::DeleteVadovuRurozeDB();

    const CVadovuRurozeRec back = DB().GetRecordCopy(Ticker("$XYZ", 3));
    EXPECT_EQ(DB().CountBySecType(0), 2);
    EXPECT_EQ(back.lastLine.date, kJan5);
    EXPECT_EQ(back.firstLine.date, kJan3);
    EXPECT_EQ(back.previousLine.close, BPrice::FromDouble(-0.5));
    EXPECT_EQ(back.count, 3);
    EXPECT_TRUE(back.GetName().IsEqual(BCFString("$XYZ"), true));
}

// A damaged index, or anything at its place that does not read as one, is set
// aside byte for byte and rebuilt from the quote files; an index of a newer
// version, and a place that cannot be read, are refused and left as they are.
TEST_F(CVadovuRurozeDBTest, DamagedFilesAreSetAsideAndRebuiltNewerOnesAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t code;   // 0: damaged, set aside and rebuilt
    };
    // Count and size agree on two records, but just one follows the header.
    std::vector<uint8_t> truncated = Header(kTypeVXLt, 1, 2, 2 * 248);
    PutAbcRecord(truncated, 0);
    // Size and file length agree on two records, yet a count of 0 is not accepted as a
    // half-written field the way a count of 1 is in the test of disagreeing fields.
    std::vector<uint8_t> countZero = Header(kTypeVXLt, 1, 0, 2 * 248);
    PutAbcRecord(countZero, 0);
    PutAbcRecord(countZero, 0, "XYZ");
    // The count says three, the size says one and the file holds two, so neither field can be
    // confirmed by the length.
    std::vector<uint8_t> fitsNeither = Header(kTypeVXLt, 1, 3, 1 * 248);
    PutAbcRecord(fitsNeither, 0);
    PutAbcRecord(fitsNeither, 0, "XYZ");
    // 765 is 21 + 3 * 248, the length of an index with three records, so the length alone does not
    // give the garbage away.
    std::vector<uint8_t> garbage(765);
    // A fixed seed gives the same bytes on each run.
    std::mt19937 random(96);
    for (uint8_t& byte : garbage)
        byte = uint8_t(random());
    // Version 802 is one past the last accepted, 801. The count 0x00800000 times 248 is exactly
    // 0x7C000000, so those two fields agree with each other and still fit an int32; only the
    // absent records show that they are wrong.
    const Case cases[] = {
        {"another file type", Header(0x56584C71, 1, 0, 0), 0},
        {"zeros of an index's length", std::vector<uint8_t>(21 + 2 * 248, 0), 0},
        {"random bytes", garbage, 0},
        {"a newer version", Header(kTypeVXLt, 802, 0, 0), 900002},
        {"a count no file can hold", Header(kTypeVXLt, 1, 0x00800000, 0x7C000000), 0},
        {"a byte size other than N x 248", Header(kTypeVXLt, 1, 1, 247), 0},
        {"a count and a size fitting neither the records nor the file", fitsNeither, 0},
        {"a count of 0 over records", countZero, 0},
        {"fewer records than counted", truncated, 0},
        {"a cut header", {'V', 'X', 'L', 'a', 'V', 'X'}, 0},
    };
    const std::vector<uint8_t> quoteFile = QuoteFileBytes("ABC", 1, "Acme Widget", {{kJan3, kPrice13_25}, {kJan4, kPrice12_5}});
    // These two quote files are what a rebuild finds, so a rebuilt index holds ABC with two lines
    // and QRS with one.
    WriteBytes(Quotes() / "Stocks" / "A" / "ABC", quoteFile);
    WriteBytes(Quotes() / "Stocks" / "Q" / "QRS", QuoteFileBytes("QRS", 1, "", {{kJan3, kPrice13_25}}));
    const fs::path aside = Quotes() / "VadovuRuroze (damaged)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(File(), c.bytes);
        if (c.code != 0) {
            try {
                DB();
                ADD_FAILURE() << "read";
            } catch (const BException& e) {
                EXPECT_EQ(e.GetCode(), c.code);
            }
            // The bytes are compared after disposal, because a refused index must not be
            // overwritten by a save on the way out either.
            DisposeQuotesDatabase();
            EXPECT_EQ(ReadBytes(File()), c.bytes);
            EXPECT_FALSE(fs::exists(aside));
            continue;
        }
        ASSERT_NO_THROW(DB());
        EXPECT_EQ(DB().CountBySecType(0), 2);
        EXPECT_EQ(DB().GetRecordCopy(Ticker("ABC", 1)).count, 2);
        EXPECT_EQ(DB().GetRecordCopy(Ticker("QRS", 1)).count, 1);
        EXPECT_EQ(DB().TakeSetAsideIndex(), aside);
        // The path is handed out once; asking again gives nothing, so one set-aside file is
        // reported a single time.
        EXPECT_EQ(DB().TakeSetAsideIndex(), std::nullopt);
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        DisposeQuotesDatabase();
        // The rebuilt index is the one read at the next start.
        EXPECT_EQ(DB().CountBySecType(0), 2);
        EXPECT_EQ(DB().TakeSetAsideIndex(), std::nullopt);
        DisposeQuotesDatabase();
        // With the name free again, the next case is set aside under the plain name and not under
        // a numbered one.
        fs::remove(aside);
    }
    // A second damaged index does not take the place of the first one set aside.
    WriteBytes(aside, {1});
    WriteBytes(File(), truncated);
    // The name without a number is taken, so the next free one is used and the earlier file keeps
    // its single byte.
    EXPECT_EQ(DB().TakeSetAsideIndex(), Quotes() / "VadovuRuroze (damaged 2)");
    EXPECT_EQ(ReadBytes(aside), std::vector<uint8_t>{1});
    DisposeQuotesDatabase();
    // Up to 800 versions ahead is still read.
    WriteBytes(File(), Header(kTypeVXLt, 801, 0, 0));
    // The accepted limit is 1 + 800 = 801.
    EXPECT_EQ(DB().CountBySecType(0), 0);
    DisposeQuotesDatabase();

    // A place that cannot be read as a file at all is no damage of the index.
    fs::remove(File());
    // A folder in the index's place makes the read fail for a reason other than its content.
    fs::create_directory(File());
    try {
        DB();
        ADD_FAILURE() << "read";
    } catch (const BException& e) {
        // The error must not count as damage, since damage would lead to setting the folder aside
        // and rebuilding.
        EXPECT_FALSE(IsDamageError(e)) << e.GetCode();
    }
    DisposeQuotesDatabase();
    EXPECT_TRUE(fs::is_directory(File()));
    // The first two names are in use by now, so 3 is the one a wrong set-aside would have taken.
    EXPECT_FALSE(fs::exists(Quotes() / "VadovuRuroze (damaged 3)"));
}

TEST_F(CVadovuRurozeDBTest, CountFieldsThatDisagreeReadAsTheRecordsSayAndTheCheckWritesThemAnew)
{
    // In each case the file holds two whole records and at least one header field agrees with
    // that, which is enough to read both.
    struct Case
    {
        const char* what;
        int32_t count;
        int32_t size;
    };
    const Case cases[] = {
        {"count written, size not", 2, 248},
        {"size written, count not", 1, 2 * 248},
        {"the first records, size not written", 2, 0},
    };
    // Both tickers' quote files match their records, so the check changes no record.
    for (const char* ticker : {"ABB", "ABC"})
        WriteBytes(Quotes() / "Stocks/A" / ticker,
                   QuoteFileBytes(ticker, 1, "", {{kJan3, kPrice13_25}, {kJan4, kPrice12_5}}));
    std::vector<uint8_t> expected = Header(kTypeVXLt, 1, 2, 2 * 248);
    PutAbcRecord(expected, 0, "ABB");
    PutAbcRecord(expected, 0, "ABC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> stored = Header(kTypeVXLt, 1, c.count, c.size);
        // Skips the 21 header bytes of expected, so that each case differs from it in the two
        // count fields alone.
        stored.insert(stored.end(), expected.begin() + 21, expected.end());
        WriteBytes(File(), stored);
        EXPECT_EQ(DB().CountBySecType(0), 2);
        // Loading works out the true count but leaves the fields on disk as they are; only the
        // check below corrects them.
        EXPECT_EQ(ReadBytes(File()), stored);

        const VadovuRurozeRepairs repairs = CheckVadovuRurozeAgainstFiles();
        // The repair counters cover records, and none changed. The file is rewritten all the same,
        // as the next comparison shows.
        EXPECT_EQ(repairs.updated + repairs.adopted + repairs.dropped, 0);
        EXPECT_EQ(ReadBytes(File()), expected);
        // The next case puts a new file in place, which is read only if this object is gone.
        DisposeQuotesDatabase();
    }
}

TEST_F(CVadovuRurozeDBTest, AddingAPresentIdentityReplacesIt)
{
    EXPECT_TRUE(DB().AddOrReplaceRecord(Record("ABC", 1, kJan3, 1)));
    const int64_t stamp = DB().GetChangeStamp();
    // The text is upper-cased, so abc is the identity already present: the call returns false for
    // a replacement, where true means a new entry. The change stamp must still move, or the new
    // content would not be saved.
    EXPECT_FALSE(DB().AddOrReplaceRecord(Record("abc", 1, kJan4, 2)));
    EXPECT_GT(DB().GetChangeStamp(), stamp);
    EXPECT_EQ(DB().CountBySecType(0), 1);
    EXPECT_EQ(DB().GetRecordCopy(Ticker("ABC", 1)).count, 2);

    EXPECT_TRUE(DB().RemoveTicker(Ticker("ABC", 1)));
    EXPECT_FALSE(DB().RemoveTicker(Ticker("ABC", 1)));
    // Looking up an absent ticker gives a record with an empty identity and does not throw.
    EXPECT_TRUE(DB().GetRecordCopy(Ticker("ABC", 1)).tickerID.IsEmpty());
}

TEST_F(CVadovuRurozeDBTest, LooksUpByTypeAndText)
{
    DB().AddOrReplaceRecord(Record("ABC", 3, kJan3, 1));
    DB().AddOrReplaceRecord(Record("ABC", 1, kJan3, 1));
    DB().AddOrReplaceRecord(Record("XYZ", 3, kJan3, 1));
    // The type in the argument does not decide: ABC is present as type 3 too, yet the lowest type
    // listed under that text is returned. For XYZ, asked as type 1, the answer is 3, and 0 means
    // that the text is not listed.
    EXPECT_EQ(DB().FindSecTypeOfTicker(Ticker("ABC", 3)), 1);
    EXPECT_EQ(DB().FindSecTypeOfTicker(Ticker("XYZ", 1)), 3);
    EXPECT_EQ(DB().FindSecTypeOfTicker(Ticker("QQQ", 1)), 0);
    EXPECT_EQ(DB().CountBySecType(3), 2);
    // Type 0 stands for all types here, and likewise in GetRecordsBySecType.
    EXPECT_EQ(DB().CountBySecType(0), 3);

    BVector<CVadovuRurozeRec> indexes;
    DB().GetRecordsBySecType(indexes, 3);
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes.items[0].tickerID, Ticker("ABC", 3));
    EXPECT_EQ(indexes.items[1].tickerID, Ticker("XYZ", 3));
}

TEST_F(CVadovuRurozeDBTest, PresenceChecksNameTheTicker)
{
    DB().AddOrReplaceRecord(Record("ABC", 1, kJan3, 1));
    try {
        // If the check returns without throwing, ADD_FAILURE runs; otherwise a missing exception
        // would pass unnoticed.
        DB().CheckTickerExists(Ticker("XYZ", 1));
        ADD_FAILURE();
    } catch (const BException& e) {
        EXPECT_EQ(e.GetCode(), 2000101);
        EXPECT_TRUE(e.GetSubjectName().IsEqual(BCFString("XYZ (Stock) is not in the VadovuRuroze"), true));
    }
    try {
        DB().CheckTickerNotExists(Ticker("ABC", 1));
        ADD_FAILURE();
    } catch (const BException& e) {
        EXPECT_EQ(e.GetCode(), 2000100);
        EXPECT_TRUE(e.GetSubjectName().IsEqual(BCFString("ABC (Stock) already exists in the VadovuRuroze"), true));
    }
}

TEST_F(CVadovuRurozeDBTest, DescriptionsAppendNameDatesAndCount)
{
    DB().AddOrReplaceRecord(Record("ONE", 1, kJan3, 1));
    DB().AddOrReplaceRecord(Record("NONE", 1, 0, 0));
    struct Case
    {
        const char* ticker;
        bool withName, withDates, withCount;
        const char* expected;
    };
    // Two spaces set off each added part. NONE asks for dates too, but its last date is 0, so no
    // dates appear. A ticker that is not listed gets its plain description whatever is asked for.
    const Case cases[] = {
        {"ONE", false, false, true, "ONE (Stock)  1 record"},
        {"ONE", true, false, false, "ONE (Stock)  ONE"},
        {"NONE", false, true, true, "NONE (Stock)  0 records"},
        {"ABSENT", true, true, true, "ABSENT (Stock)"},
    };
    for (const Case& c : cases) {
        const BCFString text = DB().GetTickerDescription(Ticker(c.ticker, 1), c.withName, c.withDates, c.withCount);
        EXPECT_TRUE(text.IsEqual(BCFString(c.expected), true)) << c.expected;
    }
}

TEST_F(CVadovuRurozeDBTest, LatestDateSkipsTheFutureOnlyWhenAsked)
{
    const uint32_t tomorrow = kFixtureToday + 86400;
    DB().AddOrReplaceRecord(Record("AAA", 1, kJan3, 1));
    DB().AddOrReplaceRecord(Record("BBB", 1, tomorrow, 1));
    DB().AddOrReplaceRecord(Record("CCC", 1, tomorrow + 86400, 1));
    // The cut-off lies after tomorrow, not after today, so BBB still counts and only CCC is passed
    // over.
    EXPECT_EQ(DB().GetLatestQuoteDate(250, true).GetSeconds(), tomorrow);
    EXPECT_EQ(DB().GetLatestQuoteDate(250, false).GetSeconds(), tomorrow + 86400);
    // The first argument limits how many records are looked at, in sorted order. With 1 only AAA
    // is seen, and with 0 none, which gives date 0.
    EXPECT_EQ(DB().GetLatestQuoteDate(1, false).GetSeconds(), kJan3);
    EXPECT_EQ(DB().GetLatestQuoteDate(0, false).GetSeconds(), 0u);
}

TEST_F(CVadovuRurozeDBTest, TimerWritesChangesOnceAndRetriesAFailedWrite)
{
    // The clock stands still: a change in the microsecond of the load still counts.
    DB();
    const int64_t loaded = DB().GetSavedStamp();
    mLoop.Advance(10.0);
    EXPECT_EQ(DB().GetSavedStamp(), loaded);   // nothing changed, nothing written

    DB().AddOrReplaceRecord(Record("ABC", 1, kJan3, 1));
    DB().AddOrReplaceRecord(Record("XYZ", 1, kJan3, 1));
    mLoop.Advance(5.0);
    const int64_t saved = DB().GetSavedStamp();
    // Both additions are covered by one save. The stamp must rise even though the clock has not
    // moved, because equal stamps would read as nothing to write.
    EXPECT_GT(saved, loaded);
    mLoop.Advance(10.0);
    EXPECT_EQ(DB().GetSavedStamp(), saved);
    EXPECT_EQ(ReadBytes(File()).size(), 21u + 2 * 248);

    // A folder in the file's place makes the write fail until it is gone.
    fs::remove(File());
    // The entry inside keeps the folder from being empty, so a plain remove cannot clear it out of
    // the way.
    fs::create_directories(File() / "blocker");
    DB().RemoveTicker(Ticker("XYZ", 1));
    mLoop.Advance(5.0);
    // A failed write must not advance the saved stamp, since that is what keeps the removal
    // pending for the next timer run.
    EXPECT_EQ(DB().GetSavedStamp(), saved);
    fs::remove_all(File());
    mLoop.Advance(5.0);
    EXPECT_GT(DB().GetSavedStamp(), saved);
    // One record is left, so the retry wrote the state after XYZ was removed.
    EXPECT_EQ(ReadBytes(File()).size(), 21u + 248);
}

TEST_F(CVadovuRurozeDBTest, RebuildListsEveryQuoteFileAtItsOwnPlace)
{
    WriteBytes(Quotes() / "Stocks/A/ABC",
               QuoteFileBytes("ABC", 1, "Acme", {{kJan3, kPrice13_25}, {kJan4, 0}, {kJan5, kPrice12_5}}));
    WriteBytes(Quotes() / "Indexes/$/$XYZ", QuoteFileBytes("$XYZ", 3, "", {{kJan4, kPrice12_5}}));
    WriteBytes(Quotes() / "Stocks/E/EMPTY", QuoteFileBytes("EMPTY", 1, "", {}));
    // A copy in the wrong type folder, and a file that cannot be read.
    WriteBytes(Quotes() / "Funds/A/ABC", QuoteFileBytes("ABC", 1, "", {{kJan3, 0}}));
    std::vector<uint8_t> damaged = QuoteFileBytes("BAD", 1, "", {{kJan3, 0}});
    // Lines start at byte 253 and take 56 each, so the whole file has 309 bytes. Cutting it at 260
    // leaves 7 bytes of its only line.
    damaged.resize(260);
    WriteBytes(Quotes() / "Stocks/B/BAD", damaged);
    // No quote file backs this record, so the rebuild has to drop it.
    DB().AddOrReplaceRecord(Record("GONE", 1, kJan3, 1));

    DB().Rebuild();

    // The three are ABC, $XYZ and EMPTY. The copy under Funds adds nothing and does not replace
    // the real ABC, whose count of 3 is checked below.
    EXPECT_EQ(DB().CountBySecType(0), 3);
    EXPECT_FALSE(DB().ContainsTicker(Ticker("GONE", 1)));
    EXPECT_FALSE(DB().ContainsTicker(Ticker("BAD", 1)));
    const CVadovuRurozeRec abc = DB().GetRecordCopy(Ticker("ABC", 1));
    EXPECT_TRUE(abc.GetName().IsEqual(BCFString("Acme"), true));
    EXPECT_EQ(abc.count, 3);
    EXPECT_EQ(abc.firstLine.date, kJan3);
    EXPECT_EQ(abc.firstLine.close, BPrice::FromDouble(13.25));
    EXPECT_EQ(abc.previousLine.date, kJan4);
    EXPECT_EQ(abc.lastLine.date, kJan5);
    const CVadovuRurozeRec xyz = DB().GetRecordCopy(Ticker("$XYZ", 3));
    EXPECT_EQ(xyz.count, 1);
    EXPECT_EQ(xyz.firstLine.date, kJan4);
    EXPECT_EQ(xyz.lastLine.date, kJan4);
    // With one line, first and last are the same and there is no previous line, so its date stays
    // 0.
    EXPECT_EQ(xyz.previousLine.date, 0u);
    // A quote file without lines is still listed, with zero dates.
    EXPECT_EQ(DB().GetRecordCopy(Ticker("EMPTY", 1)).lastLine.date, 0u);
    EXPECT_EQ(ReadBytes(File()).size(), 21u + 3 * 248);
}

TEST_F(CVadovuRurozeDBTest, RebuildOfLinesOutOfOrderReadsTheWholeFile)
{
    WriteBytes(Quotes() / "Stocks/A/ABC", QuoteFileBytes("ABC", 1, "", {{kJan5, 0}, {kJan3, 0}, {kJan4, 0}}));
    DB().Rebuild();
    // The stored order is 5, 3, 4 January. Taking the first and last lines by position would give
    // the 5th and the 4th, so the dates must be sorted before the three lines are picked.
    const CVadovuRurozeRec abc = DB().GetRecordCopy(Ticker("ABC", 1));
    EXPECT_EQ(abc.firstLine.date, kJan3);
    EXPECT_EQ(abc.previousLine.date, kJan4);
    EXPECT_EQ(abc.lastLine.date, kJan5);
}

TEST_F(CVadovuRurozeDBTest, TickersStayListedWhileARebuildScans)
{
    for (const char* name : {"AAA", "ABC", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG"})
        WriteBytes(Quotes() / "Stocks" / std::string(1, name[0]) / name, QuoteFileBytes(name, 1, "", {{kJan3, 0}}));
    // ABC has to be listed before the threads start, or the early lookups would count as misses.
    DB().Rebuild();
    // The database and the read cache have both been fetched by now, so neither is created while
    // two threads are running.
    QFileReadCache::GetQFileReadCache();
    std::atomic<bool> done = false;
    std::thread rebuilder([this, &done] {
        for (int i = 0; i < 10; ++i)
            DB().Rebuild();
        done = true;
    });
    // Misses are summed and checked once after the join. A rebuild that emptied the list before
    // scanning would show up here as a count above 0.
    int32_t misses = 0;
    while (!done)
        misses += DB().ContainsTicker(Ticker("ABC", 1)) ? 0 : 1;
    rebuilder.join();
    EXPECT_EQ(misses, 0);
}

TEST_F(CVadovuRurozeDBTest, AFailedRebuildWriteIsShownAndKeepsTheScan)
{
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    WriteBytes(Quotes() / "Stocks/A/ABC", QuoteFileBytes("ABC", 1, "", {{kJan3, 0}}));
    // Loads the index while its place is still usable, so that the folder put there next affects
    // the write and not the read.
    DB();
    fs::remove(File());
    fs::create_directories(File() / "blocker");
    DB().Rebuild();
    // The seam points at a local object, so it is reset before that object goes out of scope.
    SetAlertSeam(nullptr);
    EXPECT_EQ(alerts.GetAlerts().size(), 1u);
    EXPECT_TRUE(DB().ContainsTicker(Ticker("ABC", 1)));
    // The scan stays in memory and the change stamp stays ahead of the saved one, which marks the
    // rebuilt list as still to be written.
    EXPECT_GT(DB().GetChangeStamp(), DB().GetSavedStamp());
    fs::remove_all(File());
}

} // namespace
} // namespace vexil::test
