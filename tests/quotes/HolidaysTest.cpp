/*
 * Tests the holiday calendars from the rules of a single holiday up to the file on disk: refused
 * changes and their codes, replacing, the exact bytes written, damaged files, failed writes,
 * change messages and the reading of holiday text. Tests change the shared database through DB(),
 * then check memory by asking it and the disk by reading File(). After RecreateContext the next
 * DB() call loads the file again. Comparing inodes tells whether the file was written, because a
 * save leaves a new one in its place.
 */
#include "quotes/CHolidaysDB.h"

#include "foundation/BListener.h"
#include "quotes/HolidayText.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/quotes/SideDatabaseTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// The values count seconds from 1904-01-01: 43,830 days of 86,400 seconds make 3,786,912,000.
constexpr uint32_t kJan1 = 3786912000u;    // 2024-01-01, a Monday
constexpr uint32_t kJan2 = kJan1 + 86400;  // Tuesday
constexpr uint32_t kJul4 = 3802896000u;    // 2024-07-04

class HolidaysTest : public QuoteDatabaseTest
{
protected:
    // Looked up on each call and not kept, because after RecreateContext the lookup loads the file
    // anew, and it throws when the file can't be read.
    CHolidaysDB& DB() { return CHolidaysDB::GetHolidaysDB(); }
    fs::path File() { return GetDataFolders().utils / "Holidays"; }

    // The calendar "NYSE" with New Year and Independence Day, saved.
    void MakeNyse()
    {
        CHolidaysDBRec nyse;
        nyse.name = BCFString("NYSE");
        nyse.holidays.Insert(CHoliday(BDate(kJan1), "New Year"));
        nyse.holidays.Insert(CHoliday(BDate(kJul4), "Independence"));
        DB().AddHolidayFile(nyse, true, nullptr, nullptr);
    }

    // Needs the NYSE calendar to exist, since the list is dereferenced at once. The list is a
    // temporary that lives until the name has been returned.
    BCFString NameOn(uint32_t date) { return GetHolidayName(*DB().GetHolidays("NYSE"), BDate(date)); }
};

// Needs no database, so it is a plain test without the fixture.
TEST(CHolidayTest, ValidationAndNameFixing)
{
    const BCFString name63(std::u16string(63, u'h'));
    const BCFString name64(std::u16string(64, u'h'));
    // A code of 0 means that nothing was thrown. The longest name accepted has 63 characters, and
    // 64 is the first length refused.
    struct Row
    {
        uint32_t date;
        BCFString name;
        int32_t code;
    } rows[] = {
        {kJan1, "New Year", 0},
        {kJan1, name63, 0},
        {kJan1, name64, kHolidayNameTooLong},
        {kJan1, "", kHolidayNameEmpty},
        {0, "New Year", kHolidayDateMissing},
        {0, "", kHolidayNameEmpty},   // the name is checked first
    };
    for (const Row& row : rows) {
        // The fields are set one by one because the constructor cuts a long name to 63 characters,
        // which would turn the 64-character row into a valid holiday.
        CHoliday holiday;
        holiday.date = BDate(row.date);
        holiday.name = row.name;
        EXPECT_EQ(CodeOf([&] { holiday.Validate(); }), row.code) << row.name.ToUTF8() << " " << row.date;
        EXPECT_EQ(holiday.IsValid(), row.code == 0);
    }

    CHoliday cut(BDate(kJan1), BCFString(std::u16string(70, u'x')));
    EXPECT_EQ(cut.name.GetLength(), 63);
    // Assigning the name directly gets 70 characters past the constructor, so that it is FixName
    // that cuts them to 63.
    CHoliday fixed;
    fixed.date = BDate(kJan1);
    fixed.name = BCFString(std::u16string(70, u'x'));
    EXPECT_TRUE(fixed.FixName());
    EXPECT_EQ(fixed.name.GetLength(), 63);
    CHoliday untitled(BDate(kJan1), "");
    EXPECT_TRUE(untitled.FixName());
    EXPECT_EQ(untitled.name.ToUTF8(), "Untitled");

    // Calendar names have a shorter limit than holiday names: 31 characters pass and 32 are
    // refused.
    const BCFString name31(std::u16string(31, u'c'));
    const BCFString name32(std::u16string(32, u'c'));
    EXPECT_EQ(CodeOf([&] { CHolidaysDB::CheckFileName(name31); }), 0);
    EXPECT_EQ(CodeOf([&] { CHolidaysDB::CheckFileName(name32); }), kHolidayFileNameTooLong);
    EXPECT_EQ(CodeOf([&] { CHolidaysDB::CheckFileName(""); }), kHolidayFileNameEmpty);
}

