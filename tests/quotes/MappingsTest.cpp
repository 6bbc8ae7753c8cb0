/*
 * Checks the ticker mapping database and its records: validation, refused conflicts, the exact
 * bytes of the saved file, and calls made back into the database during a broadcast. Most database
 * tests start from the mapping file "Imp", then look at the mappings in memory, at the file on
 * disk, or at both. Errors are compared by their codes, where 0 means that nothing was thrown.
 */
#include "quotes/CTickerMappingDB.h"

#include "foundation/BListener.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/quotes/SideDatabaseTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class MappingsTest : public QuoteDatabaseTest
{
protected:
    // Fetched on each call instead of being kept, since a test may recreate the context between
    // two calls.
    CTickerMappingDB& DB() { return CTickerMappingDB::GetTickerMappingDB(); }
    fs::path File() { return GetDataFolders().utils / "Mappings"; }

    // The mapping file "Imp" with SPX -> $SPX (index) and IBM -> IBM (stock), saved.
    void MakeImp()
    {
        CTickerMappingDBRec imp;
        imp.name = BCFString("Imp");
        imp.mappings.Insert(CTickerMappingRec("SPX", "$SPX", 3));
        imp.mappings.Insert(CTickerMappingRec("IBM", "IBM", 1));
        DB().AddMappingFile(imp, true, nullptr, nullptr);
    }

    // "Imp" must exist, as the result of GetMappings is dereferenced. Whether a mapping was found
    // is not passed on, so use this for symbols known to be mapped.
    CTickerID TargetOf(const char* source)
    {
        CTickerID target;
        FindTickerMapping(*DB().GetMappings("Imp"), Ticker(source, 0), target);
        return target;
    }
};

TEST(CTickerMappingRecTest, ValidationAndTypeInference)
{
    CTickerMappingRec noType("VFIAX", "VFIAX", 0);
    EXPECT_EQ(noType.target.GetSecType(), 2);   // five letters ending in X: a mutual fund
    EXPECT_TRUE(noType.IsValid());

    // A type of 0 given to the constructor is replaced by an inferred one, as VFIAX shows, so the
    // missing type has to be set afterwards.
    CTickerMappingRec rawZero("ABC", "ABC", 1);
    rawZero.target.SetSecType(0);
    struct Row
    {
        CTickerMappingRec mapping;
        int32_t code;
    } rows[] = {
        {CTickerMappingRec("spx", "$spx", 3), 0},
        {CTickerMappingRec("", "IBM", 1), kMappingSourceEmpty},
        {CTickerMappingRec("", "", 0), kMappingSourceEmpty},   // the symbol is checked first
        {CTickerMappingRec("IBM", "", 1), kMappingTargetEmpty},
        {CTickerMappingRec("ABCDEFGHIJKLMNOPQR", "IBM", 1), kMappingSourceEmpty},   // 18 characters
        {rawZero, kMappingTypeMissing},
    };
    // A symbol of 18 characters gives the same code as an empty one. The file gives a symbol 18
    // bytes including its length byte, which leaves room for 17 characters.
    for (const Row& row : rows)
        EXPECT_EQ(CodeOf([&] { row.mapping.Validate(); }), row.code) << row.mapping.GetText().ToUTF8();

    // The type may also come as a word: "index" gives type 3, which is written as I.
    EXPECT_EQ(CTickerMappingRec("spx", "$spx", BCFString("index")).GetText().ToUTF8(), "SPX\t$SPX\tI");
}

