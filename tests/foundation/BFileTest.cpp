/*
 * Checks file objects against real files in a test folder: naming, opening, seeking, reading,
 * buffered writing and safe saving. A BFile may be pending, knowing only its parent and name,
 * until the file is made or found. Failures arrive either as returned status codes or as thrown
 * BExceptions, and the tests pin down which, with the exact code. The saving tests also count the
 * folder's entries, because a save goes through a temporary file that must be gone afterwards
 * whether it worked or not. Two tests change limits or compare long runs of operations, so their
 * order of steps matters.
 */
#include "foundation/BFile.h"

#include "FileTestTools.h"
#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/FileNameLimits.h"
#include "foundation/FolderWalk.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using vexil::test::Bytes;

namespace
{
// Adds nothing to the shared fixture except the suite name; Root, Put, Folder and Get come from
// there.
class BFileTest : public vexil::test::FileTest
{
};

// Each byte equals its own offset, so the value read tells where it came from: the first byte
// after moving to 80 must be 80.
Bytes Hundred()
{
    Bytes b(100);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(i);
    return b;
}

// Reads Linux's list of this process's descriptors. Listing it opens a descriptor too, which is
// counted each time and so cancels out when two results are compared.
size_t OpenDescriptors()
{
    return size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Runs f and answers the BException it throws (code 0 when none).
template <class F>
BException Caught(F&& f)
{
    try
    {
        f();
    }
    catch (const BException& e)
    {
        return e;
    }
    return BException();
}
} // namespace

TEST_F(BFileTest, PendingFileKnowsNameAndParentButDoesNotExist)
{
    // Built from a folder and a name, the object needs no file on disk to answer for either.
    BFile file(Root(), BCFString("Missing.txt"));
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.IsFolder());
    EXPECT_TRUE(file.GetName() == BCFString("Missing.txt"));
    EXPECT_EQ(file.GetParentFSRef(), Root());
}

TEST_F(BFileTest, CreateTwiceThrowsBadNameStampedCreating)
{
    BFile file(Root(), BCFString("New.custind"));
    EXPECT_EQ(file.Create(), 0);
    EXPECT_TRUE(file.IsFile());
    // The second call throws instead of returning its code, and the exception carries the
    // operation and the file's name for the message.
    const BException e = Caught([&] { file.Create(); });
    EXPECT_EQ(e.code, -37);
    EXPECT_EQ(e.operation, vexil::kFileOpCreating);
    EXPECT_EQ(e.objectKind, 0);
    EXPECT_EQ(e.domain, vexil::kFileSystemDomain);
    EXPECT_TRUE(e.subjectName == BCFString("New.custind"));
}

TEST_F(BFileTest, NameWithoutExtension)
{
    // Only the part after the last dot is an extension, and only with text on both sides of that
    // dot: .profile and End. are returned whole.
    const struct
    {
        const char* name;
        const char* stem;
    } cases[] = {{"Report.final.csv", "Report.final"}, {"Data", "Data"}, {".profile", ".profile"}, {"End.", "End."}};
    for (const auto& c : cases)
    {
        BFile file(Put(c.name));
        EXPECT_TRUE(file.GetName(true) == BCFString(c.stem)) << c.name;
    }
}