TEST_F(HolidaysTest, ConflictsAreRefusedWithTheirCodes)
{
    const CHoliday newYear(BDate(kJan1), "New Year");
    // Each row holds a change that must be refused, wrapped in a function so that it runs inside
    // CodeOf. Changes that would alter nothing are refused too, even with replacing allowed:
    // editing New Year into itself gives kHolidayNotFound. Letter case separates two of the rows:
    // duplicating NYSE as Nyse gives kHolidayFileExists, while the identical name gives
    // kHolidayNotFound.
    struct Row
    {
        const char* what;
        std::function<void(CHolidaysDB&)> action;
        int32_t code;
    } rows[] = {
        {"add on a taken date", [](CHolidaysDB& db) { db.AddHoliday("NYSE", CHoliday(BDate(kJan1), "Other"), false, nullptr, nullptr, true); }, kHolidayExists},
        {"add to a missing calendar", [](CHolidaysDB& db) { db.AddHoliday("LSE", CHoliday(BDate(kJan2), "X"), false, nullptr, nullptr, true); }, kHolidayNotFound},
        {"add an invalid holiday", [](CHolidaysDB& db) { db.AddHoliday("NYSE", CHoliday(BDate(0), "X"), true, nullptr, nullptr, true); }, kHolidayDateMissing},
        {"edit the name only", [&](CHolidaysDB& db) { db.EditHoliday("NYSE", newYear, CHoliday(BDate(kJan1), "New Year's Day"), false, nullptr, nullptr); }, kHolidayExists},
        {"edit to the identical holiday", [&](CHolidaysDB& db) { db.EditHoliday("NYSE", newYear, newYear, true, nullptr, nullptr); }, kHolidayNotFound},
        {"edit an absent holiday", [](CHolidaysDB& db) { db.EditHoliday("NYSE", CHoliday(BDate(kJan2), "X"), CHoliday(BDate(kJan2), "Y"), true, nullptr, nullptr); }, kHolidayNotFound},
        {"remove an absent holiday", [](CHolidaysDB& db) { db.RemoveHoliday("NYSE", CHoliday(BDate(kJan2), "X")); }, kHolidayNotFound},
        {"remove an empty list", [](CHolidaysDB& db) { db.RemoveHolidays("NYSE", BVector<CHoliday>()); }, kHolidayNotFound},
        {"add a calendar of a taken name", [](CHolidaysDB& db) { CHolidaysDBRec rec; rec.name = BCFString("nyse"); db.AddHolidayFile(rec, false, nullptr, nullptr); }, kHolidayFileExists},
        {"duplicate under another case", [](CHolidaysDB& db) { db.DuplicateHolidayFile("NYSE", "Nyse"); }, kHolidayFileExists},
        {"duplicate under the same name", [](CHolidaysDB& db) { db.DuplicateHolidayFile("NYSE", "NYSE"); }, kHolidayNotFound},
        {"rename to the same name", [](CHolidaysDB& db) { db.RenameHolidayFile("NYSE", "NYSE", true, nullptr, nullptr); }, kHolidayNotFound},
        {"rename a missing calendar", [](CHolidaysDB& db) { db.RenameHolidayFile("LSE", "TSE", true, nullptr, nullptr); }, kHolidayNotFound},
        {"remove a missing calendar", [](CHolidaysDB& db) { db.RemoveHolidayFile("LSE"); }, kHolidayNotFound},
        {"every entry has date 0", [](CHolidaysDB& db) { BVector<CHoliday> list; list.push_back(CHoliday(BDate(0), "A")); list.push_back(CHoliday(BDate(0), "B")); db.AddHolidays("NYSE", list, true, nullptr); }, kHolidayNotFound},
    };
    MakeNyse();
    // The bytes alone would not reveal a file rewritten with the same contents, so the inode is
    // kept as well.
    const std::vector<uint8_t> saved = ReadBytes(File());
    const ino_t inode = InodeOf(File());
    for (const Row& row : rows) {
        EXPECT_EQ(CodeOf([&] { row.action(DB()); }), row.code) << row.what;
        // A refused change touches neither memory nor the file.
        EXPECT_EQ(NameOn(kJan1).ToUTF8(), "New Year") << row.what;
        // The rows share one calendar and do not rebuild it, so a row that did change something
        // would also upset the rows after it.
        EXPECT_EQ(DB().GetHolidays("NYSE")->size(), 2) << row.what;
        EXPECT_EQ(InodeOf(File()), inode) << row.what;
    }
    EXPECT_EQ(ReadBytes(File()), saved);
    // Asking about a calendar that does not exist answers false and does not throw.
    EXPECT_FALSE(DB().IsHoliday("LSE", BDate(kJan1)));
}

