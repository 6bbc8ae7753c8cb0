// The custom indicator window in the whole application on a desktop with a window
// manager, with its menu bar: after the program is quit and started again, a document
// comes back at the frame it saved and a new window at the form's whole size, the
// syntax line whole in both; and the Function Library its toolbar button opens keeps
// clear of its formula box.
#include "app/CVexilVoskApp.h"
#include "app/ui/CFileBrowserWindow.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "foundation/BFile.h"
#include "quotes/CDataFoldersRec.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CFunctionLibraryWindow.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "ui/QtMenuAdapter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class FormulaWindowPlacementDesktopTest : public DesktopAppTest
{
protected:
    static CCustomIndicatorWindow* Front()
    {
        return dynamic_cast<CCustomIndicatorWindow*>(
            BWindowController::FindWindowControllerOfKind(kCustomIndicatorWindowKind));
    }

    // Opens the document and answers its window once the window manager has framed it.
    static CCustomIndicatorWindow* Open(const fs::path& document)
    {
        if (CCustomIndicatorWindow::OpenWindow(&document) != 1 || Front() == nullptr)
            return nullptr;
        EXPECT_TRUE(WaitUntilFramed({Front()->GetWindowRef()}));
        return Front();
    }

    // The syntax line lies whole within the window, along its bottom edge.
    static void ExpectSyntaxLineWhole(CCustomIndicatorWindow* window)
    {
        QWidget* widget = window->GetWindowRef();
        const QLabel* status = widget->findChild<QLabel*>("statusText");
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(widget->rect().contains(status->geometry()))
            << status->y() << " + " << status->height() << " in " << widget->height();
        EXPECT_EQ(status->geometry().bottom() + 1, widget->height() - 6);
    }

    static std::string ScreenName()
    {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        return std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    }

    // The toolbar's pictures, for the pictures the test keeps.
    ScopedBuiltResources mResources;
};

// A window resized, saved from the menu bar and closed; after a restart its document
// opens at the frame it saved, and a new custom indicator (placed where the last one
// closed) opens with the form's own size, its frame that content's size with the title
// bar and borders around it.
TEST_F(FormulaWindowPlacementDesktopTest, AfterARestartSavedAndNewWindowsOpenAtTheirWholeSize)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const fs::path document = GetDataFolders().customIndicators / "Shape";
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString("C * 2"));
        BFile file(document.parent_path(), BCFString("Shape"));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    }
    CCustomIndicatorWindow* window = Open(document);
    ASSERT_NE(window, nullptr);
    QWidget* widget = window->GetWindowRef();
    // Resized by the user through the window manager, edited and saved from the menu bar.
    WmMoveResize(widget, QRect(available.topLeft() + QPoint(60, 50), QSize(452, 344)));
    const QRect resized = SettledFrame(widget);
    auto* editor = widget->findChild<QPlainTextEdit*>("formulaEditor");
    ASSERT_NE(editor, nullptr);
    editor->appendPlainText(QStringLiteral(" "));
    ASSERT_WAIT(window->HasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenuBar(widget, "File", "Save"));
    ASSERT_WAIT(!window->HasUnsavedChanges());
    WmClose(widget);
    ASSERT_WAIT(Front() == nullptr);

    ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
    QCoreApplication::processEvents();
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();
    window = Open(document);
    ASSERT_NE(window, nullptr);
    widget = window->GetWindowRef();
    EXPECT_WAIT_EQ(SettledFrame(widget), resized);
    ExpectSyntaxLineWhole(window);

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenuBar(widget, "File", "New Custom Indicator"));
    CCustomIndicatorWindow* fresh = nullptr;
    for (BWindowController* c : BWindowController::GetWindowControllersOfKind(kCustomIndicatorWindowKind))
        if (c != window)
            fresh = dynamic_cast<CCustomIndicatorWindow*>(c);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(WaitUntilFramed({fresh->GetWindowRef()}));
    QWidget* made = fresh->GetWindowRef();
    const QRect frame = SettledFrame(made);
    // The form as laid out, 400 x 250 under the menu bar; its frame as wider and taller
    // than it as the reopened window's frame is than that window.
    const QSize form(400, 250 + GetContentTop(made));
    EXPECT_EQ(made->size(), form) << made->width() << "x" << made->height();
    EXPECT_EQ(frame.size(), form + (resized.size() - widget->size()))
        << frame.width() << "x" << frame.height();
    ExpectSyntaxLineWhole(fresh);
    SaveScreenPicture(Environment().ArtefactFile("custom-indicators-restarted-" + ScreenName() + ".png"));
}

