// A record count that cannot be right (negative, or 0 with records after it) in
// the quote file and each side database: the read reports the file as damaged,
// naming its path, and nothing written afterwards touches the bytes on disk.

#include "foundation/BException.h"
#include "foundation/FileDamage.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/CTickerNotesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileAppendHandle.h"
#include "quotes/QFileReadCache.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// 0 and 0x80000000 with the records still after them, and -1.
const uint32_t kDamagedCounts[] = {0u, 0xFFFFFFFFu, 0x80000000u};

// Shares two helpers: one plants a bad count in a file on disk, the other checks the error that
// reading it must bring. The tests that plant counts copy the damaged bytes straight afterwards
// and compare them again at the end, so a stray write would show.
class DamagedCountTest : public QuoteDatabaseTest
{
protected:
    static void PatchCount(const fs::path& path, size_t offset, uint32_t count)
    {
        std::vector<uint8_t> bytes = ReadBytes(path);
        // ASSERT_GE returns from the function it stands in, which is why this helper must return
        // void. The check keeps the four writes below inside the buffer.
        ASSERT_GE(bytes.size(), offset + 4);
        // Stores the count high byte first: the shift runs 24, 16, 8, 0, so 0x80000000 becomes the
        // bytes 80 00 00 00 whatever the machine's own byte order.
        for (size_t i = 0; i < 4; ++i)
            bytes[offset + i] = uint8_t(count >> (24 - 8 * i));
        WriteBytes(path, bytes);
    }

    // The error the action throws must be the damage one and name the file's path.
    static void ExpectDamageNamingPath(const std::function<void()>& action, const fs::path& path)
    {
        try {
            action();
            // Reached only when the action threw nothing. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "no error for " << path;
        } catch (const BException& e) {
            EXPECT_EQ(e.GetCode(), kFileDamaged);
            EXPECT_NE(e.GetSubjectName().ToUTF8().find(path.string()), std::string::npos) << e.GetSubjectName().ToUTF8();
        }
    }
};

TEST_F(DamagedCountTest, QuoteFileRefusesToBeAppendedTo)
{
    const CTickerID ticker = MakeTickerIDFromText(BCFString("XYZ"), 1);
    CVadovuRurozeRec record;
    record.InitFromTickerID(ticker);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    const fs::path path = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true);
    for (const uint32_t count : kDamagedCounts) {
        SCOPED_TRACE(count);
        // A good file with two lines is written for each count, so damage from the round before
        // does not carry over, and a count of 0 is wrong because lines follow it.
        WriteBytes(path, QuoteFileBytes("XYZ", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}}));
        // Offset 245 puts the four bytes inside the 253-byte header, ahead of the first line.
        PatchCount(path, 245, count);
        const std::vector<uint8_t> damaged = ReadBytes(path);
        ExpectDamageNamingPath([&] { QFileReadCache::GetQFileReadCache().ReadQuoteFileCopy(ticker); }, path);
        // The constructor itself must throw, so that no handle exists on which a commit could be
        // called.
        ExpectDamageNamingPath([&] { QFileAppendHandle handle(ticker); }, path);
        EXPECT_EQ(ReadBytes(path), damaged);
    }
}

