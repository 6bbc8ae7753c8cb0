#pragma once
// Window tests on screens of other sizes. The offscreen platform's screen is 800 x 800
// unless a configuration file names another, and it reads that file once, when the
// application object is made; so a test that runs over a table of screens runs here
// on the screen this process has and again, in a process of its own, on each other.

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace vexil::test {

struct OffscreenScreen
{
    int width;
    int height;
    // The logical resolution, which converts point sizes of fonts; the screen's base
    // resolution too, so that it is not taken for a device pixel ratio instead.
    int dpi = 96;
};

inline std::ostream& operator<<(std::ostream& out, const OffscreenScreen& screen)
{
    out << screen.width << "x" << screen.height;
    if (screen.dpi != 96)
        out << " at " << screen.dpi << " dpi";
    return out;
}

// "1280x800": a parameter name for a table of screens.
inline std::string OffscreenScreenName(const testing::TestParamInfo<OffscreenScreen>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The screen configuration files this process wrote, removed when it ends: the
// platform reads one as an application object is made, here or in a child process
// this one waits for, so none is needed after this process.
struct OffscreenScreenFiles
{
    std::vector<std::filesystem::path> files;

    ~OffscreenScreenFiles()
    {
        for (const std::filesystem::path& file : files)
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
};

inline OffscreenScreenFiles& WrittenOffscreenScreenFiles()
{
    static OffscreenScreenFiles written;
    return written;
}

// Writes the offscreen platform's configuration of one screen of that size (one file
// per process and size, as test processes run side by side) and answers the value
// QT_QPA_PLATFORM takes to use it.
inline std::string OffscreenPlatformFor(const OffscreenScreen& screen)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vexil-screen-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(screen.width) + "x" + std::to_string(screen.height) + "-" +
                                                  std::to_string(screen.dpi) + ".json");
    std::ofstream(file) << R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": )" << screen.width
                        << R"(, "height": )" << screen.height << R"(, "logicalDpi": )" << screen.dpi
                        << R"(, "logicalBaseDpi": )" << screen.dpi << R"(, "dpr": 1}]})";
    WrittenOffscreenScreenFiles().files.push_back(file);
    return "offscreen:configfile=" + file.string();
}

// Runs the current test alone in a child process of this program with the variables
// added to its environment; the child's failures (said where) are this test's.
inline void RunCurrentTestInChild(const std::vector<std::pair<QString, QString>>& variables, const std::string& where)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                {QString::fromStdString(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name())});
    const bool finished = child.waitForFinished(600000);
    const std::string output = child.readAll().toStdString();
    EXPECT_TRUE(finished) << where << ":\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << where << ":\n" << output;
    EXPECT_EQ(child.exitCode(), 0) << where << ":\n" << output;
    // A filter that matched nothing passes too: the child has to have run the test.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << where << ":\n" << output;
}

// Answers true when this process draws at the scale (QT_SCALE_FACTOR) and the test
// goes on here. Otherwise the current test runs in a child process at that scale,
// its failures are this test's, and the answer is false.
inline bool RunHereOrAtScale(double scale)
{
    if (qGuiApp->devicePixelRatio() == scale)
        return true;
    if (std::getenv("VEXIL_TEST_SCALE_CHILD") != nullptr)
    {
        ADD_FAILURE() << "the platform did not take the scale " << scale;
        return false;
    }
    RunCurrentTestInChild({{"QT_SCALE_FACTOR", QString::number(scale)}, {"VEXIL_TEST_SCALE_CHILD", "1"}},
                          "at scale " + std::to_string(scale));
    return false;
}

inline bool IsOnOffscreenScreen(const OffscreenScreen& screen)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect size = primary->geometry();
    return size.width() == screen.width && size.height() == screen.height &&
           primary->logicalDotsPerInchY() == screen.dpi;
}

// Answers true when this process has the screen and the test goes on here. Otherwise
// the current test runs in a child process on that screen, its failures are this
// test's, and the answer is false.
inline bool RunHereOrOnScreen(const OffscreenScreen& screen)
{
    if (IsOnOffscreenScreen(screen))
        return true;
    // A child that did not get its screen must not start another.
    if (std::getenv("VEXIL_TEST_SCREEN_CHILD") != nullptr)
    {
        ADD_FAILURE() << "the offscreen platform did not take the screen " << screen;
        return false;
    }
    RunCurrentTestInChild({{"QT_QPA_PLATFORM", QString::fromStdString(OffscreenPlatformFor(screen))},
                           {"VEXIL_TEST_SCREEN_CHILD", "1"}},
                          "on " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
    return false;
}

} // namespace vexil::test