// A custom indicator the user moved over the database window docked at the screen's
// left edge, then widened by its frame's corner: its left edge stays where the user
// sees it, and the frame it saves is that one, after closing and after a restart.
TEST_F(FormulaWindowPlacementDesktopTest, AWindowWidenedOverTheDockedDatabaseWindowSavesTheFrameItShows)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The inspector hidden: the free area beside the database window then holds the
    // window at its smallest, so the docking rule applies.
    if (CChartInspectorWindow* inspector = CChartInspectorWindow::FindChartInspectorWindow();
        inspector != nullptr && inspector->IsShown())
    {
        inspector->ToggleShown();
        ASSERT_WAIT(!inspector->IsShown());
    }
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(0);
    ASSERT_NE(browser, nullptr);
    QWidget* database = browser->GetWindowRef();
    ASSERT_TRUE(WaitUntilFramed({database}));
    WmMoveResize(database, QRect(available.topLeft(), WaitForFrame(database).size()));
    const QRect docked = SettledFrame(database);
    ASSERT_EQ(docked.topLeft(), available.topLeft());

    const fs::path document = GetDataFolders().customIndicators / "Wide";
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString("C * 3"));
        BFile file(document.parent_path(), BCFString("Wide"));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    }
    CCustomIndicatorWindow* window = Open(document);
    ASSERT_NE(window, nullptr);
    QWidget* widget = window->GetWindowRef();
    // A drag through the X server of the window whose frame is before. A window manager
    // takes a drag over on its first moves (some follow only the next one) and drops the
    // moves that come before: the hand goes on once the frame follows it. The hand
    // presses once the screen shows the window where it lies.
    // One that resizes by an outline it draws (fluxbox) gives the frame its new size at
    // the release.
    const auto drag = [widget](QPoint from, QPoint to, const QRect& before, bool follows = true) {
        ASSERT_TRUE(WaitUntilShownOnScreen(widget));
        // Waits, the button held with the pointer at that point, until the frame has
        // answered; the pointer stirs there meanwhile, as a hand's does, for a window
        // manager that acts on the pointer's moves only and may pass over some (xfwm4
        // leaves the frame short of the last move while the window redraws at a new size).
        const auto holdAt = [](QPoint at, const auto& answered) {
            return VEXIL_WAIT_FOR([&] {
                if (answered())
                    return true;
                XMouseMove(at + QPoint(1, 0));
                XMouseMove(at);
                return false;
            }());
        };
        // A window manager may take the frame along from the first move it reads rather
        // than from the press (fluxbox, which reads the latest of the moves waiting): the
        // frame then goes the pointer's way from one of its places before the frame
        // followed.
        std::vector<QPoint> starts{from};
        XMouseDown(from);
        for (int step = 1; step <= 8; ++step)
        {
            const QPoint at = from + (to - from) * step / 8;
            XMouseMove(at);
            if (step <= 2)
                starts.push_back(at);
            if (step == 2)
                starts.push_back(at + QPoint(1, 0));
            if (step == 2 && follows)
                EXPECT_TRUE(holdAt(at, [&] { return WaitForFrame(widget) != before; }))
                    << "the window manager did not take the drag";
        }
        // Held until the part of the frame the hand holds (its top left by the title bar,
        // its bottom right by the corner) has come with it to the pointer's end, then let
        // go: the window manager follows the pointer a while after it moves, and one still
        // answering the last moves when the button comes up leaves the frame short of them.
        QRect frame;
        const auto cameWithTheHand = [&] {
            frame = WaitForFrame(widget);
            return std::any_of(starts.begin(), starts.end(), [&](QPoint start) {
                return frame.topLeft() - before.topLeft() == to - start ||
                       frame.bottomRight() - before.bottomRight() == to - start;
            });
        };
        if (follows)
            EXPECT_TRUE(holdAt(to, cameWithTheHand))
                << "the frame did not come with the pointer from " << from.x() << "," << from.y() << " to " << to.x()
                << "," << to.y() << ": it went from " << before.x() << "," << before.y() << " " << before.width()
                << "x" << before.height() << " to " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                << frame.height();
        XMouseUp();
        if (!follows)
            EXPECT_WAIT(WaitForFrame(widget) != before) << "the window manager did not take the drag";
    };
    // Moved by its title bar to lie over the database window.
    const QRect opened = SettledFrame(widget);
    const QPoint grip = opened.topLeft() + QPoint(opened.width() / 2, (widget->geometry().top() - opened.top()) / 2);
    drag(grip, grip + available.topLeft() + QPoint(80, 80) - opened.topLeft(), opened);
    const QRect over = SettledFrame(widget);
    ASSERT_TRUE(over.intersects(docked)) << "the custom indicator does not lie over the database window";
    // The frame's bottom right-hand corner dragged right and down: taken on the frame's
    // border where it has one, else just outside the window, where a window manager
    // that draws no border lets the user take the corner. A frame with a handle along
    // its bottom, deeper than its side border, is resized by the grip at the handle's
    // right-hand end (its outer border only outlines the frame).
    const std::optional<QMargins> margins = desktop_detail::FrameExtents(widget);
    ASSERT_TRUE(margins.has_value());
    const bool bordered = margins->right() > 0 && margins->bottom() > 0;
    const bool handled = bordered && margins->bottom() > margins->right();
    const QPoint corner = over.bottomRight() + (handled    ? QPoint(-margins->right() - 2, -margins->bottom() / 2)
                                                : bordered ? QPoint(-1, -1)
                                                           : QPoint(2, 2));
    const char* manager = std::getenv("VEXIL_TEST_WM");
    const bool outlined = manager != nullptr && std::string(manager) == "fluxbox";
    drag(corner, corner + QPoint(std::min(260, available.right() - 20 - corner.x()), 40), over, !outlined);
    const QRect widened = SettledFrame(widget);
    SaveScreenPicture(Environment().ArtefactFile("custom-indicator-widened-over-database-" + ScreenName() + ".png"));
    ASSERT_GT(widened.width(), over.width()) << "the corner's drag did not widen the window";
    EXPECT_EQ(widened.topLeft(), over.topLeft());

    auto* editor = widget->findChild<QPlainTextEdit*>("formulaEditor");
    ASSERT_NE(editor, nullptr);
    editor->appendPlainText(QStringLiteral(" "));
    ASSERT_WAIT(window->HasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenuBar(widget, "File", "Save"));
    ASSERT_WAIT(!window->HasUnsavedChanges());
    for (const bool restart : {false, true})
    {
        SCOPED_TRACE(restart ? "after a restart" : "closed and reopened");
        WmClose(widget);
        ASSERT_WAIT(Front() == nullptr);
        if (restart)
        {
            ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
            QCoreApplication::processEvents();
        }
        window = Open(document);
        ASSERT_NE(window, nullptr);
        widget = window->GetWindowRef();
        EXPECT_WAIT_EQ(SettledFrame(widget), widened);
    }
}