TEST_F(BFileTest, TypeComesFromOurExtensionOrOurHeader)
{
    // Twelve bytes: a four-byte creator, a four-byte type and a four-byte version with its high
    // byte first. Only the type differs between the two.
    const Bytes quoteHeader = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'q', 0, 0, 0, 1};
    const Bytes textHeader = {'V', 'X', 'L', 'a', 'T', 'E', 'X', 'T', 0, 0, 0, 1};
    const struct
    {
        const char* name;
        Bytes bytes;
        // A known extension settles the type without looking at the content; otherwise the header
        // does. The .B of BRK.B is not known, so the header makes it VXLq. Zero means untyped,
        // which does not keep DATA.CSV from counting as text.
        OSType type;
        bool text;
    } cases[] = {
        {"BRK.B", quoteHeader, FourCharCode("VXLq"), false},     // a dot in a ticker is no extension of ours
        {"Chart.chartsuite", {}, FourCharCode("VXLc"), false},   // typed by name even when empty
        {"Other.PORTFOLIO", {}, FourCharCode("VXLp"), false},    // case ignored
        {"plain", {'a', 'b'}, 0, false},                         // no header: untyped, still exists
        {"quotes", textHeader, FourCharCode("TEXT"), true},
        {"DATA.CSV", {}, 0, true},
    };
    for (const auto& c : cases)
    {
        BFile file(Put(c.name, c.bytes));
        EXPECT_TRUE(file.Exists()) << c.name;
        EXPECT_EQ(file.GetFileType(), c.type) << c.name;
        EXPECT_EQ(file.IsTextFile(), c.text) << c.name;
    }
}

TEST_F(BFileTest, SeekModes)
{
    BFile file(Put("f", Hundred()));
    StOpenForRead open(file);
    const struct
    {
        // Mode 1 counts from the start, 2 backwards from the end and 3 from the current position.
        // In a file of 100 bytes, 10 in mode 2 therefore lands on 90, and a negative offset is
        // meant for mode 3.
        int32_t from, offset, mode, expected;
    } cases[] = {{0, 10, 1, 10}, {0, 10, 2, 90}, {50, 5, 3, 55}, {50, -5, 3, 45}, {0, 0, 2, 100}};
    for (const auto& c : cases)
    {
        file.SetPosition(c.from);
        file.Seek(c.offset, c.mode);
        EXPECT_EQ(file.GetPosition(), c.expected) << c.offset << " mode " << c.mode;
    }
    // Position 100, just behind the last byte, is allowed, as the last row shows. Before the start
    // gives -40 and beyond the end -39.
    EXPECT_EQ(Caught([&] { file.Seek(-1, 1); }).code, -40);
    EXPECT_EQ(Caught([&] { file.Seek(101, 1); }).code, -39);
}

