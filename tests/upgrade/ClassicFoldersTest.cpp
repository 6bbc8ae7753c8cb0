// Finding the old tree's folders and telling its files by their first bytes.

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/FolderWalk.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/upgrade/ClassicBytes.h"
#include "upgrade/ClassicFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, because ofstream opens no file in a folder that is missing.
// The stream is a temporary, so it is flushed and closed at the end of its statement and the bytes
// can be read back by the next call.
void Write(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(ClassicFolders, BothSpellingsAndTheDataFolderItself)
{
    ScopedTestEnvironment env;
    const fs::path app = env.Root() / "old" / "Vexil 2.3";
    Write(app, {1});
    // At this point "old" holds the application file and no data folder beside it, so the lookup
    // has to throw.
    EXPECT_THROW(GetClassicDataFolder(app), BException);
    // The old product wrote the trademark sign as the single byte 0xAA.
    fs::create_directories(env.Root() / "old" / "Vexil\xAA Data" / "Vexil\xAA Prefs" / "Views");
    EXPECT_EQ(GetClassicDataFolder(app), env.Root() / "old" / "Vexil\xAA Data");
    EXPECT_EQ(GetClassicViewsFolder(app).filename(), "Views");
    // Both spellings now stand side by side. Quote files exist only under the ™ one, and the
    // lookup must land there although the 0xAA tree is still present.
    fs::create_directories(env.Root() / "old" / "Vexil™ Data" / "Vexil™ Quote Files");
    EXPECT_EQ(GetClassicQuoteFilesFolder(app), env.Root() / "old" / "Vexil™ Data" / "Vexil™ Quote Files");
    // Given the data folder itself instead of the application, the lookup returns it unchanged.
    EXPECT_EQ(GetClassicDataFolder(env.Root() / "old" / "Vexil™ Data"), env.Root() / "old" / "Vexil™ Data");
    EXPECT_THROW(GetClassicCustomIndicatorsFolder(app), BException);
}

TEST(ClassicFolders, AReadInsideAnotherKeepsTheOuterBytes)
{
    ScopedTestEnvironment env;
    Write(env.Root() / "outer", {1, 2, 3, 4, 5, 6, 7, 8});
    Write(env.Root() / "inner", std::vector<uint8_t>(4096, 9));
    const auto byte = [](BStream& s) {
        uint8_t b = 0;
        s.ReadBytes(&b, 1);
        return b;
    };
    std::vector<uint8_t> outer;
    // One byte is taken before the nested read and seven after it, so the outer stream is midway
    // when 4096 other bytes are loaded. If both reads shared one buffer, the tail would come back
    // as nines or with another length.
    ReadClassicFile(env.Root() / "outer", [&](BStream& s) {
        outer.push_back(byte(s));
        ReadClassicFile(env.Root() / "inner", [](BStream& inner) { EXPECT_EQ(inner.GetLength(), 4096); });
        while (s.GetBytesLeft() > 0)
            outer.push_back(byte(s));
    });
    EXPECT_EQ(outer, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The next file read after a failed one is whole.
    EXPECT_THROW(ReadClassicFile(env.Root() / "missing", [](BStream&) {}), BException);
    ReadClassicFile(env.Root() / "inner", [](BStream& s) { EXPECT_EQ(s.GetLength(), 4096); });
}

TEST(ClassicFolders, TypesCountsAndWalks)
{
    ScopedTestEnvironment env;
    const fs::path root = env.Root() / "q";
    ClassicBytes quote;
    quote.Start('q').Zeros(4);
    ClassicBytes odd;
    // The kind letter 'q' is in its usual place, index 4, so only the differing initials can make
    // the type 0.
    odd.Raw(std::string("\x04vXYq\0", 6)).I16(1);   // not the product's initials
    Write(root / "A", quote.b);
    Write(root / "sub" / "B", quote.b);
    // A name starting with "._" is the macOS form for a sidecar file. It has the bytes of a real
    // quote file and must still be left out of the count.
    Write(root / "._A", quote.b);
    Write(root / "C", odd.b);
    // Three bytes end before the kind letter at index 4, so the type is 0 rather than an error.
    Write(root / "D", {4, 'v', 'X'});
    fs::create_directory_symlink(root / "sub", root / "link");
    fs::create_symlink(root / "A", root / "A2");
    EXPECT_EQ(ClassicFileType(root / "A"), kClassicQuoteFileType);
    EXPECT_EQ(ClassicFileType(root / "C"), 0u);
    EXPECT_EQ(ClassicFileType(root / "D"), 0u);
    // Two remain, A and sub/B: the sidecar, the two files without a type and both symbolic links
    // drop out. Following "link" would count B twice.
    EXPECT_EQ(CountClassicFiles(root, kClassicQuoteFileType), 2);
    std::vector<std::string> seen;
    EXPECT_EQ(ForEachClassicFile(root, kClassicQuoteFileType,
                                 [&](const fs::path& f) {
                                     seen.push_back(f.filename());
                                     return 0;
                                 }),
              0);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ForEachClassicFile(root / "A", kClassicQuoteFileType, [](const fs::path&) { return 0; }),
              kNotAFolderWalk);

    ClassicBytes mapping;
    // A mapping file has no kind tag, so it is known by its size: a count of 1 plus one 38-byte
    // entry makes 40 bytes. The extra byte in "Long" makes 41, which no longer fits the count.
    mapping.I16(1).Zeros(38);
    Write(env.Root() / "m" / "Good", mapping.b);
    mapping.Zeros(1);
    Write(env.Root() / "m" / "Long", mapping.b);
    EXPECT_TRUE(IsClassicMappingFile(env.Root() / "m" / "Good"));
    EXPECT_FALSE(IsClassicMappingFile(env.Root() / "m" / "Long"));
    EXPECT_EQ(CountClassicFiles(env.Root() / "m", kClassicMappingType), 1);
}

} // namespace
} // namespace vexil::test
