/*
 * Checks the database of named import settings and the file that keeps it. The first GetDB loads
 * the file, each accepted change saves it again, and DeleteDB drops the instance so that the next
 * GetDB reads from disk, which is how the tests play a restart. Bytes are compared with files
 * built by hand, so a change of the format shows up here. The rules for names and refused changes
 * are checked by the codes of the exceptions they throw.
 */
#include "textimport/CUTISpecsDB.h"

#include "foundation/BException.h"
#include "foundation/BListener.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class SpecsDBTest : public QuoteDatabaseTest
{
protected:
    void TearDown() override
    {
        // The database is one shared instance; the next test must load from its own folder and not
        // find this one.
        CUTISpecsDB::DeleteDB();
        QuoteDatabaseTest::TearDown();
    }

    std::filesystem::path File() { return GetDataFolders().utils / "UTI Settings"; }

    static CUTISpecsDBRec Entry(const char* name, int16_t delimiter = 0)
    {
        CUTISpecsDBRec e;
        e.name = BCFString::FromUTF8(name);
        e.settings.delimiter = delimiter;
        return e;
    }

    // Returns 0 when nothing is thrown, so an expected 0 means the call succeeded. An exception of
    // another type passes through and fails the test.
    static int32_t CodeOf(const std::function<void()>& f)
    {
        try
        {
            f();
        }
        catch (const BException& e)
        {
            return e.GetCode();
        }
        return 0;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::unique_ptr<BCFStringMut>> names;
        // This loads the file if no instance exists, so calling it after DeleteDB tests the
        // reading. The names come in stored order.
        CUTISpecsDB::GetDB().GetNames(names);
        std::vector<std::string> out;
        for (auto& n : names)
            out.push_back(n->ToUTF8());
        return out;
    }
};

// Header 'VXLa' 'VXLu' version 1.
std::vector<uint8_t> Header(const char* type = "VXLu", uint32_t version = 1)
{
    std::vector<uint8_t> b = {'V', 'X', 'L', 'a'};
    // Takes exactly four characters, so the type must have at least that many.
    b.insert(b.end(), type, type + 4);
    PutBE(b, version, 4);
    return b;
}

std::vector<uint8_t> DefaultSettingsBytes()
{
    std::vector<uint8_t> b(124, 0);
    b[0] = 1;    // autoDetect
    b[32] = 1;   // existingDateAction low byte (offset 1 + 2 + 24 + 4 + 1)
    return b;
}

TEST_F(SpecsDBTest, OneUntitledEntryWrites156Bytes)
{
    CUTISpecsDB::GetDB().AddSettings(Entry("Untitled"), false);
    std::vector<uint8_t> expected = Header();
    PutBE(expected, 1, 4);   // count
    PutBE(expected, 8, 4);   // name byte count
    for (char c : std::string("Untitled"))
        expected.push_back(uint8_t(c));
    auto settings = DefaultSettingsBytes();
    expected.insert(expected.end(), settings.begin(), settings.end());
    PutBE(expected, 0, 4);   // no default
    // 12 bytes of header, 4 of count, 4 of name length, 8 of name, 124 of settings and 4 for the
    // empty default name make 156.
    ASSERT_EQ(expected.size(), 156u);
    EXPECT_EQ(ReadBytes(File()), expected);

    // Names match in any case, and removing the last entry rewrites the file with two zeros, for
    // the count and for the default name, instead of deleting it.
    CUTISpecsDB::GetDB().RemoveSettings(BCFString("UNTITLED"));
    std::vector<uint8_t> empty = Header();
    PutBE(empty, 0, 4);
    PutBE(empty, 0, 4);
    EXPECT_EQ(ReadBytes(File()), empty);
}

TEST_F(SpecsDBTest, ReaderIgnoresTrailingBytesAndUnknownDefault)
{
    std::vector<uint8_t> bytes = Header();
    PutBE(bytes, 0, 4);
    PutBE(bytes, 3, 4);   // default name "Foo", which names no entry
    bytes.insert(bytes.end(), {'F', 'o', 'o'});
    bytes.insert(bytes.end(), {0xde, 0xad, 0xbe, 0xef, 0x00});
    // The file must be in place before the first call of GetDB, which Names makes below.
    WriteBytes(File(), bytes);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(CUTISpecsDB::GetDB().GetDefaultName().ToUTF8(), "");
}