// The pixels two rectangles share.
int Shared(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : both.width() * both.height();
}

TEST_F(FormulaWindowPlacementDesktopTest, TheFunctionLibraryOpensClearOfTheFormulaItServes)
{
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    CCustomIndicatorWindow* editor = Front();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitUntilFramed({editor->GetWindowRef()}));
    const QRect editorFrame = SettledFrame(editor->GetWindowRef());
    auto* box = editor->GetWindowRef()->findChild<QPlainTextEdit*>("formulaEditor");
    ASSERT_NE(box, nullptr);
    const QRect formula(box->mapToGlobal(QPoint(0, 0)), box->size());

    // The editor's toolbar button, clicked through the X server.
    QWidget* button = FindCommandSender(editor->GetWindowRef(), FourCharCode("FNLI"));
    ASSERT_NE(button, nullptr);
    XClick(button->mapToGlobal(button->rect().center()));
    CFunctionLibraryWindow* library = nullptr;
    ASSERT_WAIT((library = dynamic_cast<CFunctionLibraryWindow*>(
                     BWindowController::FindWindowControllerOfKind(kFunctionLibraryWindowKind))) != nullptr);
    ASSERT_TRUE(WaitUntilFramed({library->GetWindowRef()}));
    const QRect frame = SettledFrame(library->GetWindowRef());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                           << frame.height();
    // The least any place of that size on the screen could cover.
    int least = Shared(frame, formula);
    for (int y = available.top(); y + frame.height() - 1 <= available.bottom(); ++y)
        for (int x = available.left(); x + frame.width() - 1 <= available.right(); ++x)
            least = std::min(least, Shared(QRect(QPoint(x, y), frame.size()), formula));
    EXPECT_EQ(Shared(frame, formula), least);
    if (editorFrame.left() - available.left() >= frame.width() ||
        available.right() - editorFrame.right() >= frame.width())
    {
        EXPECT_FALSE(frame.intersects(editorFrame));
    }
    SaveScreenPicture(Environment().ArtefactFile("function-library-from-its-button-" + ScreenName() + ".png"));
}

} // namespace
} // namespace vexil::test
