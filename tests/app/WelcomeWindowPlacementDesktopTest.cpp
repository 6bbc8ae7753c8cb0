// The welcome window on a desktop with a window manager. A new user starts on an
// empty database, closes the welcome window and quits; the database is still empty at
// the next start, so the welcome window comes back, and it must come back as it first
// opened: at its own size, its whole frame on the screen.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/CWelcomeWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BHIView.h"
#include "ui/BWindowController.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace vexil::test {
namespace {

class WelcomeWindowPlacementDesktopTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        ASSERT_TRUE(mResources.Found()) << "the build's app/resources folder is missing";
        RegisterApplicationParts();
    }

    // The welcome window the start-up shows, once the window manager has framed it and
    // answered where it asked to lie.
    static QWidget* ShownWelcome()
    {
        BWindowController* welcome = nullptr;
        EXPECT_WAIT((welcome = BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind)) != nullptr &&
                    welcome->GetWindowRef()->isVisible());
        if (welcome == nullptr)
            return nullptr;
        EXPECT_TRUE(WaitForWindowManager(welcome->GetWindowRef()));
        WaitForFrame(welcome->GetWindowRef());
        return welcome->GetWindowRef();
    }

    ScopedBuiltResources mResources;
};

TEST_F(WelcomeWindowPlacementDesktopTest, ComesBackAtItsOwnSizeWholeOnScreenAfterARestart)
{
    MakeApp().Startup();
    QWidget* welcome = ShownWelcome();
    ASSERT_NE(welcome, nullptr);
    const QSize size = welcome->size();
    QWidget* close = BHIView::FindByID(welcome, kWelcomeCloseButton).GetViewRef();
    ASSERT_NE(close, nullptr);
    XClick(close->mapToGlobal(close->rect().center()));
    ASSERT_WAIT(BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind) == nullptr);

    ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
    welcome = ShownWelcome();
    ASSERT_NE(welcome, nullptr);
    const QRect frame = WaitForFrame(welcome);
    if (const auto file = Environment().ArtefactFile("welcome-restarted.png"); !file.empty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(file.string()), "PNG");
    EXPECT_EQ(welcome->size(), size);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
}

} // namespace
} // namespace vexil::test
