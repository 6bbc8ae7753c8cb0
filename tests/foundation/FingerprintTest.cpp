/*
 * Checks references that find a file again after it was renamed, replaced or moved. A test makes a
 * reference while the file exists, changes the disk and asks where the file is now. The tests
 * together show the order of choice: files with the stored fingerprint come first, among them the
 * one with the stored name, then one in the stored folder, then the first found; without such a
 * match the stored path decides. Other tests cover the stream form, damaged streams and the rule
 * that no result lies outside the root.
 */
#include "foundation/BFingerprintedFileRef.h"

#include "FileTestTools.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "tests/foundation/StreamTestSupport.h"

namespace fs = std::filesystem;
using vexil::test::Bytes;

namespace
{
constexpr uint64_t kPrint = 0x0000ABCD'00001234;
constexpr uint64_t kOtherPrint = 0x00000001'00000002;

class FingerprintTest : public vexil::test::FileTest
{
protected:
    // A reference to Root()/relative, made while the file is there.
    BFingerprintedFileRef RefTo(const std::string& relative)
    {
        BFile file(Root() / relative);
        BFingerprintedFileRef ref;
        EXPECT_TRUE(ref.SetFile(file, Root()));
        return ref;
    }
    fs::path Located(const BFingerprintedFileRef& ref) { return ref.Locate(Root(), 1); }
    Bytes Doc(uint64_t print) { return LongHeader("VXLp", print); }
};
} // namespace

TEST_F(FingerprintTest, EmptyReferenceStreamForm)
{
    BFingerprintedFileRef ref;
    EXPECT_TRUE(ref.IsEmpty());
    BVectorStream s;
    ref.StreamOut(s);
    // The form is 40 bytes long. The alias is preceded by its length, and -1, four bytes of FF,
    // stands for none.
    Bytes expected(20, 0);                                  // creator, type, version, fingerprint: all 0
    expected.insert(expected.end(), {0xFF, 0xFF, 0xFF, 0xFF}); // no alias
    expected.insert(expected.end(), {0, 0, 0, 0});            // empty name
    expected.insert(expected.end(), {0, 0, 0, 0});            // no path components
    expected.insert(expected.end(), 8, 0);                    // two dates, none
    EXPECT_EQ(vexil::test::BytesOf(s), expected);
    EXPECT_TRUE(Located(ref).empty());
}

TEST_F(FingerprintTest, StreamRoundTripKeepsEveryField)
{
    Put("A/B/doc.portfolio", Doc(kPrint));
    BFingerprintedFileRef ref = RefTo("A/B/doc.portfolio");
    // Above 2147483647, so a date read back as a signed number would turn negative.
    ref.dates[1] = 3000000000u;
    BVectorStream s;
    ref.StreamOut(s);
    // Writing leaves the position at the end; reading has to start over from the beginning.
    s.SetPosition(0);
    BFingerprintedFileRef back;
    back.StreamIn(s);
    EXPECT_EQ(back.header.fingerprint, kPrint);
    EXPECT_EQ(back.header.fileType, FourCharCode("VXLp"));
    // The path holds just the folders below the root; the file name is kept apart.
    ASSERT_EQ(back.path.size(), 2);
    EXPECT_TRUE(back.path[0] == BCFString("A") && back.path[1] == BCFString("B"));
    EXPECT_TRUE(back.fileName == BCFString("doc.portfolio"));
    EXPECT_EQ(back.dates[1], 3000000000u);
    EXPECT_EQ(Located(back), Root() / "A/B/doc.portfolio");
}

TEST_F(FingerprintTest, StoredComponentsThatLeaveTheRootAreRefused)
{
    // Components are joined to the root, so each must be one plain folder name: ".." would climb
    // out, and "a/b" would smuggle two levels into one entry.
    for (const char* bad : {"..", ".", "", "a/b"})
    {
        BVectorStream s;
        s.WriteZeros(20);                 // header
        s.WriteLong(-1);                  // no alias
        BCFString("doc").StreamOut(s);    // name
        s.WriteLong(1);                   // one component
        BCFString(bad).StreamOut(s);
        s.WriteZeros(8);                  // dates
        s.SetPosition(0);
        BFingerprintedFileRef ref;
        try
        {
            ref.StreamIn(s);
            ADD_FAILURE() << bad;
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.code, -37) << bad;
        }
    }
}

