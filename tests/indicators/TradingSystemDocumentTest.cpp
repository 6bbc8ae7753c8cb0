// The trading-system document: saving, header checks, finding by name and
// loading without a window.
#include "indicators/TradingSystemDocument.h"

#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size before they index into the bytes.
std::vector<char> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Truncating matters when the new bytes are fewer than the old ones: the rest of the earlier file
// would otherwise remain behind them.
void PutFileBytes(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<char> RecordBytes(const CTradingSystemRec& rec)
{
    BVectorStream s;
    rec.StreamOut(s);
    return s.GetData().items;
}

// Gives each test the trading-systems folder of its test environment and a way to put a real
// document there, written by the same save function that the tests examine.
class TradingSystemDocumentTest : public vexil::test::TestEnvironment
{
protected:
    fs::path Folder() { return GetDataFolders().tradingSystems; }

    // Saves a system with an Enter Long formula into folder/name.
    fs::path Save(const fs::path& folder, const char* name, const char* formula = "C > O")
    {
        // Tests also save into subfolders that do not exist yet; for an existing folder this does
        // nothing.
        fs::create_directories(folder);
        CTradingSystemRec rec;
        rec.EnterLongFormula = BCFString::FromUTF8(formula);
        BFile file(folder, BCFString::FromUTF8(name));
        vexil::SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
        return folder / name;
    }
};

TEST_F(TradingSystemDocumentTest, SavingKeepsTheFingerprintAndLeavesNothingOfALongerVersion)
{
    CTradingSystemRec rec;
    // The 500-character formula makes the first file much longer than the second, so a save that
    // failed to shorten the file would leave old bytes at its end.
    rec.EnterLongFormula = BCFString::FromUTF8(std::string(500, 'C'));
    rec.PasswordFlag = 1;
    CTradingSystemWindowStateRec state;
    state.bounds = Rect{10, 20, 300, 400};
    state.zoomed = 1;
    state.selectedItem = 9;
    state.editors[3] = {12, 3, 7};
    BFile file(Folder(), BCFString("Breakout.tradingsystem"));
    vexil::SaveTradingSystemDocument(file, rec, state);
    // Saving sets the record's name to the file name without its extension, whereas loading,
    // further down, sets it to the full file name.
    EXPECT_EQ(rec.Name.ToUTF8(), "Breakout");
    const std::vector<char> first = FileBytes(Folder() / "Breakout.tradingsystem");
    ASSERT_GE(first.size(), 20u);
    // The explicit length of 12 keeps the comparison from stopping at the first zero byte. The
    // eight bytes that follow are the fingerprint, which the second save must carry over.
    EXPECT_EQ(std::string(first.data(), 12), std::string("VXLa" "VXLs" "\0\0\0\1", 12));

    rec.EnterLongFormula = BCFString("C > O");
    vexil::SaveTradingSystemDocument(file, rec, state);
    const std::vector<char> second = FileBytes(Folder() / "Breakout.tradingsystem");
    EXPECT_EQ(std::string(second.data() + 12, 8), std::string(first.data() + 12, 8));
    // Header, record, 61 bytes of window state, and nothing after.
    EXPECT_EQ(second.size(), 20 + RecordBytes(rec).size() + 61);
    EXPECT_LT(second.size(), first.size());

    CTradingSystemRec read;
    CTradingSystemWindowStateRec readState;
    BFile again(Folder() / "Breakout.tradingsystem");
    vexil::LoadTradingSystemDocument(again, read, readState);
    EXPECT_EQ(read.Name.ToUTF8(), "Breakout.tradingsystem");
    EXPECT_EQ(read.EnterLongFormula.ToUTF8(), "C > O");
    EXPECT_EQ(read.PasswordFlag, 1);
    EXPECT_EQ(readState.selectedItem, 9);
    EXPECT_EQ(readState.zoomed, 1);
    EXPECT_EQ(readState.bounds.right, 400);
    EXPECT_EQ(readState.editors[3], state.editors[3]);
}

// Each case patches the header of one valid document: the type in bytes 4 to 7 and the low half of
// the version in bytes 10 and 11. Version 801 is still read and 802 is refused.
TEST_F(TradingSystemDocumentTest, HeaderChecks)
{
    const fs::path path = Save(Folder(), "Check.tradingsystem");
    const std::vector<char> bytes = FileBytes(path);
    struct Case
    {
        const char* type;
        char version;
        int32_t error;   // 0: read
    };
    const Case cases[] = {{"VXLs", 1, 0}, {"VXLs", char(0x21), 0}, {"VXLs", char(0x22), 900002}, {"VXLr", 1, 900001}};
    for (const Case& c : cases) {
        std::vector<char> changed = bytes;
        std::copy(c.type, c.type + 4, changed.begin() + 4);
        changed[10] = c.version == 1 ? 0 : 3;   // 0x321 = 801, 0x322 = 802
        changed[11] = c.version;
        PutFileBytes(path, changed);
        CTradingSystemRec rec;
        // Zero stands for a read without an exception, so successes and failures share one
        // comparison.
        int32_t error = 0;
        try {
            CTradingSystemRec::ReadFromFile(BFile(path).NewAliasHandle(), rec, true);
        } catch (const BException& e) {
            error = e.GetCode();
        }
        EXPECT_EQ(error, c.error) << c.type << int(c.version);
        // A refused header must leave the formula empty, which shows that the check comes before
        // anything is read into the record.
        EXPECT_EQ(rec.EnterLongFormula.ToUTF8(), c.error == 0 ? "C > O" : "");
    }
}

// The search goes into subfolders and ignores case, but it wants the whole file name with its
// extension. A name containing a path finds nothing, even where that path would lead to an
// existing file.
TEST_F(TradingSystemDocumentTest, FindFileByName)
{
    const fs::path inSub = Save(Folder() / "Sub", "Breakout.tradingsystem");
    const StHandle found = CTradingSystemRec::FindFileByName(BCFString("BREAKOUT.TRADINGSYSTEM"));
    ASSERT_FALSE(found.IsNull());
    EXPECT_EQ(GetAliasTargetPath(found.Get()).ToUTF8(), inSub.string());
    EXPECT_TRUE(CTradingSystemRec::FindFileByName(BCFString("Breakout")).IsNull());
    EXPECT_TRUE(CTradingSystemRec::FindFileByName(BCFString("../Sub/Breakout.tradingsystem")).IsNull());

    // The folder's own file wins over the one in a subfolder ("A" sorts first).
    Save(Folder() / "A", "Twice.tradingsystem");
    // The name searched for matches the subfolder's file letter by letter and this one only
    // without regard to case, so the place decides before the spelling does.
    const fs::path own = Save(Folder(), "twice.tradingsystem");
    EXPECT_EQ(GetAliasTargetPath(CTradingSystemRec::FindFileByName(BCFString("Twice.tradingsystem")).Get()).ToUTF8(),
              own.string());
}

// The last argument of ReadFromFile decides whether a failure is thrown (true) or kept quiet
// (false).
TEST_F(TradingSystemDocumentTest, ReadFromFileFailures)
{
    // Nothing found by name: the record stays as it was and nothing is reported.
    CTradingSystemRec rec;
    rec.Name = BCFString("Missing.tradingsystem");
    rec.ExitLongFormula = BCFString("keep");
    const std::vector<char> before = RecordBytes(rec);
    EXPECT_NO_THROW(CTradingSystemRec::ReadFromFile(StHandle(), rec, false));
    EXPECT_EQ(RecordBytes(rec), before);

    // Found by its name when no alias is given.
    Save(Folder(), "Named.tradingsystem", "H > L");
    CTradingSystemRec named;
    named.Name = BCFString("named.tradingsystem");
    CTradingSystemRec::ReadFromFile(StHandle(), named, true);
    EXPECT_EQ(named.EnterLongFormula.ToUTF8(), "H > L");
    // The record takes the file's own spelling of the name, not the lower-case one it was looked
    // up by.
    EXPECT_EQ(named.Name.ToUTF8(), "Named.tradingsystem");

    // Cut inside Exit Long's formula: the rule before the cut is read, and the
    // stream's read error comes back.
    const fs::path path = Save(Folder(), "Cut.tradingsystem", "C > O");
    std::vector<char> bytes = FileBytes(path);
    // Kept are the header (20), Enter Long's type, text length and five characters (4 + 4 + 5),
    // Exit Long's type (4) and two of the four bytes of its text length: 39 in all.
    bytes.resize(20 + 4 + 4 + 5 + 4 + 2);
    PutFileBytes(path, bytes);
    CTradingSystemRec cut;
    cut.ExitLongFormula = BCFString("old");
    // An unusual value, so that the check below can tell a field that was never reached from one
    // that was read. A failed read is not rolled back: rules before the cut are already replaced.
    cut.EnterShortType = 13;
    EXPECT_THROW(CTradingSystemRec::ReadFromFile(BFile(path).NewAliasHandle(), cut, true), BException);
    EXPECT_EQ(cut.EnterLongFormula.ToUTF8(), "C > O");
    EXPECT_EQ(cut.ExitLongType, 1);
    EXPECT_EQ(cut.ExitLongFormula.ToUTF8(), "old");
    EXPECT_EQ(cut.EnterShortType, 13);
    // The same damaged file no longer throws once reporting is turned off.
    EXPECT_NO_THROW(CTradingSystemRec::ReadFromFile(BFile(path).NewAliasHandle(), cut, false));
}

TEST_F(TradingSystemDocumentTest, WindowStateBytes)
{
    CTradingSystemWindowStateRec state;
    state.bounds = Rect{1, 2, 3, 4};
    state.selectedItem = 9;
    state.editors[0] = {-1, 5, 6};
    BVectorStream s;
    state.StreamOut(s);
    // The bounds take two bytes per side and the other numbers four, highest byte first. Each
    // editor is three numbers, and -1 appears as four 0xFF bytes.
    const std::vector<char> expected = {
        0, 1, 0, 2, 0, 3, 0, 4,                                          // bounds
        0,                                                               // not zoomed
        0, 0, 0, 9,                                                      // Stops selected
        char(0xFF), char(0xFF), char(0xFF), char(0xFF), 0, 0, 0, 5, 0, 0, 0, 6,   // Enter Long editor
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(s.GetData().items, expected);
    // The same stream is rewound and read back, so reading is tested against the very bytes
    // checked above.
    s.SetPosition(0);
    CTradingSystemWindowStateRec read;
    read.StreamIn(s);
    EXPECT_EQ(read.selectedItem, 9);
    EXPECT_EQ(read.editors[0], state.editors[0]);
}

} // namespace
