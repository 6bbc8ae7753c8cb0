/*
 * Tests the log of ticker renames, which answers what an old ticker is called now. Renames are
 * recorded through the database, read back as short text lines, and compared with hand-made file
 * bytes in both directions. The log keeps one record per old identity, a ticker together with its
 * type, and points it at the latest name. A file that cannot be read must stay as it is on disk.
 */
#include "quotes/CTickerChangesDB.h"

#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class TickerChangesTest : public QuoteDatabaseTest
{
protected:
    // Looked up on each call instead of kept, because the tests delete or recreate the database
    // midway.
    CTickerChangesDB& DB() { return CTickerChangesDB::GetTickerChangesDB(); }
    fs::path File() { return Quotes() / "TickerChangesDB"; }

    // "old>new" per record, in log order.
    std::vector<std::string> Log()
    {
        BVector<QuotesDBTickerChangeRec> all;
        DB().GetChangesSince(BDate(0), all);
        std::vector<std::string> lines;
        for (const QuotesDBTickerChangeRec& r : all)
            lines.push_back(std::string(r.oldTicker.GetTickerView()) + ">" + std::string(r.newTicker.GetTickerView()));
        return lines;
    }
};

TEST_F(TickerChangesTest, RenamesChainToTheLatestIdentity)
{
    // A later rename carries earlier ones along: P>Q then Q>R turns the first into P>R. Renaming
    // back leaves only Q>P, since P would otherwise point at itself. A second rename of P replaces
    // its first.
    struct Row
    {
        std::vector<std::pair<const char*, const char*>> renames;
        std::vector<std::string> log;
    } rows[] = {
        {{{"P", "Q"}, {"Q", "R"}}, {"P>R", "Q>R"}},
        {{{"P", "Q"}, {"Q", "P"}}, {"Q>P"}},
        {{{"P", "Q"}, {"P", "S"}}, {"P>S"}},
    };
    for (const Row& row : rows) {
        // Both the object in memory and its file must go, or the next row would start with this
        // row's records.
        CTickerChangesDB::DeleteTickerChangesDB();
        fs::remove(File());
        for (const auto& [from, to] : row.renames)
            DB().RecordTickerChange(Ticker(from, 1), Ticker(to, 1));
        EXPECT_EQ(Log(), row.log);
    }
    // Uses what the last row left behind, P>S.
    EXPECT_EQ(DB().GetNewTicker(Ticker("P", 1)), Ticker("S", 1));
    EXPECT_TRUE(DB().GetNewTicker(Ticker("P", 2)).IsEmpty());   // another type is another identity
}

TEST_F(TickerChangesTest, WritesTheHandMadeFileAndReadsOneRecordPerOldIdentity)
{
    DB().RecordTickerChange(Ticker("P", 1), Ticker("Q", 1));
    // Times are big-endian seconds counted from the start of 1904: 0xE2194E10 is 3793309200. The
    // file has 20 bytes before its records and 44 for each record, 64 here.
    std::vector<uint8_t> expected = {
        'V', 'X', 'L', 'a', 'V', 'X', 'L', 'x', 0, 0, 0, 1,   // header, version 1
        0xE2, 0x19, 0x4E, 0x10,                               // last change: 2024-03-15 01:00
        0, 0, 0, 1,                                           // one record
        0xE2, 0x19, 0x4E, 0x10,                               // when
    };
    PutPString(expected, "P", 18);   // old ticker
    PutBE(expected, 1, 2);           // old type
    PutPString(expected, "Q", 18);   // new ticker
    PutBE(expected, 1, 2);           // new type
    EXPECT_EQ(ReadBytes(File()), expected);

    // Three records, two of one old identity (the later wins), out of order.
    std::vector<uint8_t> stored = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'x', 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 3};
    for (const auto& [from, to] : {std::pair{"Z", "A"}, std::pair{"B", "C"}, std::pair{"Z", "D"}}) {
        PutBE(stored, 5, 4);
        PutPString(stored, from, 18);
        PutBE(stored, 1, 2);
        PutPString(stored, to, 18);
        PutBE(stored, 1, 2);
    }
    WriteBytes(File(), stored);
    // The file was written behind the database's back, so the context is recreated to make it read
    // the file again.
    Environment().RecreateContext();
    EXPECT_EQ(Log(), (std::vector<std::string>{"B>C", "Z>D"}));
    // The 9 comes from the file header; the records themselves all carry time 5.
    EXPECT_EQ(DB().GetLastChange().GetSeconds(), 9u);
}

TEST_F(TickerChangesTest, AShortFileIsNeverWrittenOver)
{
    // The data breaks off two bytes into the four-byte record count.
    const std::vector<uint8_t> damaged = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'x', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    WriteBytes(File(), damaged);
    EXPECT_TRUE(Log().empty());
    // The change is recorded after the failed read, and the bytes on disk must not follow it, as
    // saving would replace records that were never loaded.
    DB().RecordTickerChange(Ticker("P", 1), Ticker("Q", 1));
    EXPECT_EQ(ReadBytes(File()), damaged);
    EXPECT_TRUE(DB().GetReadFailure().has_value());
}

} // namespace
} // namespace vexil::test