TEST_F(BFileTest, WriteAllCutsTheOlderLongerContent)
{
    const fs::path p = Put("f", Hundred());
    BFile file(p);
    {
        // The inner scope closes the file before its size on disk is checked.
        StOpenForReadWrite open(file);
        const char ten[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
        file.WriteAll(ten, 10);
        EXPECT_EQ(file.GetLength(), 10);
    }
    EXPECT_EQ(fs::file_size(p), 10u);
}

TEST_F(BFileTest, ReadUpToStopsAtTheEnd)
{
    BFile file(Put("f", Hundred()));
    StOpenForRead open(file);
    file.SetPosition(80);
    BVector<char> bytes;
    // Asked for 50 bytes at position 80, it reads the 20 that remain, sizes the vector to match
    // and reports success; running into the end is no error for this call.
    EXPECT_EQ(file.ReadUpTo(bytes, 50), 0);
    ASSERT_EQ(bytes.size(), 20);
    EXPECT_EQ(bytes[0], 80);
    EXPECT_EQ(file.GetPosition(), 100);
}

TEST_F(BFileTest, ReadInTwoFillsBothPlacesOrSaysTheFileIsShort)
{
    BFile file(Put("f", Hundred()));
    StOpenForRead open(file);
    // In the last row 10 bytes remain from 90: four go to the head and six, 94 to 99, to the body.
    // The status is -39, yet the bytes that were there have been delivered and the position is
    // 100.
    struct Case { int32_t from, head, body, status, bodyFilled; };
    const Case cases[] = {
        {0, 10, 90, 0, 90},     // the whole file
        {5, 0, 20, 0, 20},      // no head
        {90, 4, 20, -39, 6},    // past the end: what the file holds
    };
    for (const Case& c : cases)
    {
        // The file holds values 0 to 99 only, so 0xEE marks places that were not written. Body
        // places past the end of the file must still hold it.
        Bytes head(size_t(c.head), 0xEE);
        Bytes body(size_t(c.body), 0xEE);
        file.SetPosition(c.from);
        EXPECT_EQ(file.GetBytesInTwo(head.data(), c.head, body.data(), c.body), c.status) << c.from;
        EXPECT_EQ(file.GetPosition(), c.from + c.head + c.bodyFilled) << c.from;
        for (int32_t i = 0; i < c.head; ++i)
            ASSERT_EQ(head[size_t(i)], uint8_t(c.from + i)) << c.from;
        for (int32_t i = 0; i < c.body; ++i)
            ASSERT_EQ(body[size_t(i)], i < c.bodyFilled ? uint8_t(c.from + c.head + i) : 0xEE) << c.from;
    }
}

TEST_F(BFileTest, ShortReadThrowsEndOfFile)
{
    BFile file(Put("f", {1, 2}));
    StOpenForRead open(file);
    // A long takes four bytes and the file has two.
    EXPECT_EQ(Caught([&] { file.ReadLong(); }).code, -39);
}

TEST_F(BFileTest, SetToChild)
{
    BFile folder(Folder("dir"));
    // A missing child is reported by the returned code, but the object moves to it all the same
    // and is then pending, ready to be created.
    EXPECT_EQ(folder.SetToChild(BCFString("missing")), -43);
    EXPECT_TRUE(folder.IsPending());
    EXPECT_TRUE(folder.GetName() == BCFString("missing"));

    BFile file(Put("file"));
    // A plain file has no children. The object stays what it was and does not become pending.
    EXPECT_EQ(file.SetToChild(BCFString("x")), -120);
    EXPECT_FALSE(file.IsPending());

    BFile parent(Root());
    EXPECT_EQ(parent.SetToChild(BCFString("file")), 0);
    EXPECT_TRUE(parent.IsFile());
}

TEST_F(BFileTest, DuplicateTakesTheFirstFreeNumber)
{
    Put("Chart.chartsuite", {1});
    Put("Chart 1.chartsuite", {2});
    BFile file(Root() / "Chart.chartsuite");
    // The number goes before the extension. Number 1 is taken, so the copy gets 2, and the object
    // then stands for the copy, not for the original.
    file.Duplicate(1, true);
    EXPECT_TRUE(file.GetName() == BCFString("Chart 2.chartsuite"));
    // The content is that of the original, 1, and not of the neighbour numbered 1, which holds 2.
    EXPECT_EQ(Get(Root() / "Chart 2.chartsuite"), Bytes{1});

    Put("Notes.txt");
    // With 1 to 9 taken there is no try at 10; the call gives up with -48.
    for (int i = 1; i <= 9; ++i)
        Put("Notes " + std::to_string(i) + ".txt");
    BFile notes(Root() / "Notes.txt");
    const BException e = Caught([&] { notes.Duplicate(1, true); });
    EXPECT_EQ(e.code, -48);
    EXPECT_EQ(e.operation, vexil::kFileOpCopying);
}

TEST_F(BFileTest, IsInFolder)
{
    const fs::path top = Folder("top");
    const fs::path file = Put("top/sub/file");
    Folder("other");
    const struct
    {
        fs::path object, folder;
        // Matters only when object and folder are the same. Files further down count as inside,
        // and a plain file contains nothing.
        bool includeSelf, expected;
    } cases[] = {
        {top, top, true, true},  {top, top, false, false},  {file, top, false, true},
        {Root() / "other", top, true, false}, {top, file, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BFile(c.object).IsInFolder(c.folder, c.includeSelf), c.expected)
            << c.object << " in " << c.folder << " self " << c.includeSelf;
}

TEST_F(BFileTest, RenameRefusesNamesThatLeaveTheFolder)
{
    BFile file(Put("a.txt"));
    // The same object is used for each bad name and then for the good one, so a refusal must leave
    // it naming a.txt.
    for (const char* bad : {"", ".", "..", "../x", "a/b"})
        EXPECT_EQ(Caught([&] { file.Rename(BCFString(bad)); }).code, -37) << bad;
    file.Rename(BCFString("b.txt"));
    // After a rename the object follows the file to its new path.
    EXPECT_EQ(file.GetFSRef(), Root() / "b.txt");
}

TEST_F(BFileTest, DescriptorIsClosedOnceWhateverEndsIt)
{
    const fs::path p = Put("f", {1});
    // Counted after the file is made, so only descriptors opened below can change the number.
    const size_t before = OpenDescriptors();
    {
        BFile file(p);
        file.OpenDataFork(BFile::kPermRead);
        file.CloseDataFork();
        EXPECT_EQ(Caught([&] { file.CloseDataFork(); }).code, -51); // forgotten, never closed twice
        // Left open on purpose: the destructor at the end of this scope has to close it.
        file.OpenDataFork(BFile::kPermRead);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(BFileTest, LockedFileIsNotDeleted)
{
    const fs::path p = Put("locked");
    // Taking away the owner's write permission is what makes a file locked here. The system itself
    // would allow the deletion, as that depends on the folder's permissions, so the refusal has to
    // come from BFile.
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::remove);
    BFile file(p);
    EXPECT_EQ(Caught([&] { file.DeleteFile(); }).code, -45);
    EXPECT_TRUE(fs::exists(p));
}

TEST_F(BFileTest, InterruptedSaveLeavesTheOldFile)
{
    const Bytes old = LongHeader("VXLp", 0x0102030405060708);
    const fs::path p = Put("docs/Folio.portfolio", old);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The header with its fingerprint is 20 bytes long, so the failure comes before anything is
    // written, inside the header, right at its end and well past it.
    for (int32_t k : {0, 5, 20, 64})
    {
        BFile file(p);
        const BException e = Caught([&] {
            vexil::StSafeSave::Save(file, [&](BStream& s) {
                for (int32_t i = 0; i < k; ++i)
                    s.WriteBytes("x", 1);
                BException::Throw(-34); // the disk filled up after k bytes
            });
        });
        // The writer's own error must come out of the save unchanged.
        EXPECT_EQ(e.code, -34);
        EXPECT_EQ(Get(p), old) << k;
        // The folder holds this one document, so a second entry would be a temporary file left
        // behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(p.parent_path()), fs::directory_iterator()), 1) << "temporary left";
    }
    BFile file(p);
    vexil::StSafeSave::Save(file, [](BStream& s) {
        // The version changes to 2 but the eight bytes of the fingerprint are carried over from
        // the old file, although the writer is not given them. They are at hand because the save
        // seeds its stream with the old header.
        BFileHeader::WriteKeepingFingerprint(s, FourCharCode("VXLp"), 2);
        s.WriteLong(7);
    });
    const Bytes expected = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 2, // creator, type, version 2
                            1, 2, 3, 4, 5, 6, 7, 8,                            // the old fingerprint
                            0, 0, 0, 7};
    EXPECT_EQ(Get(p), expected);
    // The content is replaced through another file, so the permissions set above have to be
    // carried over to it.
    EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A content shorter than the seeded header is not padded with its rest.
    vexil::StSafeSave::Save(file, [](BStream& s) { s.WriteLong(1); });
    EXPECT_EQ(Get(p), (Bytes{0, 0, 0, 1}));
}

TEST_F(BFileTest, SaveReplacesALinksTargetKeepsPermissionsAndRefusesALockedFile)
{
    // A save through a symbolic link replaces the file it points at and keeps the
    // link; a locked file is refused (-45) and left as it was; a new file is made.
    const fs::path target = Put("docs/Target.portfolio", Bytes{1, 2});
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, Root() / "docs/Link.portfolio");
    const fs::path locked = Put("docs/Locked.portfolio", Bytes{3});
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    const auto save = [](BFile& file) { vexil::StSafeSave::Save(file, [](BStream& s) { s.WriteLong(7); }); };
    const Bytes seven = {0, 0, 0, 7};

    BFile link(Root() / "docs/Link.portfolio");
    save(link);
    // Replacing the link's own path would have turned it into an ordinary file and left the target
    // with its old content.
    EXPECT_TRUE(fs::is_symlink(Root() / "docs/Link.portfolio"));
    EXPECT_EQ(Get(target), seven);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    BFile lockedFile(locked);
    EXPECT_EQ(Caught([&] { save(lockedFile); }).code, -45);
    EXPECT_EQ(Get(locked), Bytes{3});

    // A pending file, so there is no old content, header or permissions to take over.
    BFile fresh(Root() / "docs", BCFString("New.portfolio"));
    save(fresh);
    EXPECT_EQ(Get(Root() / "docs/New.portfolio"), seven);
    // The four entries are the target, the link, the locked file and the new one.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root() / "docs"), fs::directory_iterator()), 4) << "temporary left";
}

TEST_F(BFileTest, BufferedWritesReadAndEndAsWritesStraightThrough)
{
    // The same writes, seeks, reads and cuts on a file that buffers its writes and
    // on one that writes each straight through: every read answers the same bytes,
    // positions and lengths agree, and the files end byte for byte the same. Writes
    // land after, inside and before the buffered run, and some are as large as the
    // buffer or larger.
    constexpr int32_t kBuffer = BFile::kWriteBufferBytes;
    // A fixed seed repeats the same steps on each run, so a step number in a failure can be
    // reached again.
    std::mt19937 random(80);
    std::vector<char> source(size_t(kBuffer) + 64);
    for (char& c : source)
        c = char(random());
    BFile buffered(Put("buffered")), direct(Put("direct"));
    buffered.OpenDataFork(BFile::kPermReadWrite);
    direct.OpenDataFork(BFile::kPermReadWrite);
    buffered.BufferWrites();
    const int32_t smallSizes[] = {1, 2, 4, 8, 100, 4096};
    const int32_t largeSizes[] = {kBuffer - 1, kBuffer, kBuffer + 7};
    int32_t longest = 0;
    for (int32_t step = 0; step < 600; ++step)
    {
        SCOPED_TRACE(step);
        // Out of 20 values, 0 to 11 write, 12 to 16 seek, 17 and 18 read and 19 cuts the file.
        // Only 0 picks one of the large sizes, so the buffer mostly fills through small writes.
        const uint32_t what = random() % 20;
        if (what < 12)
        {
            const int32_t n = what == 0 ? largeSizes[random() % 3] : smallSizes[random() % 6];
            const char* from = source.data() + random() % 64;
            buffered.WriteBytes(from, n);
            direct.WriteBytes(from, n);
        }
        else if (what < 17)
        {
            // Half the seeks go a little way back, into bytes written just before.
            const int32_t length = direct.GetLength();
            const int32_t mode = int32_t(random() % 3) + 1;
            // The 1 added to the length lets a seek land exactly at the end and keeps the divisor
            // above zero while the file is empty.
            const int32_t to = random() % 2 == 0 ? std::max(direct.GetPosition() - int32_t(random() % 6000), 0)
                                                 : int32_t(random() % uint32_t(length + 1));
            // Puts the same goal in the terms of each mode. With length 100, position 60 and goal
            // 55, the offset is 55 from the start, 45 from the end or -5 from the current
            // position.
            const int32_t offset = mode == vexil::kSeekFromStart ? to
                                   : mode == vexil::kSeekFromEnd ? length - to
                                                                 : to - direct.GetPosition();
            buffered.Seek(offset, mode);
            direct.Seek(offset, mode);
        }
        else if (what < 19)
        {
            // The call takes its count by pointer, so each file gets a variable of its own. The
            // limit to the bytes left keeps the reads from running short.
            int32_t n = std::min(direct.GetBytesLeft(), 5000), m = n;
            // One byte more than is read, so that a read of zero bytes still has a real address to
            // go to.
            std::vector<char> fromBuffered(size_t(n) + 1), fromDirect(size_t(n) + 1);
            ASSERT_EQ(buffered.GetBytes(fromBuffered.data(), &n), 0);
            ASSERT_EQ(direct.GetBytes(fromDirect.data(), &m), 0);
            ASSERT_EQ(n, m);
            ASSERT_EQ(fromBuffered, fromDirect);
        }
        else
        {
            // The new length is at most the present one, so this step cuts and does not extend.
            const int32_t length = int32_t(random() % uint32_t(direct.GetLength() + 1));
            buffered.SetLength(length);
            direct.SetLength(length);
        }
        ASSERT_EQ(buffered.GetPosition(), direct.GetPosition());
        ASSERT_EQ(buffered.GetLength(), direct.GetLength());
        ASSERT_EQ(buffered.GetWrittenEnd(), direct.GetWrittenEnd());
        longest = std::max(longest, direct.GetLength());
    }
    // Closing writes out what the buffer still holds; the contents on disk can be compared only
    // after that.
    buffered.CloseDataFork();
    direct.CloseDataFork();
    // Makes sure that the run went well past the buffer's size, without which the comparison would
    // say little about writing it out.
    EXPECT_GT(longest, 2 * kBuffer);
    EXPECT_EQ(Get(Root() / "buffered"), Get(Root() / "direct"));
}

TEST_F(BFileTest, ABufferedWriteThatFailsIsAnsweredUntilItIsWritten)
{
    // A file-size limit stands in for a full disk: the buffered bytes cannot all be
    // written. Every later call that writes them out fails again, so neither a read
    // whose failure a reader shrugs off nor a flush loses them silently; a safe save
    // then fails and keeps the old file.
    const Bytes old = Hundred();
    const fs::path path = Put("limited/Doc", old);
    // Passing the size limit raises this signal, which by default ends the process. With it
    // ignored, the write fails with an error that can be checked.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit tiny = limit;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // at the end.
    tiny.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const std::vector<char> bytes(10000, 'x');
    // Declared outside the block so that it can be judged once the limit has been lifted.
    BException saveFailure;
    {
        BFile file(Put("limited/scratch"));
        file.OpenDataFork(BFile::kPermReadWrite);
        file.BufferWrites();
        int32_t count = int32_t(bytes.size());
        EXPECT_EQ(file.PutBytes(bytes.data(), &count), 0); // held in the buffer
        EXPECT_EQ(count, int32_t(bytes.size()));
        // Moving does not fail by itself. The read that follows has to write out the 10000
        // buffered bytes first, and only 4096 fit.
        file.SetPosition(0);
        char c = 0;
        int32_t one = 1;
        EXPECT_NE(file.GetBytes(&c, &one), 0);
        EXPECT_NE(file.WriteBufferedBytes(), 0);
        EXPECT_NE(Caught([&] { file.Flush(); }).code, 0);
        EXPECT_NE(Caught([&] { file.CloseDataFork(); }).code, 0);
        // The close reports the lost bytes but still gives up the descriptor, so a failed close
        // must not be tried again.
        EXPECT_FALSE(file.IsOpen());
        BFile target(path);
        saveFailure = Caught([&] {
            vexil::StSafeSave::Save(target, [&](BStream& s) { s.WriteBytes(bytes.data(), int32_t(bytes.size())); });
        });
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The limit and the signal handling belong to the whole process, so both are put back before
    // the remaining checks and before other tests run.
    std::signal(SIGXFSZ, signalBefore);
    EXPECT_NE(saveFailure.code, 0);
    EXPECT_EQ(Get(path), old);
    // The two entries are Doc and scratch.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 2)
        << "temporary left";
}

TEST_F(BFileTest, EveryNameTheFileSystemTakesCanBeSaved)
{
    // 250 bytes, and 80 three-byte characters with an extension (251 bytes): the
    // temporary beside them has a short name of its own.
    std::string cjk;
    for (int i = 0; i < 80; ++i)
        cjk += "\u6f22";
    // Linux file systems commonly allow 255 bytes for a name, so a temporary named by adding to
    // any of these could pass the limit.
    for (const std::string& name : {std::string(250, 'n'), cjk + ".chartsuite", std::string(255, 'x')})
    {
        SCOPED_TRACE(name.size());
        const fs::path p = Folder("long") / name;
        BFile file(p.parent_path(), BCFString::FromUTF8(name));
        // The first round makes the file and the second replaces it, so both ways through the save
        // meet the long name.
        for (const uint8_t value : {1, 2})
        {
            vexil::StSafeSave::Save(file, [&](BStream& s) { s.WriteBytes(&value, 1); });
            EXPECT_EQ(Get(p), (Bytes{value}));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(p.parent_path()), fs::directory_iterator()), 1);
        // Leaves the folder empty for the next name, on which the count of one entry relies.
        fs::remove(p);
    }
}

// A name the file system cannot take whole is refused, never cut: over 255
// UTF-16 units, or over 255 bytes of UTF-8 within them.
TEST_F(BFileTest, NamesTooLongAreRefusedNeverCut)
{
    const auto repeat = [](const char* unit, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    const struct
    {
        const char* what;
        // A string object instead of a plain pointer, so that the row with a NUL keeps its three
        // bytes and is not cut after the first.
        std::string name;
        // Both limits have to hold. 255 Chinese characters are within the 255 units but take 765
        // bytes and are refused, while 85 of them take exactly 255 bytes and pass.
        bool taken;
    } cases[] = {
        {"255 ASCII bytes", std::string(255, 'a'), true},
        {"256 units", std::string(256, 'a'), false},
        {"255 CJK units (765 bytes)", repeat("\u6f22", 255), false},
        {"100 CJK characters (300 bytes)", repeat("\u6f22", 100), false},
        {"85 CJK characters (255 bytes)", repeat("\u6f22", 85), true},
        {"control characters", "a\x01b\tc", true},
        {"NUL", std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const BCFString name = BCFString::FromUTF8(c.name);
        // The two checks together must foretell what the file calls below do with the same name.
        EXPECT_EQ(vexil::FitsNameLimit(name) && vexil::IsSafeComponent(name), c.taken);
        // Creating a file and saving one reach the disk by separate ways, and both must refuse
        // with the same code.
        for (const bool safeSave : {false, true})
        {
            const fs::path folder = Folder("names");
            BFile file(folder, name);
            const BException failure = Caught([&] {
                if (safeSave)
                    vexil::StSafeSave::Save(file, [](BStream& s) { s.WriteBytes("x", 1); });
                else
                    file.Create();
            });
            EXPECT_EQ(failure.code, c.taken ? 0 : vexil::kBdNamErr) << safeSave;
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            // Either the name stands there in full or the folder is empty. A shortened name or a
            // temporary left over would show in this list.
            EXPECT_EQ(names, c.taken ? std::vector<std::string>{c.name} : std::vector<std::string>{}) << safeSave;
            fs::remove_all(folder);
        }
    }
}

TEST_F(BFileTest, AReadThroughLengthIsAskedOnceAndKept)
{
    // The first call that needs the length asks for it; later calls are answered
    // from it, so bytes another writer appends meanwhile go unseen until the
    // file is opened again.
    const fs::path path = Put("grows", Hundred());
    BFile file(path);
    file.OpenDataForkToReadThrough();
    EXPECT_EQ(file.GetLength(), 100);
    // The stream is a temporary object, closed at the end of this statement, so the five bytes are
    // in the file before the length is asked for again.
    std::ofstream(path, std::ios::binary | std::ios::app).write("12345", 5);
    EXPECT_EQ(file.GetLength(), 100);
    EXPECT_EQ(file.GetBytesLeft(), 100);
    // Seeking from the end goes by the kept length too, hence 100 and not 105.
    file.Seek(0, vexil::kSeekFromEnd);
    EXPECT_EQ(file.GetPosition(), 100);
    file.CloseDataFork();
    file.OpenDataForkToReadThrough();
    EXPECT_EQ(file.GetLength(), 105);
    file.CloseDataFork();
}

TEST_F(BFileTest, OpeningToReadThroughAsksOnlyWhatIsUsed)
{
    const fs::path data = Put("hundred", Hundred());
    const fs::path folder = Folder("folder");
    const fs::path missing = Root() / "missing";
    const struct
    {
        fs::path path;
        bool pending;
        // A length below zero is the error code that asking for it must throw. Zeros in the rows
        // that fail to open are not looked at.
        int32_t openCode, readCode, length;
    } cases[] = {
        {data, false, 0, 0, 100},
        {data, true, 0, 0, 100},
        {folder, false, 0, -1302, -1302}, // a folder opens and fails its first read
        {missing, false, -43, 0, 0},
        {missing, true, -43, 0, 0},
    };
    for (const auto& c : cases)
    {
        // A pending file is given as folder and name, the other as a full path. Both must open in
        // the same way and fail with the same code.
        BFile file = c.pending ? BFile(c.path.parent_path(), BCFString::FromUTF8(c.path.filename().native()))
                               : BFile(c.path);
        const BException opened = Caught([&] { file.OpenDataForkToReadThrough(); });
        EXPECT_EQ(opened.code, c.openCode) << c.path;
        if (c.openCode != 0)
        {
            // The error of the usual opening, stamped the same way.
            BFile usual = file;
            // Opened on a copy, so the attempt leaves the first object as its own failure left it
            // for the path check below.
            const BException expected = Caught([&] { StOpenForRead open(usual); });
            EXPECT_EQ(opened.code, expected.code) << c.path;
            EXPECT_EQ(opened.operation, expected.operation) << c.path;
            EXPECT_TRUE(opened.subjectName == expected.subjectName) << c.path;
            EXPECT_FALSE(file.GetPath().IsNotEmpty()) << c.path;
            continue;
        }
        EXPECT_FALSE(file.IsPending()) << c.path; // the opening resolved it
        EXPECT_EQ(file.GetFSRef(), c.path);
        char head[10] = {};
        uint8_t body[200] = {};
        // Asking for more than the file holds, content with the head: one read, no error.
        EXPECT_EQ(file.GetBytesInTwo(head, 10, body, 200, 10), c.readCode) << c.path;
        if (c.readCode == 0)
        {
            EXPECT_EQ(file.GetPosition(), 100);
            // The head took bytes 0 to 9, so the body begins with 10 and its place 89 holds the
            // file's last byte, 99.
            EXPECT_EQ(body[89], 99);
        }
        int32_t length = 0;
        EXPECT_EQ(Caught([&] { length = file.GetLength(); }).code, c.length < 0 ? c.length : 0) << c.path;
        if (c.length >= 0)
        {
            EXPECT_EQ(length, c.length) << c.path;
        }
        if (c.readCode == 0)
        {
            // Asked for when needed, the length serves the stream's other calls.
            file.Seek(10, vexil::kSeekFromEnd);
            EXPECT_EQ(file.GetPosition(), 90);
            BVector<char> all;
            // Gives the whole content although the position is at 90, so it reads from the start
            // and not from where the file stands.
            EXPECT_EQ(file.ReadAll(all), 0);
            EXPECT_EQ(all.size(), 100u);
            // Content with fewer bytes than asked is still short when the file ends first.
            file.SetPosition(95);
            // Five bytes are left from 95 on, one fewer than the 6 asked for in the last argument.
            // They are still consumed, which leaves the position at 100.
            EXPECT_EQ(file.GetBytesInTwo(head, 10, nullptr, 0, 6), -39);
            EXPECT_EQ(file.GetPosition(), 100);
        }
        file.CloseDataFork();
    }
}