TEST_F(HolidaysTest, ReplacingReportsWhatWasReplaced)
{
    MakeNyse();
    CHoliday old;
    bool replaced = false;
    // The two pointers report back what gave way: here old receives New Year, which Other has
    // replaced.
    DB().AddHoliday("NYSE", CHoliday(BDate(kJan1), "Other"), true, &old, &replaced, true);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(old.name.ToUTF8(), "New Year");
    EXPECT_EQ(NameOn(kJan1).ToUTF8(), "Other");

    // Only the name differs, yet replacing must be allowed, because the date is already taken by
    // the holiday being edited. The same kind of edit without it is refused with kHolidayExists.
    DB().EditHoliday("NYSE", CHoliday(BDate(kJan1), "Other"), CHoliday(BDate(kJan1), "New Year"), true, &old,
                     &replaced);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(NameOn(kJan1).ToUTF8(), "New Year");

    // One valid entry already present, without replace: no error, and the file is written.
    const ino_t inode = InodeOf(File());
    // The entry without a date is passed over, and Again finds its date taken. Since replacing is
    // off, New Year keeps its place.
    BVector<CHoliday> list;
    list.push_back(CHoliday(BDate(0), "No date"));
    list.push_back(CHoliday(BDate(kJan1), "Again"));
    DB().AddHolidays("NYSE", list, false, nullptr);
    EXPECT_NE(InodeOf(File()), inode);
    EXPECT_EQ(NameOn(kJan1).ToUTF8(), "New Year");

    // A change of letter case alone needs no permission to replace, as the only calendar holding
    // the name is the one being renamed.
    DB().RenameHolidayFile("NYSE", "nyse", false, nullptr, nullptr);
    BVector<BCFStringMut> names;
    DB().GetHolidayFileNames(names);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].IsEqual("nyse", true));
}

TEST_F(HolidaysTest, WritesTheHandMadeFileAndReadsItBack)
{
    CHolidaysDBRec us;
    us.name = BCFString("US");
    DB().AddHolidayFile(us, false, nullptr, nullptr);
    // July is added before January, so the date order in the file has to come from the database
    // and not from the order of the calls.
    DB().AddHoliday("US", CHoliday(BDate(kJul4), "July"), false, nullptr, nullptr, true);
    DB().AddHoliday("US", CHoliday(BDate(kJan1), "NY"), false, nullptr, nullptr, true);
    // Numbers are four bytes with the highest first, and a string is its byte count followed by
    // its bytes, with no closing null. A calendar is thus its name, its number of holidays, and
    // then a date and a name for each.
    const std::vector<uint8_t> expected = {
        'V', 'X', 'L', 'a',         // creator
        'V', 'X', 'L', 'h',         // file type
        0, 0, 0, 1,                 // version 1
        0, 0, 0, 1,                 // one calendar
        0, 0, 0, 2, 'U', 'S',       // its name: 2 UTF-8 bytes
        0, 0, 0, 2,                 // two holidays, in date order
        0xE1, 0xB7, 0xB1, 0x00,     // 2024-01-01
        0, 0, 0, 2, 'N', 'Y',       // "NY"
        0xE2, 0xAB, 0x96, 0x80,     // 2024-07-04
        0, 0, 0, 4, 'J', 'u', 'l', 'y',
    };
    EXPECT_EQ(ReadBytes(File()), expected);

    // From here on the answers come from the file just written and no longer from memory. Asking
    // for us also shows that calendar names are found whatever their letter case.
    Environment().RecreateContext();
    EXPECT_TRUE(DB().IsHoliday("us", BDate(kJan1)));
    EXPECT_EQ(GetHolidayName(*DB().GetHolidays("US"), BDate(kJul4)).ToUTF8(), "July");
    // The Tuesday after New Year (a Monday holiday) steps back to the Friday
    // before it, never to the weekend.
    EXPECT_EQ(DB().GetLastTradingDayBefore("US", BDate(kJan2)).GetSeconds(), kJan1 - 3 * 86400);
}