TEST_F(SpecsDBTest, BadFilesFailTheLoadWithTheirCodes)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        int32_t code;
    };
    std::vector<uint8_t> huge = Header();
    PutBE(huge, 0x7fffffff, 4);   // a count no file can hold: refused before allocating
    const Case cases[] = {
        {Header("VXLt"), 900001},
        {Header("VXLu", 802), 900002},
        {huge, -39},
    };
    for (const Case& c : cases)
    {
        WriteBytes(File(), c.bytes);
        // Drops the instance left by the case before; otherwise GetDB would return it without
        // reading the new bytes.
        CUTISpecsDB::DeleteDB();
        const int32_t code = CodeOf([] { CUTISpecsDB::GetDB(); });
        // In this table -39 only marks the case where any error will do; the other two codes must
        // match exactly.
        if (c.code == -39)
            EXPECT_NE(code, 0);
        else
            EXPECT_EQ(code, c.code);
        // The instance stays, empty, and is not loaded again.
        EXPECT_TRUE(Names().empty());
    }
}

TEST_F(SpecsDBTest, NameRulesAndChanges)
{
    // This reference ends with the DeleteDB near the end of the test; the check after it goes
    // through Names, which fetches the new instance.
    CUTISpecsDB& db = CUTISpecsDB::GetDB();
    EXPECT_TRUE(Names().empty());
    // Asking for an unknown name gives plain settings and does not throw.
    EXPECT_EQ(db.GetSettings(BCFString("x")).delimiter, 0);
    EXPECT_EQ(CodeOf([&] { db.AddSettings(Entry(""), false); }), 1234867);
    // The limit is 31 characters: 32 are refused, and the 31 of the next line become the entry
    // that stays to the end.
    EXPECT_EQ(CodeOf([&] { db.AddSettings(Entry(std::string(32, 'a').c_str()), false); }), 1234868);
    EXPECT_EQ(CodeOf([&] { db.AddSettings(Entry(std::string(31, 'a').c_str()), false); }), 0);
    EXPECT_TRUE(std::filesystem::exists(File()));

    db.AddSettings(Entry("Daily", 1), false);
    EXPECT_EQ(CodeOf([&] { db.AddSettings(Entry("DAILY", 2), false); }), 1234869);
    CUTISpecsDBRec old;
    bool replaced = false;
    // With replacing allowed, the entry keeps its place but takes the new spelling and settings,
    // and the former ones are handed back through old.
    db.AddSettings(Entry("DAILY", 2), true, &old, &replaced);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(old.settings.delimiter, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string(31, 'a'), "DAILY"}));

    // Code 1234870 answers a request that would change nothing. A rename that only alters the case
    // is a change, and does not collide with the entry itself.
    EXPECT_EQ(CodeOf([&] { db.RenameSettings(BCFString("DAILY"), BCFString("DAILY"), false); }), 1234870);
    db.RenameSettings(BCFString("DAILY"), BCFString("Daily"), false);
    EXPECT_EQ(Names()[1], "Daily");
    EXPECT_EQ(CodeOf([&] { db.DuplicateSettings(BCFString("Daily"), BCFString("daily")); }), 1234869);

    // Delimiter 2 is what the replacement above left in the entry, so this record equals the
    // stored one.
    CUTISpecsDBRec same = Entry("Daily", 2);
    EXPECT_EQ(CodeOf([&] { db.ReplaceSettings(same); }), 1234870);

    db.SetDefaultName(BCFString("Daily"));
    // The default is compared ignoring case, so this counts as no change.
    EXPECT_EQ(CodeOf([&] { db.SetDefaultName(BCFString("DAILY")); }), 1234870);
    db.RenameSettings(BCFString("Daily"), BCFString("Weekly"), false);
    // The default does not follow a renamed entry; it is cleared.
    EXPECT_EQ(db.GetDefaultName().ToUTF8(), "");

    db.SetDefaultName(BCFString("Weekly"));
    // A list in which no name is found is refused as no change; with one match, the unknown names
    // beside it are passed over.
    EXPECT_EQ(CodeOf([&] { db.RemoveSettingsList({BCFString("nope")}); }), 1234870);
    db.RemoveSettingsList({BCFString("nope"), BCFString("weekly")});
    EXPECT_EQ(Names().size(), 1u);

    // A restart reads back what was written, non-ASCII names included.
    db.AddSettings(Entry("Zürich"), false);
    CUTISpecsDB::DeleteDB();
    EXPECT_EQ(Names(), (std::vector<std::string>{std::string(31, 'a'), "Zürich"}));
}

TEST_F(SpecsDBTest, FailedWriteReportsAndReturnsToTheFile)
{
    CUTISpecsDB& db = CUTISpecsDB::GetDB();
    // Gives the test a file to remove and memory an entry to lose: after the failed save "One" is
    // gone as well as "Two".
    db.AddSettings(Entry("One"), false);
    // A folder in the file's place: the save cannot rename over it, and the re-read
    // finds no file, so memory returns to an empty database and nothing is broadcast.
    std::filesystem::remove(File());
    // The inner folder keeps the outer one from being empty, so a plain remove could not clear it
    // out of the way.
    std::filesystem::create_directories(File() / "blocker");
    EXPECT_NE(CodeOf([&] { db.AddSettings(Entry("Two"), false); }), 0);
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

} // namespace
} // namespace vexil::test
