#include "app/CWelcomeWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>

#include <filesystem>

namespace vexil::test {

class WelcomeScreenshotTest : public test::AppTest
{
};

// A first run on an empty data home shows the welcome window under the menu bar;
// its picture is left beside the test program for a person to look at.
TEST_F(WelcomeScreenshotTest, FirstRunShowsTheWelcomeWindowUnderTheMenuBar)
{
    CVexilVoskApp& app = MakeApp();
    app.Startup();
    app.DeferredStartup();
    BWindowController* welcome = BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind);
    ASSERT_NE(welcome, nullptr);
    QWidget* window = welcome->GetWindowRef();
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (const QAction* menu : bar->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"Vexil", "File", "Edit", "Quotes", "Window", "Help"}));

    const auto file = Environment().ArtefactFile("welcome-window.png");
    const QImage picture = SaveWidgetPicture(window, file);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    // The form is 520 by 340; the menu bar sits above it.
    EXPECT_EQ(picture.width(), 520);
    EXPECT_EQ(picture.height(), 340 + bar->height());
    EXPECT_GT(bar->height(), 0);
}

} // namespace vexil::test
