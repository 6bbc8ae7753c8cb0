/*
 * Checks how trashed objects are located, found by their original path and purged, using a trash
 * folder built by hand inside the test's own data home. Trashed writes an object and its matching
 * info file, and the tests then vary the recorded path, the recorded deletion date and the info
 * file's own modification time.
 */
#include "foundation/TrashFolder.h"

#include "tests/foundation/FileTestTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

namespace vexil::test
{
namespace
{

class TrashFolderTest : public FileTest
{
protected:
    // A trashed object as a file manager leaves it: the object in files/ and its info
    // file, written by hand.
    void Trashed(const std::string& name, const std::string& pathValue, const std::string& date)
    {
        Put("data/Trash/files/" + name, {'x'});
        const std::string info = "[Trash Info]\nPath=" + pathValue + "\nDeletionDate=" + date + "\n";
        // The info file carries the object's full name plus ".trashinfo"; that shared name is what
        // ties the two together.
        Put("data/Trash/info/" + name + ".trashinfo", Bytes(info.begin(), info.end()));
    }
    static std::string LocalDate(std::time_t when)
    {
        // The deletion date is written in local time without a zone.
        std::tm local{};
        localtime_r(&when, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
        return text;
    }
    std::filesystem::path Files() const { return Root() / "data/Trash/files"; }
};

TEST_F(TrashFolderTest, TheTrashLivesInTheDataHome)
{
    EXPECT_EQ(GetTrashFolder(), Root() / "data/Trash");
}

TEST_F(TrashFolderTest, FindsTheObjectOfAnEncodedPathTrashedAfterTheDrag)
{
    const std::time_t now = std::time(nullptr);
    Trashed("Daily.txt", "/home/u/My%20Drags/Daily.txt", LocalDate(now));
    Trashed("Other.txt", "/home/u/Other.txt", LocalDate(now));
    // Names the same original as Daily.txt, with a plain space instead of %20, but its date is an
    // hour too early.
    Trashed("Daily.2.txt", "/home/u/My Drags/Daily.txt", LocalDate(now - 3600));   // trashed earlier
    Trashed("Bad.txt", "/home/u/My%2GDrags/Daily.txt", LocalDate(now));            // broken escape
    Trashed("Colon.txt", "/home/u/a%3ab%3A.txt", LocalDate(now));                  // either case of hex

    EXPECT_EQ(FindTrashedObject("/home/u/My Drags/Daily.txt", now - 1), Files() / "Daily.txt");
    EXPECT_EQ(FindTrashedObject("/home/u/a:b:.txt", now - 1), Files() / "Colon.txt");
    EXPECT_EQ(FindTrashedObject("/home/u/Missing.txt", now - 1), std::filesystem::path());
    // The same original trashed before the drag does not count.
    std::filesystem::remove(Files() / "Daily.txt");
    // The info file of Daily.txt is still there, so this also shows that an entry without its
    // object is not returned.
    EXPECT_EQ(FindTrashedObject("/home/u/My Drags/Daily.txt", now - 1), std::filesystem::path());
}

TEST_F(TrashFolderTest, InfoFilesWrittenBeforeTheDragAreNotRead)
{
    const std::time_t now = std::time(nullptr);
    Trashed("Old.txt", "/home/u/Old.txt", LocalDate(now));
    // The recorded date stays current and just the file time moves back an hour, so the two
    // lookups below differ by file time alone.
    std::filesystem::last_write_time(Root() / "data/Trash/info/Old.txt.trashinfo",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(FindTrashedObject("/home/u/Old.txt", now - 1), std::filesystem::path());
    EXPECT_EQ(FindTrashedObject("/home/u/Old.txt", now - 7200), Files() / "Old.txt");
}

TEST_F(TrashFolderTest, PurgeRemovesTheObjectAndItsInfoOnlyInsideTheTrash)
{
    Trashed("Daily.txt", "/home/u/Daily.txt", LocalDate(std::time(nullptr)));
    // Has the same file name as the trashed object, so a refusal must rest on the location.
    const std::filesystem::path outside = Put("elsewhere/Daily.txt", {'x'});
    EXPECT_FALSE(PurgeTrashedObject(outside));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(PurgeTrashedObject(Files() / "Daily.txt"));
    EXPECT_FALSE(std::filesystem::exists(Files() / "Daily.txt"));
    EXPECT_FALSE(std::filesystem::exists(Root() / "data/Trash/info/Daily.txt.trashinfo"));
}

} // namespace
} // namespace vexil::test
