// Every window a command of the application opens, on a 1280 x 800 screen: its frame
// lies within the screen's available area, and its form shows every control whole,
// inside its parent and clear of its siblings.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/FormFitTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// The command code spelt by four characters.
OSType WindowCommandCode(const char* text)
{
    return OSType(uint8_t(text[0])) << 24 | OSType(uint8_t(text[1])) << 16 | OSType(uint8_t(text[2])) << 8 |
           OSType(uint8_t(text[3]));
}

// The offscreen platform's screen is 800 x 800 unless its configuration file names
// another; the file has to be in place before the application object exists, which
// each test process makes for itself.
struct LargeScreenConfiguration
{
    LargeScreenConfiguration()
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        // One file per process: test processes run side by side.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("vexil-screen-" + std::to_string(::getpid()) + ".json");
        std::ofstream(file) << R"({"screens": [{"name": "Large", "x": 0, "y": 0, "width": 1280, "height": 800,)"
                            << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.string()).c_str(), 1);
    }
};

class WindowFitTest : public AppTest
{
protected:
    void SetUp() override
    {
        static LargeScreenConfiguration screen;
        AppTest::SetUp();
        const QRect size = QGuiApplication::primaryScreen()->geometry();
        if (size.width() != 1280 || size.height() != 800)
            GTEST_SKIP() << "the application was made before the screen could be set";
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }
};

TEST_F(WindowFitTest, EveryWindowFitsTheScreenAndShowsItsControlsWhole)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const char* const commands[] = {"HOLI", "MAPS", "UTIQ", "UTIS", "UTIL", "DDLg", "FNLI", "AudQ",
                                    "NotW", "SVFl", "Welc", "pref", "NewP"};
    for (const char* code : commands)
    {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        HICommand command{};
        command.commandID = WindowCommandCode(code);
        BCarbonEvent::ProcessCommand(command);
        QCoreApplication::processEvents();
        int opened = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
        {
            if (!w->isVisible() || before.contains(w))
                continue;
            ++opened;
            EXPECT_TRUE(available.contains(w->frameGeometry()))
                << code << ": " << w->windowTitle().toStdString() << " at " << w->frameGeometry().x() << ","
                << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
            for (const std::string& fault : FindFormFaults(w))
                ADD_FAILURE() << code << ": " << w->windowTitle().toStdString() << ": " << fault;
        }
        EXPECT_GT(opened, 0) << code;
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace vexil::test
