// Starts of the real program, as child processes, on one data folder or two: one
// program per data folder whichever sessions they start from, and a start that cannot
// reach the running program says so and leaves the data folder alone.

#include "app/DataFolderLock.h"
#include "tests/app/ProgramProcessSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class SecondStartTest : public TestEnvironment
{
protected:
    // A session of the one user on the test's home; with a runtime folder of its own
    // when asked.
    Session MakeNamedSession(const std::string& home, bool withRuntime)
    {
        const fs::path root = Environment().Root();
        return MakeSession(root / home,
                           withRuntime ? root / ("runtime-" + home + "-" + std::to_string(mRuntimes++)) : fs::path());
    }

    fs::path MakeQuotes(const std::string& name) { return MakeQuotesFile(Environment().Root() / name); }

    int mRuntimes = 0;
};

// The same user's data folder started from a shell without a runtime folder (a
// terminal through ssh, su) and from the desktop (with one), in either order, and two
// data folders sharing one runtime folder.
TEST_F(SecondStartTest, OneProgramPerDataFolderWhateverSessionStartsIt)
{
    struct Case
    {
        const char* name;
        bool firstRuntime;
        bool secondRuntime;
        bool sameDataFolder;
    } const cases[] = {
        {"shell, then desktop", false, true, true},
        {"desktop, then shell", true, false, true},
        {"two data folders, one runtime folder", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(&c - cases);
        Session first = MakeNamedSession("home" + tag, c.firstRuntime);
        Session second = MakeNamedSession(c.sameDataFolder ? "home" + tag : "other" + tag, c.secondRuntime);
        if (!c.sameDataFolder)
            second.runtime = first.runtime;
        const std::unique_ptr<QProcess> running = StartProgram(first.Environment(), {});
        ASSERT_TRUE(WaitFor([&] { return ServesDataFolder(first, *running); }, kProgramStartMs));

        const fs::path file = MakeQuotes("quotes" + tag + ".txt");
        const std::unique_ptr<QProcess> later =
            StartProgram(second.Environment(), {QString::fromStdString(file.native())});
        if (c.sameDataFolder)
        {
            // It hands its file to the running program and ends.
            ASSERT_TRUE(later->waitForFinished(kProgramStartMs));
            EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
            EXPECT_EQ(running->state(), QProcess::Running);
            EXPECT_EQ(LockHolder(first.LockFile()), running->processId());
        }
        else
        {
            // A program of its own, on its own data folder, beside the first, each
            // reached at a socket of its own in the shared runtime folder.
            EXPECT_TRUE(WaitFor([&] { return ServesDataFolder(second, *later); }, kProgramStartMs));
            EXPECT_EQ(running->state(), QProcess::Running);
            EXPECT_EQ(LockHolder(first.LockFile()), running->processId());
            std::string firstSocket, secondSocket;
            std::getline(std::ifstream(first.LockFile()), firstSocket);
            std::getline(std::ifstream(second.LockFile()), secondSocket);
            EXPECT_NE(firstSocket, secondSocket);
            EXPECT_EQ(fs::path(secondSocket).parent_path(), first.runtime);
        }
        EndProgram(*later);
        EndProgram(*running);
    }
}

// A runtime folder that others may open (or another user's) is never used: the
// program's socket lies in the user's own folder, and a start from a session without
// that runtime folder reaches it.
TEST_F(SecondStartTest, ARuntimeFolderOthersCanReachIsNeverUsed)
{
    Session first = MakeNamedSession("home", true);
    ::chmod(first.runtime.c_str(), 0755);
    const std::unique_ptr<QProcess> running = StartProgram(first.Environment(), {});
    ASSERT_TRUE(WaitFor([&] { return ServesDataFolder(first, *running); }, kProgramStartMs));
    EXPECT_TRUE(fs::is_empty(first.runtime));
    struct stat st {};
    ::stat(first.runtime.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    std::string socket;
    std::getline(std::ifstream(first.LockFile()), socket);
    EXPECT_EQ(fs::path(socket).parent_path(), first.home / "cache" / "vexil");

    Session shell = MakeNamedSession("home", false);
    const std::unique_ptr<QProcess> later =
        StartProgram(shell.Environment(), {QString::fromStdString(MakeQuotes("q.txt").native())});
    ASSERT_TRUE(later->waitForFinished(kProgramStartMs));
    EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
    EndProgram(*running);
    EXPECT_NE(running->readAllStandardError().indexOf("other users may open it (mode 0755)"), -1);
}

// The program itself, started fresh with the usual umask: the data folder it makes
// before anything else, its lock, the folder of its socket and what start-up writes
// are closed to other users.
TEST_F(SecondStartTest, AFreshStartKeepsWhatItMakesToItsUser)
{
    const Session session = MakeNamedSession("home", false);
    std::unique_ptr<QProcess> running;
    {
        const ScopedUmask mask(022);
        running = StartProgram(session.Environment(), {});
    }
    ASSERT_TRUE(WaitFor([&] { return ServesDataFolder(session, *running); }, kProgramStartMs));
    // The deferred start-up's first-run work has written the holiday list.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(session.DataFolder() / "Utils" / "Holidays"); }, kProgramStartMs));
    std::vector<std::string> open;
    for (const char* folder : {"data", "cache"})
    {
        // The program goes on writing: a save's temporary may go while it is listed.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(session.home / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        {
            const mode_t wanted = it->is_directory(ec) ? 0700 : 0600;
            const mode_t mode = FileMode(it->path());
            if (!it->is_socket(ec) && mode != 0 && mode != wanted)
                open.push_back(it->path().native());
        }
    }
    EXPECT_EQ(open, std::vector<std::string>{});
    EXPECT_EQ(FileMode(session.Data()), 0700u);
    EXPECT_EQ(FileMode(session.home / "cache" / "vexil"), 0700u);
    EndProgram(*running);
}

// Something other than a folder has the data folder's name: the lock is taken beside
// it, and once start-up has made the data folder anew, there too, where later starts
// look.
TEST_F(SecondStartTest, ADataFolderMadeAnewAtStartUpLeadsToTheRunningProgram)
{
    const Session session = MakeNamedSession("home", true);
    fs::create_directories(session.Data());
    std::ofstream(session.DataFolder()) << "not a folder";
    const std::unique_ptr<QProcess> running = StartProgram(session.Environment(), {});
    ASSERT_TRUE(WaitFor([&] { return ServesDataFolder(session, *running); }, kProgramStartMs));
    EXPECT_EQ(LockHolder(session.Data() / kDataFolderLockName), running->processId());

    const std::unique_ptr<QProcess> later =
        StartProgram(session.Environment(), {QString::fromStdString(MakeQuotes("q.txt").native())});
    ASSERT_TRUE(later->waitForFinished(kProgramStartMs));
    EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
    EXPECT_EQ(running->state(), QProcess::Running);
    EndProgram(*running);
}

// The lock held by a process that does not take the files (hung, or another program's
// left socket): the start says so, with what the user can do, and ends without
// touching the data folder; without a display, on the standard error only.
TEST_F(SecondStartTest, AStartThatCannotReachTheHolderSaysSoAndTouchesNothing)
{
    const Session session = MakeNamedSession("home", true);
    DataFolderLock holder(session.Data());
    ASSERT_EQ(holder.TryTake(), DataFolderLock::State::kHeld);
    // A socket nobody answers on, as a hung program's.
    const fs::path dead = session.runtime / "dead";
    const int fd = BindSilentSocket(dead);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(holder.RecordSocket(dead.native()));
    std::ofstream(session.DataFolder() / "Workspaces" / "notes") << "kept";
    const auto before = FolderSnapshot(session.DataFolder());

    QProcessEnvironment environment = session.Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const std::unique_ptr<QProcess> start =
        StartProgram(environment, {QString::fromStdString(MakeQuotes("q.txt").native())});
    ASSERT_TRUE(start->waitForFinished(kProgramStartMs));
    const std::string said = start->readAllStandardError().toStdString();
    EXPECT_EQ(start->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(start->exitCode(), 0);
    EXPECT_NE(said.find("Vexil cannot start: Vexil is already running on the data folder \"" +
                        fs::canonical(session.DataFolder()).native() + "\", but it does not answer. Quit that Vexil, "
                        "or end its process if it no longer responds, then start Vexil again."),
              std::string::npos)
        << said;
    EXPECT_EQ(FolderSnapshot(session.DataFolder()), before);
    ::close(fd);
}

} // namespace
} // namespace vexil::test