TEST_F(MappingsTest, ConflictsAreRefusedWithTheirCodes)
{
    const CTickerMappingRec spx("SPX", "$SPX", 3);
    CTickerMappingRec rawZero("QQQ", "QQQ", 1);
    rawZero.target.SetSecType(0);
    // The rows run in turn on one database, and each must leave it as it was, or the rows after it
    // start from the wrong state. An edit that keeps its symbol still counts as a conflict when
    // the flag is false, and an edit to an identical mapping is refused even when it is true.
    struct Row
    {
        const char* what;
        std::function<void(CTickerMappingDB&)> action;
        int32_t code;
    } rows[] = {
        {"add a taken symbol", [](CTickerMappingDB& db) { db.AddMapping("Imp", CTickerMappingRec("spx", "SPY", 1), false, nullptr, nullptr); }, kMappingExists},
        {"add with type 0", [&](CTickerMappingDB& db) { db.AddMapping("Imp", rawZero, true, nullptr, nullptr); }, kMappingTypeMissing},
        {"add to a missing file", [](CTickerMappingDB& db) { db.AddMapping("Exp", CTickerMappingRec("A", "A", 1), false, nullptr, nullptr); }, kMappingNotFound},
        {"edit the target only", [&](CTickerMappingDB& db) { db.EditMapping("Imp", spx, CTickerMappingRec("SPX", "SPY", 1), false, nullptr, nullptr); }, kMappingExists},
        {"edit to the same mapping", [&](CTickerMappingDB& db) { db.EditMapping("Imp", spx, spx, true, nullptr, nullptr); }, kMappingNotFound},
        {"remove an absent symbol", [](CTickerMappingDB& db) { db.RemoveMapping("Imp", CTickerMappingRec("DJI", "$DJI", 3)); }, kMappingNotFound},
        {"name of 32 characters", [](CTickerMappingDB& db) { db.RenameMappingFile("Imp", BCFString(std::u16string(32, u'n')), true, nullptr, nullptr); }, kMappingFileNameTooLong},
        {"empty name", [](CTickerMappingDB& db) { db.DuplicateMappingFile("Imp", ""); }, kMappingFileNameEmpty},
        {"add a taken file name", [](CTickerMappingDB& db) { CTickerMappingDBRec rec; rec.name = BCFString("IMP"); db.AddMappingFile(rec, false, nullptr, nullptr); }, kMappingFileExists},
        {"no mapping is valid", [](CTickerMappingDB& db) { BVector<CTickerMappingRec> list; list.push_back(CTickerMappingRec("", "A", 1)); db.AddMappings("Imp", list, true, nullptr); }, kMappingNotFound},
        // Each one exists already: nothing is added, nothing thrown, nothing written.
        {"add existing ones", [](CTickerMappingDB& db) { BVector<CTickerMappingRec> list; list.push_back(CTickerMappingRec("SPX", "X", 1)); list.push_back(CTickerMappingRec("ibm", "Y", 1)); db.AddMappings("Imp", list, false, nullptr); }, 0},
    };
    MakeImp();
    const std::vector<uint8_t> saved = ReadBytes(File());
    // Putting a new file in place changes the inode even if the bytes are the same, so this
    // catches a needless save that comparing contents would miss.
    const ino_t inode = InodeOf(File());
    for (const Row& row : rows) {
        EXPECT_EQ(CodeOf([&] { row.action(DB()); }), row.code) << row.what;
        EXPECT_EQ(TargetOf("SPX").GetTickerView(), "$SPX") << row.what;
        EXPECT_EQ(DB().GetMappings("Imp")->size(), 2) << row.what;
        EXPECT_EQ(InodeOf(File()), inode) << row.what;
    }
    EXPECT_EQ(ReadBytes(File()), saved);

    // A lower-case symbol meets its upper-case form; the target follows a replace.
    EXPECT_TRUE(DB().HasMapping("imp", "spx"));
    CTickerMappingRec old;
    bool replaced = false;
    // "spx" is the same symbol as SPX, so the edit replaces its own mapping. The flag is true
    // here; with false the table above expects kMappingExists. The mapping replaced comes back in
    // old.
    DB().EditMapping("Imp", spx, CTickerMappingRec("spx", "SPY", 1), true, &old, &replaced);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(old.target.GetTickerView(), "$SPX");
    EXPECT_EQ(TargetOf("spx").GetTickerView(), "SPY");
}

TEST_F(MappingsTest, WritesTheHandMadeFileAndReadsItBack)
{
    CTickerMappingDBRec imp;
    imp.name = BCFString("I");
    DB().AddMappingFile(imp, false, nullptr, nullptr);
    DB().AddMapping("I", CTickerMappingRec("SPX", "SPX", 3), false, nullptr, nullptr);
    // Numbers are big-endian, and the file name has a four-byte length before its characters. The
    // header takes 30 bytes and the single mapping 18 + 18 + 2 = 38, so the whole file is 68
    // bytes.
    std::vector<uint8_t> expected = {
        'V', 'X', 'L', 'a',   // creator
        'V', 'X', 'L', 'm',   // file type
        0, 0, 0, 1,           // version 1
        0, 0, 0, 1,           // one mapping file
        0, 0, 0, 1, 'I',      // its name
        0,                    // duplicates flag
        0, 0, 0, 1,           // one mapping
        0, 0, 0, 38,          // byte size 1 x 38
    };
    PutPString(expected, "SPX", 18);   // source symbol
    PutPString(expected, "SPX", 18);   // target ticker
    PutBE(expected, 3, 2);             // target type: index
    EXPECT_EQ(ReadBytes(File()), expected);

    // Drops the database held in memory, so that the lookup below has to get the mapping from the
    // file.
    Environment().RecreateContext();
    CTickerID target;
    // The file name is matched without regard to case. The symbol is asked for with type 1 and
    // still found, because a mapping stores a type for its target but none for its source.
    ASSERT_TRUE(FindTickerMapping(*DB().GetMappings("i"), Ticker("SPX", 1), target));
    EXPECT_EQ(target, Ticker("SPX", 3));
}

// Calls back into the database from within the broadcast, which would not work if the database
// still held a plain lock while sending. It counts a message only if DJI can be seen in "Imp" at
// that moment, so the change must be made before it is announced.
class MappingsCallingBackListener : public BListener
{
public:
    explicit MappingsCallingBackListener(CTickerMappingDB& db) : mDB(db) {}
    void ReceiveMessage(MessageT message, int32_t, void*) override
    {
        if (message == kMappingsChangedMessage && mDB.HasMapping("Imp", "DJI"))
            ++mSeen;
    }
    CTickerMappingDB& mDB;
    int32_t mSeen = 0;
};

TEST_F(MappingsTest, AListenerMayCallBackDuringTheBroadcast)
{
    MakeImp();
    MappingsCallingBackListener listener(DB());
    DB().AddListener(&listener);
    DB().AddMapping("Imp", CTickerMappingRec("DJI", "$DJI", 3), false, nullptr, nullptr);
    DB().RemoveMappingFile("Imp");
    // Adding DJI counts once. When the file's removal is announced, DJI is already gone, so that
    // message adds nothing.
    EXPECT_EQ(listener.mSeen, 1);
}

} // namespace
} // namespace vexil::test
