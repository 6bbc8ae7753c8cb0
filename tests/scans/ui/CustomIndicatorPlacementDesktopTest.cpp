// Where a custom indicator document opens on a desktop with a window manager: at the
// frame its document saved, title bar included, so the syntax line at its bottom stays
// whole however often it is saved and opened.
#include "scans/ui/CCustomIndicatorWindow.h"

#include "foundation/BFile.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/ui/FormulaWindowTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

class CustomIndicatorPlacementDesktopTest : public FormulaWindowTest
{
protected:
    void SetUp() override
    {
        FormulaWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        CCustomIndicatorWindow::Register();
        CCustomIndicatorWindow::LoadPrefs();
    }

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
        WaitForFrame(Front()->GetWindowRef());
        return Front();
    }
};

TEST_F(CustomIndicatorPlacementDesktopTest, AResizedWindowOpensAgainAtTheFrameItsDocumentSaved)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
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
    // Resized by the user through the window manager, then saved.
    WmMoveResize(widget, QRect(available.topLeft() + QPoint(60, 50), QSize(402, 294)));
    const QRect resized = SettledFrame(widget);
    Type(window, " ");
    BCarbonEvent::SendCommandToTarget(FourCharCode("save"), window->GetEventTarget());
    ASSERT_WAIT(!window->HasUnsavedChanges());
    const Rect bounds = window->GetState().bounds;
    const QRect saved(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    EXPECT_EQ(saved, resized);

    // Closed and opened again, twice: the frame the document holds each time.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        widget->close();
        FlushDeferredDeletes();
        ASSERT_WAIT(Front() == nullptr);
        window = Open(document);
        ASSERT_NE(window, nullptr);
        widget = window->GetWindowRef();
        EXPECT_WAIT_EQ(SettledFrame(widget), saved);
        const QRect status = Child<QLabel>(window, "statusText")->geometry();
        EXPECT_TRUE(widget->rect().contains(status)) << status.y() << " + " << status.height() << " in "
                                                     << widget->height();
        // Along the bottom edge, 6 pixels above it, as the form lays it out.
        EXPECT_WAIT_EQ(Child<QLabel>(window, "statusText")->geometry().bottom() + 1, widget->height() - 6);
    }
    SaveScreenPicture(Environment().ArtefactFile("custom-indicator-reopened-" + std::to_string(screen.width()) + "x" +
                                                 std::to_string(screen.height()) + ".png"));
}

} // namespace
} // namespace vexil::test
