// Starts of the real program on a desktop: its windows, as the window manager lists
// them with the process that owns each, show which program opened which file, and a
// start that cannot reach the running program tells the user in an alert.

#include "app/DataFolderLock.h"
#include "tests/app/ProgramProcessSupport.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

struct ListedWindow
{
    QString id;
    qint64 pid = 0;
    QString title;
};

// The windows the window manager manages, with their owners' process ids.
std::vector<ListedWindow> ListedWindows()
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-lp")});
    std::vector<ListedWindow> windows;
    for (const QString& line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    {
        // id, desktop, pid, host, title (which may hold blanks)
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 4)
            continue;
        ListedWindow window{fields[0], fields[2].toLongLong(), fields.mid(4).join(QLatin1Char(' '))};
        windows.push_back(window);
    }
    return windows;
}

bool HasWindow(qint64 pid, const QString& titlePart)
{
    for (const ListedWindow& window : ListedWindows())
        if (window.pid == pid && window.title.contains(titlePart))
            return true;
    return false;
}

bool HasAnyWindow(qint64 pid)
{
    for (const ListedWindow& window : ListedWindows())
        if (window.pid == pid)
            return true;
    return false;
}

class SecondStartDesktopTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }

    Session MakeNamedSession(const std::string& name)
    {
        return MakeSession(Environment().Root() / name, Environment().Root() / (name + "-runtime"));
    }

    fs::path MakeQuotes(const std::string& name) { return MakeQuotesFile(Environment().Root() / name); }
};

// Two starts at the same instant on one data folder: one program, which opens both
// starts' files; the other start ends once it has handed its file over.
TEST_F(SecondStartDesktopTest, TwoStartsAtTheSameInstantMakeOneProgram)
{
    for (int trial = 0; trial < 20; ++trial)
    {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Session session = MakeNamedSession("trial" + std::to_string(trial));
        const QString first = QStringLiteral("first%1.txt").arg(trial);
        const QString second = QStringLiteral("second%1.txt").arg(trial);
        const QProcessEnvironment environment = session.Environment();
        std::unique_ptr<QProcess> starts[2] = {
            StartProgram(environment, {QString::fromStdString(MakeQuotes(first.toStdString()).native())}),
            StartProgram(environment, {QString::fromStdString(MakeQuotes(second.toStdString()).native())})};
        ASSERT_TRUE(WaitFor([&] { return LockHolder(session.LockFile()) != 0; }, kProgramStartMs));
        const qint64 holder = LockHolder(session.LockFile());
        const int running = starts[0]->processId() == holder ? 0 : 1;
        ASSERT_EQ(starts[running]->processId(), holder);
        QProcess& ended = *starts[1 - running];
        ASSERT_TRUE(ended.waitForFinished(kProgramStartMs));
        EXPECT_EQ(ended.exitCode(), 0) << ended.readAllStandardError().toStdString();
        EXPECT_EQ(starts[running]->state(), QProcess::Running);
        EXPECT_TRUE(WaitFor([&] { return HasWindow(holder, first) && HasWindow(holder, second); }, kProgramStartMs))
            << [] {
                   std::string listed;
                   for (const ListedWindow& window : ListedWindows())
                       listed += std::to_string(window.pid) + " " + window.title.toStdString() + "\n";
                   return listed;
               }();
        EXPECT_EQ(LockHolder(session.LockFile()), holder);
        for (auto& start : starts)
            EndProgram(*start);
        if (HasFailure())
            break;
    }
}

// The lock held by a process that does not take the files: the start shows why in an
// alert (and on the standard error), ends with a failure once the user has read it, and
// leaves the data folder as it was.
TEST_F(SecondStartDesktopTest, AHolderThatDoesNotAnswerIsNamedInAnAlert)
{
    const Session session = MakeNamedSession("home");
    DataFolderLock holder(session.Data());
    ASSERT_EQ(holder.TryTake(), DataFolderLock::State::kHeld);
    const fs::path dead = session.runtime / "dead";
    const int fd = BindSilentSocket(dead);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(holder.RecordSocket(dead.native()));
    const auto before = FolderSnapshot(session.DataFolder());

    const std::unique_ptr<QProcess> start =
        StartProgram(session.Environment(), {QString::fromStdString(MakeQuotes("q.txt").native())});
    ASSERT_TRUE(WaitFor([&] { return HasAnyWindow(start->processId()); }, kProgramStartMs));
    QString alertId;
    for (const ListedWindow& window : ListedWindows())
        if (window.pid == start->processId())
            alertId = window.id;
    // Active, the alert takes the user's key; the picture of the whole screen shows it
    // as the user sees it.
    EXPECT_TRUE(desktop_detail::RunTool(QStringLiteral("xdotool"),
                                        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), alertId})
                    .ok);
    if (const fs::path file = Environment().ArtefactFile("startup-refusal-alert.png"); !file.empty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(file.native()));
    EXPECT_EQ(start->state(), QProcess::Running);

    // The user reads it and presses Return: the start ends, having failed.
    EXPECT_TRUE(
        desktop_detail::RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}).ok);
    ASSERT_TRUE(start->waitForFinished(kProgramStartMs));
    EXPECT_EQ(start->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(start->exitCode(), 0);
    EXPECT_NE(start->readAllStandardError().indexOf("but it does not answer. Quit that Vexil"), -1);
    EXPECT_EQ(FolderSnapshot(session.DataFolder()), before);
    ::close(fd);
}

} // namespace
} // namespace vexil::test
