// Every window a command of the application opens, on a 1280 x 800 screen: its frame
// lies within the screen's available area, and its form shows every control whole,
// inside its parent and clear of its siblings.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FormFitTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/OffscreenScreenTestSupport.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "ui/BCarbonEvent.h"
#include "ui/BToolbarItemView.h"
#include "ui/BViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>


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
// each test process makes for itself. The desktop pass's display is 1280 x 800.
struct LargeScreenConfiguration
{
    LargeScreenConfiguration()
    {
        if (QCoreApplication::instance() != nullptr || IsDesktopRun())
            return;
        ::setenv("QT_QPA_PLATFORM", OffscreenPlatformFor(OffscreenScreen{1280, 800}).c_str(), 1);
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

    // The toolbars' pictures, as the application ships them.
    ScopedBuiltResources mResources;
};

// Every toolbar item among the window's views shows a picture besides its label.
void ExpectToolbarPictures(QWidget* window, const char* code)
{
    for (const QWidget* child : window->findChildren<QWidget*>())
        if (const auto* item = dynamic_cast<const BToolbarItemView*>(BViewController::GetFromView(child));
            item != nullptr && child->isVisibleTo(window))
        {
            EXPECT_NE(item->GetIcon(), nullptr) << code << ": " << item->GetLabel().ToUTF8();
        }
}

TEST_F(WindowFitTest, EveryWindowFitsTheScreenAndShowsItsControlsWhole)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const char* const commands[] = {"HOLI", "MAPS", "UTIQ", "UTIS", "UTIL", "DDLg", "FNLI", "AudQ", "NotW",
                                    "SVFl", "Welc", "pref", "NewP", "DIDA", "BPRO", "TKPK", "CIns", "NwCI",
                                    "NwSc", "NwTS", "NwST", "CrQF", "Upgr"};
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
            // On a desktop the window manager frames the window a little after it
            // shows, and a frame set before then is applied once it has.
            EXPECT_TRUE(WaitUntilFramed({w})) << code << ": " << w->windowTitle().toStdString();
            // The window manager answers the frame's placing after its own: the frame
            // is read once the window is where the server has it.
            (void)QTest::qWaitFor([&] { return AgreesWithServer(w) && available.contains(w->frameGeometry()); });
            // A picture to look at when the artefacts are kept.
            w->grab().save(QString::fromStdString(
                Environment().ArtefactFile(std::string("window-fit-") + code + "-" + std::to_string(opened) + ".png").string()));
            EXPECT_TRUE(available.contains(w->frameGeometry()))
                << code << ": " << w->windowTitle().toStdString() << " at " << w->frameGeometry().x() << ","
                << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
            for (const std::string& fault : FindFormFaults(w))
                ADD_FAILURE() << code << ": " << w->windowTitle().toStdString() << ": " << fault;
            ExpectToolbarPictures(w, code);
        }
        EXPECT_GT(opened, 0) << code;
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }
}

// The batch window changes its form with the process chosen: each panel shows whole
// under the menu bar's row.
TEST_F(WindowFitTest, EveryBatchPanelShowsItsControlsWhole)
{
    HICommand command{};
    command.commandID = WindowCommandCode("BPRO");
    BCarbonEvent::ProcessCommand(command);
    QCoreApplication::processEvents();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QComboBox*>("processPopup") != nullptr)
            window = w;
    ASSERT_NE(window, nullptr);
    auto* popup = window->findChild<QComboBox*>("processPopup");
    for (int item = 0; item < popup->count(); ++item)
    {
        popup->setCurrentIndex(item);
        emit popup->activated(item);
        QCoreApplication::processEvents();
        // The window takes the panel's size; on a desktop its controls are read once
        // the window manager has given it that size.
        (void)QTest::qWaitFor([&] { return AgreesWithServer(window) && FindFormFaults(window).empty(); });
        window->grab().save(
            QString::fromStdString(Environment().ArtefactFile("window-fit-batch-" + std::to_string(item) + ".png").string()));
        for (const std::string& fault : FindFormFaults(window))
            ADD_FAILURE() << popup->itemText(item).toStdString() << ": " << fault;
    }
}

// A chart window takes the width a user gives it, as wide as the screen; the file
// browser keeps its fixed width and grows in height only.
TEST_F(WindowFitTest, ChartWindowWidensToTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* code;
        bool widens;
    };
    for (const Case& c : {Case{"NwCS", true}, Case{"SVFl", false}})
    {
        SCOPED_TRACE(c.code);
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        HICommand command{};
        command.commandID = WindowCommandCode(c.code);
        BCarbonEvent::ProcessCommand(command);
        QCoreApplication::processEvents();
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w))
                window = w;
        ASSERT_NE(window, nullptr);
        // On a desktop the window manager frames the window, then carries out the resize.
        ASSERT_TRUE(WaitUntilFramed({window}));
        const int width = window->width();
        window->resize(available.width() - 40, available.height() - 100);
        (void)QTest::qWaitFor([&] {
            return window->height() == available.height() - 100 &&
                   window->width() == (c.widens ? available.width() - 40 : width);
        });
        if (c.widens)
            EXPECT_EQ(window->width(), available.width() - 40);
        else
            EXPECT_EQ(window->width(), width);
        EXPECT_EQ(window->height(), available.height() - 100);
        window->grab().save(QString::fromStdString(Environment().ArtefactFile(std::string("window-fit-wide-") + c.code + ".png").string()));
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }
}

// The import window of a file shows its labels, check boxes and pop-ups whole.
TEST_F(WindowFitTest, ImportWindowShowsItsControlsWhole)
{
    const std::filesystem::path file = Environment().Root() / "quotes.txt";
    std::ofstream(file) << "AA,1,20240102,10,11,9,10.5,1000\n";
    auto* controller = new CUTIDocumentWindow(file);
    QCoreApplication::processEvents();
    QWidget* window = controller->GetWindowRef();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntilFramed({window}));
    (void)QTest::qWaitFor([&] {
        return AgreesWithServer(window) &&
               QGuiApplication::primaryScreen()->availableGeometry().contains(window->frameGeometry());
    });
    window->grab().save(QString::fromStdString(Environment().ArtefactFile("window-fit-import.png").string()));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window->frameGeometry()));
    for (const std::string& fault : FindFormFaults(window))
        ADD_FAILURE() << fault;
    // The toolbar's items too, those on the right side included.
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(window))
        {
            EXPECT_TRUE(window->rect().contains(child->geometry()))
                << child->metaObject()->className() << " " << child->x() << "," << child->y() << " " << child->width();
        }
}

} // namespace
} // namespace vexil::test