TEST_F(DamagedCountTest, AFileNamingAnotherTickerIsWrittenWhereItWasRead)
{
    // ABC's file says it is XYZ's; XYZ has a file of its own.
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    const CTickerID abc = MakeTickerIDFromText(BCFString("ABC"), 1);
    const CTickerID xyz = MakeTickerIDFromText(BCFString("XYZ"), 1);
    for (const CTickerID& ticker : {abc, xyz}) {
        CVadovuRurozeRec record;
        record.InitFromTickerID(ticker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }
    const fs::path abcPath = cache.GetQuoteFilePath(abc, true);
    const fs::path xyzPath = cache.GetQuoteFilePath(xyz, true);
    WriteBytes(abcPath, QuoteFileBytes("XYZ", 1, "", {{kJan3, kPrice12_5}}));
    WriteBytes(xyzPath, QuoteFileBytes("XYZ", 1, "", {{kJan3, kPrice13_25}, {kJan4, kPrice13_25}}));
    const std::vector<uint8_t> xyzBefore = ReadBytes(xyzPath);

    // The handle is opened for ABC although the header names XYZ. The commit has to go back to the
    // file that was read; going by the header would overwrite XYZ's own file.
    QFileAppendHandle handle(abc);
    CQuoteLineRec line;
    line.date = kJan5;
    line.close = BPrice::FromDouble(14);
    handle.GetFile().lines.InsertLine(line);
    handle.Commit();
    EXPECT_EQ(ReadBytes(xyzPath), xyzBefore);
    // That is 253 + 2 * 56 = 365 bytes, so the new line was added and the old one kept.
    EXPECT_EQ(ReadBytes(abcPath).size(), 253u + 2 * 56u);   // header, then the old line and the new
}

TEST_F(DamagedCountTest, NotesAndChangesRefuseToSave)
{
    // One row per database. The functions ask for the database on each call instead of keeping a
    // reference, because the context is recreated between filling and reading.
    struct Case
    {
        const char* what;
        fs::path (*file)();
        std::function<void()> fill;   // saves one record
        size_t countOffset;
        std::function<std::optional<BException>()> failure;
        std::function<bool()> save;   // changes the records and saves
    };
    const Case cases[] = {
        {"notes", &CTickerNotesDB::GetFilePath,
         [] { CTickerNotesDB::GetTickerNotesDB().SetNotes(MakeTickerIDFromText("IBM", 1), BCFString("Hi"), true, false); },
         13, [] { return CTickerNotesDB::GetTickerNotesDB().GetReadFailure(); },
         [] {
             // A further record gives the save something to write, so that a refusal cannot be
             // mistaken for an unchanged database.
             CTickerNotesDB::GetTickerNotesDB().SetNotes(MakeTickerIDFromText("AA", 1), BCFString("x"), false, false);
             return CTickerNotesDB::GetTickerNotesDB().WriteTickerNotesDB();
         }},
        {"changes", &CTickerChangesDB::GetFilePath,
         [] {
             CTickerChangesDB::GetTickerChangesDB().RecordTickerChange(MakeTickerIDFromText("P", 1),
                                                                       MakeTickerIDFromText("Q", 1));
         },
         16, [] { return CTickerChangesDB::GetTickerChangesDB().GetReadFailure(); },
         [] {
             CTickerChangesDB::GetTickerChangesDB().RecordTickerChange(MakeTickerIDFromText("R", 1),
                                                                       MakeTickerIDFromText("S", 1));
             return CTickerChangesDB::GetTickerChangesDB().WriteTickerChangesDB();
         }},
    };
    for (const Case& c : cases) {
        for (const uint32_t count : kDamagedCounts) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(count));
            // Each round starts with no file and a new context; otherwise the fill would meet the
            // damaged file of the round before.
            fs::remove(c.file());
            Environment().RecreateContext();
            c.fill();
            const fs::path path = c.file();
            // The second new context comes after the fill, so that the next access reads the
            // patched file and not records still in memory.
            Environment().RecreateContext();
            PatchCount(path, c.countOffset, count);
            const std::vector<uint8_t> damaged = ReadBytes(path);
            // These two databases keep the read error for callers to ask about, whereas the
            // holiday and mapping databases in the next test throw it on access.
            const std::optional<BException> failure = c.failure();
            ASSERT_TRUE(failure.has_value());
            // Throwing the stored error again lets the shared helper check its code and path.
            ExpectDamageNamingPath([&] { throw *failure; }, path);
            EXPECT_FALSE(c.save());
            EXPECT_EQ(ReadBytes(path), damaged);
        }
    }
}

TEST_F(DamagedCountTest, HolidaysAndMappingsReportTheFile)
{
    // Both files need a record in them, so that a count of 0 contradicts what follows it.
    CHolidaysDBRec calendar;
    calendar.name = BCFString("Exchange");
    calendar.holidays.Insert(CHoliday(BDate(kJan3), BCFString("Day")));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(calendar, false, nullptr, nullptr);
    CTickerMappingDBRec mappings;
    mappings.name = BCFString("Feed");
    mappings.mappings.Insert(CTickerMappingRec(BCFString("A1"), BCFString("AAA"), int16_t(1)));
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, false, nullptr, nullptr);
    const fs::path holidays = GetDataFolders().utils / kHolidaysFileName;
    const fs::path mappingsPath = GetDataFolders().utils / kMappingsFileName;
    const std::vector<uint8_t> goodHolidays = ReadBytes(holidays);
    const std::vector<uint8_t> goodMappings = ReadBytes(mappingsPath);
    for (const uint32_t count : kDamagedCounts) {
        SCOPED_TRACE(count);
        // Both files go back to their good bytes first, so each round carries one bad count per
        // file and nothing left over.
        WriteBytes(holidays, goodHolidays);
        WriteBytes(mappingsPath, goodMappings);
        PatchCount(holidays, 12, count);
        PatchCount(mappingsPath, 12, count);
        const std::vector<uint8_t> damagedHolidays = ReadBytes(holidays);
        const std::vector<uint8_t> damagedMappings = ReadBytes(mappingsPath);
        // The instances are dropped so that the next access must read from disk. The damaged bytes
        // were copied before this, so a write made while deleting would also show in the
        // comparison below.
        CHolidaysDB::DeleteHolidaysDB();
        CTickerMappingDB::DeleteTickerMappingDB();
        ExpectDamageNamingPath([] { CHolidaysDB::GetHolidaysDB(); }, holidays);
        ExpectDamageNamingPath([] { CTickerMappingDB::GetTickerMappingDB(); }, mappingsPath);
        EXPECT_EQ(ReadBytes(holidays), damagedHolidays);
        EXPECT_EQ(ReadBytes(mappingsPath), damagedMappings);
    }
}

} // namespace
} // namespace vexil::test
