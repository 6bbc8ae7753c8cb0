// The custom indicator window in the whole application on a desktop with a window
// manager, with its menu bar: after the program is quit and started again, a document
// comes back at the frame it saved and a new window at the form's whole size, the
// syntax line whole in both; and the Function Library its toolbar button opens keeps
// clear of its formula box.
#include "app/CVexilVoskApp.h"
#include "indicators/CCustomIndicatorSpec.h"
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
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <string>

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