TEST_F(FingerprintTest, ForgedCountIsRefusedBeforeAllocating)
{
    BVectorStream s;
    s.WriteZeros(20);
    s.WriteLong(-1);
    s.WriteLong(0);
    // Even empty names take 4 bytes each, so 268435456 of them need 1 GB that the stream lacks.
    // The error must be a BException; running out of memory would not pass.
    s.WriteLong(0x10000000); // path components the stream cannot hold
    s.SetPosition(0);
    BFingerprintedFileRef ref;
    EXPECT_THROW(ref.StreamIn(s), BException);
}

TEST_F(FingerprintTest, RenamedInItsFolderIsFoundByFingerprint)
{
    Put("A/doc.portfolio", Doc(kPrint));
    const BFingerprintedFileRef ref = RefTo("A/doc.portfolio");
    fs::rename(Root() / "A/doc.portfolio", Root() / "A/renamed.portfolio");
    EXPECT_EQ(Located(ref), Root() / "A/renamed.portfolio");
    EXPECT_TRUE(ref.GetLocatedName(Root(), 1) == BCFString("renamed.portfolio"));
}

TEST_F(FingerprintTest, ReplacedBySameNamedFileIsFoundByPath)
{
    Put("A/doc.portfolio", Doc(kPrint));
    const BFingerprintedFileRef ref = RefTo("A/doc.portfolio");
    fs::remove(Root() / "A/doc.portfolio");
    Put("A/doc.portfolio", Doc(kOtherPrint));
    // No file has the stored fingerprint any more, so the stored folder and name are enough,
    // although the new file's fingerprint differs.
    EXPECT_EQ(Located(ref), Root() / "A/doc.portfolio");
}

TEST_F(FingerprintTest, SeveralFingerprintMatchesPreferTheStoredFolder)
{
    Put("B/doc.portfolio", Doc(kPrint));
    const BFingerprintedFileRef inB = RefTo("B/doc.portfolio");
    Put("C/doc.portfolio", Doc(kPrint));
    const BFingerprintedFileRef inC = RefTo("C/doc.portfolio");
    fs::remove_all(Root() / "B");
    fs::remove_all(Root() / "C");
    // Neither new file has the stored name doc.portfolio, so the name can't decide between the two
    // matches.
    Put("A/one.portfolio", Doc(kPrint));
    Put("B/two.portfolio", Doc(kPrint));
    EXPECT_EQ(Located(inB), Root() / "B/two.portfolio"); // the stored folder
    EXPECT_EQ(Located(inC), Root() / "A/one.portfolio"); // else the first found
}

TEST_F(FingerprintTest, StoredNameWinsWhereverItLies)
{
    Put("A/doc.portfolio", Doc(kPrint));
    const BFingerprintedFileRef ref = RefTo("A/doc.portfolio");
    fs::remove_all(Root() / "A");
    Put("A/other.portfolio", Doc(kPrint));
    // Folder A also holds a match and is the stored folder, yet the name counts for more, even two
    // levels down in another folder.
    Put("Z/deep/doc.portfolio", Doc(kPrint));
    EXPECT_EQ(Located(ref), Root() / "Z/deep/doc.portfolio");
}

TEST_F(FingerprintTest, NothingOutsideTheRootIsLocated)
{
    const fs::path root = Folder("root");
    const fs::path outside = Put("outside/doc.portfolio", Doc(kPrint));
    // Made against the parent folder, the reference's alias names a file that
    // lies outside the narrower root.
    BFile file(outside);
    BFingerprintedFileRef ref;
    ASSERT_TRUE(ref.SetFile(file, Root()));
    // By its spelling root/link/doc.portfolio lies below root, but the link leads out of it. A
    // check of the path's text alone would accept it.
    fs::create_directory_symlink(Root() / "outside", root / "link");
    ref.path.clear();
    ref.path.push_back(BCFString("link")); // a stored folder that is a link leading out
    EXPECT_TRUE(ref.Locate(root, 2).empty());
    EXPECT_TRUE(ref.Locate(root, 1).empty());
    // The same reference does find the file under the wider root, so the empty results above come
    // from the limit and not from a broken reference.
    EXPECT_EQ(ref.Locate(Root(), 2), outside);
}
