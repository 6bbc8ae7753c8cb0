// The desktop launcher: an executable starts directly, so no shell ever reads its
// name or arguments; a missing file is refused at once.
#include "ui/QtLauncher.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vexil::test {
namespace {

class QtLauncherTest : public vexil::test::TestEnvironment
{
};

bool WaitForFile(const std::filesystem::path& path)
{
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
    {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::filesystem::exists(path);
}

TEST_F(QtLauncherTest, AnExecutableStartsWithoutAShell)
{
    vexil::test::EnsureApplication();
    const std::filesystem::path folder = Environment().Root() / "launch";
    std::filesystem::create_directories(folder);
    // A shell would run the part after ';' of the name and of the argument.
    const std::filesystem::path script = folder / "run; touch name-ran";
    // The result appears whole (written aside, then renamed), so it is complete once it exists.
    std::ofstream(script) << "#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho \"$1\" > \"$d/ran.part\" && mv \"$d/ran.part\" \"$d/ran\"\n";
    ::chmod(script.c_str(), 0700);

    QtLauncher launcher;
    ASSERT_TRUE(launcher.Launch(script, {"x; touch argument-ran"}));
    ASSERT_TRUE(WaitForFile(folder / "ran"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string argument;
    std::getline(std::ifstream(folder / "ran"), argument);
    EXPECT_EQ(argument, "x; touch argument-ran");
    EXPECT_FALSE(std::filesystem::exists(folder / "name-ran"));
    EXPECT_FALSE(std::filesystem::exists(folder / "argument-ran"));
    EXPECT_FALSE(std::filesystem::exists("name-ran"));

    EXPECT_FALSE(launcher.Launch(folder / "missing", {}));
}

} // namespace
} // namespace vexil::test
