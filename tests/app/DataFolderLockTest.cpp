#include "app/DataFolderLock.h"

#include "app/InstanceServer.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/ProgramProcessSupport.h"
#include "tests/app/SecondStartSupport.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

using LockState = DataFolderLock::State;

class DataFolderLockTest : public TestEnvironment
{
protected:
    fs::path Home() { return Environment().DataHome(); }
    fs::path Root() { return Home() / "Vexil"; }
};

// Where the lock is asked for: in the data folder, made whole when there is none,
// and nothing of an existing one changed.
TEST_F(DataFolderLockTest, TheLockLiesInTheDataFolderMadeWholeWhenMissing)
{
    const fs::path elsewhere = Environment().Root() / "elsewhere";
    struct Case
    {
        const char* name;
        std::function<void()> make;
        fs::path folder;          // where the lock file lies
        mode_t rootMode;          // of what has the data folder's name afterwards
    } const cases[] = {
        {"none yet", [] {}, Root(), 0700},
        {"a folder open to others",
         [&] {
             fs::create_directories(Root() / "Workspaces");
             ::chmod(Root().c_str(), 0755);
         },
         Root(), 0755},
        {"a link to a data folder elsewhere",
         [&] {
             fs::create_directories(elsewhere / "Workspaces");
             fs::create_directory_symlink(elsewhere, Root());
         },
         fs::canonical(Environment().Root()) / "elsewhere", 0777},
        // Start-up replaces or asks about it; the lock cannot wait for that.
        {"a plain file", [&] { std::ofstream(Root()) << "x"; }, fs::canonical(Home()), 0644},
    };
    const mode_t oldMask = ::umask(022);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Root());
        c.make();
        DataFolderLock lock(Home());
        EXPECT_EQ(lock.Problem(), "");
        EXPECT_EQ(lock.Folder(), c.folder);
        ASSERT_EQ(lock.TryTake(), LockState::kHeld);
        EXPECT_EQ(lock.LockFile(), c.folder / kDataFolderLockName);
        EXPECT_EQ(FileMode(lock.LockFile()), 0600u);
        EXPECT_EQ(FileMode(Root()), c.rootMode);
        // A made data folder is one start-up takes without asking.
        if (std::string(c.name) == "none yet")
        {
            EXPECT_TRUE(IsValidDataFolder(Root()));
            EXPECT_EQ(FileMode(Root() / "Workspaces"), 0700u);
            std::vector<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(Home()))
                names.push_back(entry.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{"Vexil"});   // no temporary left behind
        }
    }
    ::umask(oldMask);
}

// One holder at a time; the lock ends with its holder, so the next start (or a restart
// in the same process) takes it.
TEST_F(DataFolderLockTest, OneHolderAtATimeUntilItEnds)
{
    auto first = std::make_unique<DataFolderLock>(Home());
    DataFolderLock second(Home());
    ASSERT_EQ(first->TryTake(), LockState::kHeld);
    EXPECT_EQ(first->TryTake(), LockState::kHeld);
    EXPECT_EQ(second.TryTake(), LockState::kHeldByAnother);

    // The holder's socket is read back only once it is a socket of this user's.
    EXPECT_EQ(second.RecordedSocket(), "");
    const fs::path socketPath = Environment().Root() / "socket";
    EXPECT_TRUE(first->RecordSocket(socketPath.native()));
    EXPECT_FALSE(second.RecordSocket("/elsewhere"));
    EXPECT_EQ(second.RecordedSocket(), "");
    const int fd = BindSilentSocket(socketPath);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(second.RecordedSocket(), socketPath.native());
    ::close(fd);

    first.reset();
    EXPECT_EQ(second.TryTake(), LockState::kHeld);
    DataFolderLock third(Home());
    EXPECT_EQ(third.TryTake(), LockState::kHeldByAnother);
}

TEST_F(DataFolderLockTest, ALockFileThatCannotBeOpenedIsNamedWithWhatToDo)
{
    fs::create_directories(Root() / "Workspaces");
    fs::create_directory_symlink(Environment().Root(), Root() / kDataFolderLockName);
    DataFolderLock lock(Home());
    EXPECT_EQ(lock.TryTake(), LockState::kUnusable);
    EXPECT_NE(lock.Problem().find((Root() / kDataFolderLockName).native()), std::string::npos) << lock.Problem();
    EXPECT_NE(lock.Problem().find("then start Vexil again"), std::string::npos) << lock.Problem();
}

// A second start on the same data folder hands its files to the holder through the
// socket the holder recorded; with nobody answering it gives up, having sent nothing.
class DataFolderClaimTest : public DataFolderLockTest
{
protected:
    void SetUp() override
    {
        DataFolderLockTest::SetUp();
        EnsureApplication();
    }

    // Claims as a second start does while this thread runs the holder's event loop.
    static ClaimResult ClaimFromSecondStart(DataFolderLock& lock, const DocumentList& files, int waitMs)
    {
        return WhileEventsRun([&lock, files, waitMs] { return ClaimDataFolder(lock, files, waitMs, 5000); });
    }
};

TEST_F(DataFolderClaimTest, FilesReachTheHolderThroughTheSocketItRecorded)
{
    DataFolderLock holder(Home());
    ASSERT_EQ(ClaimDataFolder(holder, {"/a.txt"}, 0, 0), ClaimResult::kHolder);
    std::vector<DocumentList> opened;
    InstanceServer server([&opened](const DocumentList& files) { opened.push_back(files); });
    const QString name = QString::fromStdString((Environment().Root() / "socket").native());

    // Held, nothing recorded yet: the start waits, then gives up.
    DataFolderLock second(Home());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ClaimFromSecondStart(second, {"/b.txt"}, 300), ClaimResult::kNoAnswer);
    EXPECT_GE(clock.elapsed(), 300);

    ASSERT_TRUE(server.Listen(name));
    ASSERT_TRUE(holder.RecordSocket(name.toStdString()));
    EXPECT_EQ(ClaimFromSecondStart(second, {"/b.txt", "/c.portfolio"}, 300), ClaimResult::kForwarded);
    EXPECT_EQ(opened, (std::vector<DocumentList>{{"/b.txt", "/c.portfolio"}}));
}

TEST_F(DataFolderClaimTest, AHolderThatEndsLeavesTheDataFolderToTheNextStart)
{
    auto holder = std::make_unique<DataFolderLock>(Home());
    ASSERT_EQ(holder->TryTake(), LockState::kHeld);
    DataFolderLock second(Home());
    std::future<ClaimResult> claimed =
        std::async(std::launch::async, [&second] { return ClaimDataFolder(second, {"/b.txt"}, 20000, 1000); });
    EXPECT_EQ(claimed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    holder.reset();
    EXPECT_EQ(claimed.get(), ClaimResult::kHolder);
}

} // namespace
} // namespace vexil::test