TEST_F(HolidaysTest, AFileOutOfOrderIsSortedAndABadOneIsKept)
{
    std::vector<uint8_t> bytes = {
        'V', 'X', 'L', 'a', 'V', 'X', 'L', 'h', 0, 0, 0, 1,   // header
        0, 0, 0, 1,                                           // one calendar
        0, 0, 0, 1, 'A',                                      // "A"
        0, 0, 0, 3,                                           // three holidays, out of order
        0xE2, 0xAB, 0x96, 0x80, 0, 0, 0, 1, 'J',              // 2024-07-04 "J"
        0xE1, 0xB7, 0xB1, 0x00, 0, 0, 0, 1, 'N',              // 2024-01-01 "N"
        0xE2, 0xAB, 0x96, 0x80, 0, 0, 0, 1, 'K',              // 2024-07-04 again "K": the later wins
    };
    // The file is put in place before this test first asks for the database, so that this is what
    // gets loaded.
    WriteBytes(File(), bytes);
    const std::unique_ptr<CHolidayList> list = DB().GetHolidays("A");
    // Three entries leave two holidays, because a list holds one per date: J gives way to K, and
    // January moves to the front.
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[0].date.GetSeconds(), kJan1);
    EXPECT_EQ((*list)[1].name.ToUTF8(), "K");

    // A count beyond the bytes left: the reader refuses it, no database is made,
    // and the file stays as it was.
    bytes[24] = 0x7F;
    // Byte 24 is the lowest byte of the holiday count: 12 bytes of header, 4 for the number of
    // calendars and 5 for the name come before the count, which fills bytes 21 to 24. It now
    // promises 127 holidays where 3 follow.
    WriteBytes(File(), bytes);
    // Without this the database loaded above would stay in use and the changed file would not be
    // read.
    Environment().RecreateContext();
    EXPECT_EQ(CodeOf([&] { DB(); }), -39);   // end of file
    EXPECT_EQ(ReadBytes(File()), bytes);
}

TEST_F(HolidaysTest, AFailedWriteLeavesFileAndMemoryAsTheyWere)
{
    MakeNyse();
    const std::vector<uint8_t> saved = ReadBytes(File());
    // Taking away the owner's write permission is what makes the saves below fail.
    fs::permissions(File(), fs::perms::owner_write, fs::perm_options::remove);
    // The exact code is left open here. What counts is that removing a holiday and removing the
    // whole calendar both fail, and that New Year is still found afterwards.
    EXPECT_NE(CodeOf([&] { DB().RemoveHoliday("NYSE", CHoliday(BDate(kJan1), "")); }), 0);
    EXPECT_NE(CodeOf([&] { DB().RemoveHolidayFile("NYSE"); }), 0);
    EXPECT_TRUE(DB().IsHoliday("NYSE", BDate(kJan1)));
    EXPECT_EQ(ReadBytes(File()), saved);
}

// Calls back into the database while it is sending a message, and keeps the number of messages and
// the last size seen for the test to check.
class HolidaysCallingBackListener : public BListener
{
public:
    explicit HolidaysCallingBackListener(CHolidaysDB& db) : mDB(db) {}
    void ReceiveMessage(MessageT message, int32_t, void*) override
    {
        if (message != kHolidaysChangedMessage)
            return;
        ++mMessages;
        // Needs the NYSE calendar to exist, because the result is dereferenced without a test for
        // null.
        mLastCount = mDB.GetHolidays("NYSE")->size();
    }
    CHolidaysDB& mDB;
    int32_t mMessages = 0;
    int32_t mLastCount = 0;
};

TEST_F(HolidaysTest, AListenerMayCallBackDuringTheBroadcast)
{
    MakeNyse();
    HolidaysCallingBackListener listener(DB());
    // Added after MakeNyse, so the message for the new calendar is not counted.
    DB().AddListener(&listener);
    BVector<CHoliday> list;
    list.push_back(CHoliday(BDate(kJan2), "One"));
    list.push_back(CHoliday(BDate(kJan2 + 86400), "Two"));
    DB().AddHolidays("NYSE", list, false, nullptr);
    EXPECT_EQ(listener.mMessages, 2);   // one per holiday added
    // The last message already sees the finished list: two holidays from MakeNyse and the two
    // added here.
    EXPECT_EQ(listener.mLastCount, 4);
}

TEST_F(HolidaysTest, HolidayTextSkipsBadDatesAndEndsAtASingleFieldLine)
{
    const std::string text = "1/1/2001\tNew Year's Day\n"
                             "13/45/2001\tNot a date\n"
                             "7/4/2001\t\n"
                             "12/25/2001\n"
                             "12/26/2001\tNever read\n";
    // The text goes in without a closing null, so the reader has to stop by the number of bytes.
    BVector<char> bytes;
    bytes.items.assign(text.begin(), text.end());
    const CHolidayList holidays = ReadHolidayText(bytes);
    // Two of the five lines count. Month 13 is no date, so that line is skipped; 7/4/2001 has a
    // tab but no name and becomes Untitled; 12/25/2001 has no second field and ends the reading,
    // so the good line after it is not reached.
    ASSERT_EQ(holidays.size(), 2);
    BDate newYear, july4;
    newYear.SetDate(2001, 1, 1);
    july4.SetDate(2001, 7, 4);
    EXPECT_EQ(holidays[0].date, newYear);
    EXPECT_EQ(holidays[0].name, BCFString("New Year's Day"));
    EXPECT_EQ(holidays[1].date, july4);
    EXPECT_EQ(holidays[1].name, BCFString("Untitled"));
}

} // namespace
} // namespace vexil::test
