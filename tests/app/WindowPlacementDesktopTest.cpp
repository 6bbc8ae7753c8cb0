// Where windows open on a desktop with a window manager: each kind of document and
// tool window, moved and resized through the window manager and closed by it, reopens
// with its frame where it was to the pixel; new windows open with their whole frame on
// the screen, each new document clear of the corner of every open window.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/ui/TickerCommands.h"
#include "charts/ui/CChartWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CMappingsWindow.h"
#include "quotes/ui/CNotesWindow.h"
#include "quotes/ui/CQuotesWindow.h"
#include "quotes/ui/CVadovuRurozeWindow.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ImportDocumentWindow.h"
#include "tests/app/SavedResultsWindow.h"
#include "tests/app/WindowCatalogue.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTIQueueWindow.h"
#include "upgrade/ui/CUpgradeWindow.h"
#include "ui/BCarbonEvent.h"
#include "ui/BBrowser.h"
#include "ui/BDocument.h"
#include "ui/BWindowController.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

QRect Frame(const QWidget* window) { return FrameRect(window); }

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The frame the i-th move puts the window at: inside the available area, away from its
// edges (which snap) and a little larger each time, within the window's own limits.
QRect TargetFrame(const QWidget* window, int i)
{
    const QRect area = Available();
    const QRect now = Frame(window);
    const QMargins margins = KnownFrameMargins(window).value_or(QMargins());
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    QSize size = now.size() + QSize(16 * (i + 1), 12 * (i + 1));
    size = size.boundedTo(area.size() - QSize(80, 80));
    size = (size - extra).expandedTo(window->minimumSize()).boundedTo(window->maximumSize()) + extra;
    const QPoint corner(area.left() + 40 + 14 * i, area.top() + 30 + 11 * i);
    return QRect(corner, size);
}

// Moves and resizes the window through the window manager; answers the frame the
// window settles at (its own rules may snap the size to its columns, or its edges to
// another window's).
QRect MoveAndResize(QWidget* window, const QRect& target)
{
    EXPECT_TRUE(WaitUntilFramed({window}));
    const QRect before = Frame(window);
    WmMoveResize(window, target);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame(window) != before; })) << "the window manager did not move it";
    QCoreApplication::processEvents();
    EXPECT_EQ(WaitForFrame(window), Frame(window)) << "the window manager's frame and ours differ";
    return Frame(window);
}

// The reopened window's frame, once the window manager has framed it, against the
// frame it was closed with.
void ExpectReopenedAt(QWidget* window, const QRect& closedAt, const std::string& what)
{
    ASSERT_TRUE(WaitUntilFramed({window})) << what;
    (void)QTest::qWaitFor([&] { return Frame(window) == closedAt; }, 2000);
    EXPECT_EQ(Frame(window), closedAt) << what;
}

struct ToolCase
{
    const char* name;
    OSType kind;
    BWindowController* (*open)();
    // The command that keeps the window's place, for a window that keeps it only when
    // asked (0 for one that keeps it as it closes).
    OSType keep = 0;
};

// The newest window of the kind once the command has run.
BWindowController* OpenNewestByCommand(OSType command, OSType kind)
{
    BCarbonEvent::ProcessCommand(command);
    QCoreApplication::processEvents();
    const auto windows = BWindowController::GetWindowControllersOfKind(kind);
    return windows.empty() ? nullptr : windows.back();
}

BWindowController* OpenQuoteEditor()
{
    PostTickerCommand(PortfolioTicker("ACME"), FourCharCode("QutT"));
    QCoreApplication::processEvents();
    return BWindowController::FindWindowControllerOfKind(kQuotesWindowKind);
}

// The VadovuRuroze window is the one the window manager's close only hides: shown
// again, it opens where it was hidden.
const ToolCase kTools[] = {
    {"vadovururoze", kVadovuRurozeWindowKind,
     [] { return OpenNewestByCommand(kVadovuRurozeWindowKind, kVadovuRurozeWindowKind); }},
    {"download", kDialDataWindowKind, [] { return OpenNewestByCommand(FourCharCode("DIDA"), kDialDataWindowKind); },
     FourCharCode("SvWn")},   // Save Window as Default
    {"import-queue", kUTIQueueWindowKind, [] { return OpenNewestByCommand(FourCharCode("UTIQ"), kUTIQueueWindowKind); }},
    {"import-document", kUTIDocumentWindowKind, &OpenATextFileForImport},
    {"holidays", kHolidaysWindowKind, [] { return OpenNewestByCommand(kHolidaysWindowKind, kHolidaysWindowKind); }},
    {"mappings", kMappingsWindowKind, [] { return OpenNewestByCommand(kMappingsWindowKind, kMappingsWindowKind); }},
    {"quote-editor", kQuotesWindowKind, &OpenQuoteEditor},
    {"notes", kNotesWindowKind, [] { return OpenNewestByCommand(FourCharCode("NotW"), kNotesWindowKind); }},
    {"system-test", kSystemTestSpecKind, [] { return OpenNewestByCommand(FourCharCode("NwST"), kSystemTestSpecKind); },
     kSaveWindowAsDefaultCommand},
};

struct DocumentCase
{
    const char* name;
    OSType kind;
    BWindowController* (*open)();
    // The file it is saved as, under the system tests' folder.
    const char* file;
};

const DocumentCase kDocuments[] = {
    {"chart", kChartWindowKind, [] { return OpenNewestByCommand(FourCharCode("NwCS"), kChartWindowKind); }, "Placed.chartsuite"},
    {"portfolio", kPortfolioWindowKind, [] { return OpenNewestByCommand(FourCharCode("NewP"), kPortfolioWindowKind); },
     "Placed.portfolio"},
    {"scan", kDatabaseScanWindowKind, [] { return OpenNewestByCommand(FourCharCode("NwSc"), kDatabaseScanWindowKind); },
     "Placed.dbscan"},
    {"custom-indicator", kCustomIndicatorWindowKind,
     [] { return OpenNewestByCommand(FourCharCode("NwCI"), kCustomIndicatorWindowKind); }, "Placed.custind"},
    {"trading-system", kTradingSystemWindowKind,
     [] { return OpenNewestByCommand(FourCharCode("NwTS"), kTradingSystemWindowKind); }, "Placed.tradingsystem"},
    {"system-test-results", kSystemTestResultsKind, &OpenSavedSystemTestResults, nullptr},
};

class WindowPlacementDesktopTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        // A security for the quote editor, a holiday file and a mapping file for
        // their editors to show.
        KnownPortfolioTicker("ACME");
        CHolidaysDBRec holidays;
        holidays.name = BCFStringMut("Exchange");
        holidays.holidays.Insert(CHoliday(CalendarDay(2025, 1, 1), BCFString("New Year")));
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(holidays, true, nullptr, nullptr);
        CTickerMappingDBRec mappings;
        mappings.name = BCFStringMut("Exchange");
        mappings.mappings.Insert(CTickerMappingRec(BCFString("ACME.X"), BCFString("ACME"), int16_t(1)));
        CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, true, nullptr, nullptr);
    }

    void TearDown() override
    {
        CUTIQueue::StopQueue();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
        AppTest::TearDown();
    }

    // Closes the window through the window manager and waits until it is gone (or
    // hidden, for a window that stays to be shown again).
    static void CloseThroughTheWindowManager(BWindowController* controller, OSType kind)
    {
        const QPointer<QWidget> window(controller->GetWindowRef());
        WmClose(window);
        EXPECT_TRUE(QTest::qWaitFor([kind, &window] {
            return BWindowController::FindWindowControllerOfKind(kind) == nullptr || window.isNull() ||
                   !window->isVisible();
        })) << "the window manager's close did not close it";
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }

    BWindowController* Reopen(const std::filesystem::path& file, OSType kind)
    {
        DocumentList files{file};
        mApp->HandleEventByNumber(kAEOpenDocuments, &files);
        QCoreApplication::processEvents();
        return BWindowController::FindWindowControllerOfKind(kind);
    }

    std::string Size() const
    {
        const QRect area = QGuiApplication::primaryScreen()->geometry();
        return std::to_string(area.width()) + "x" + std::to_string(area.height());
    }
};

// Moved and resized by the window manager, closed by it and opened again, three
// times: each tool window comes back with its frame to the pixel.
TEST_F(WindowPlacementDesktopTest, ToolWindowsReopenWithTheFrameTheyClosedWith)
{
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.name);
        BWindowController* controller = c.open();
        ASSERT_NE(controller, nullptr);
        for (int i = 0; i < 3; ++i) {
            QWidget* window = controller->GetWindowRef();
            const QRect closedAt = MoveAndResize(window, TargetFrame(window, i));
            if (c.keep != 0)
                BCarbonEvent::SendCommandToTarget(c.keep, controller->GetEventTarget());
            CloseThroughTheWindowManager(controller, c.kind);
            if (c.kind == kUTIDocumentWindowKind)
                CUTIQueue::StopQueue();
            controller = c.open();
            ASSERT_NE(controller, nullptr);
            ExpectReopenedAt(controller->GetWindowRef(), closedAt, "opening " + std::to_string(i + 2));
        }
        SaveScreenPicture(Environment().ArtefactFile(std::string("placement-") + Size() + "-" + c.name + ".png"));
        CloseThroughTheWindowManager(controller, c.kind);
    }
}

// The same for documents, saved before the window manager closes them and opened
// again from their files.
TEST_F(WindowPlacementDesktopTest, DocumentWindowsReopenWithTheFrameTheyWereSavedWith)
{
    for (const DocumentCase& c : kDocuments) {
        SCOPED_TRACE(c.name);
        BWindowController* controller = c.open();
        ASSERT_NE(controller, nullptr);
        std::filesystem::path file;
        for (int i = 0; i < 3; ++i) {
            QWidget* window = controller->GetWindowRef();
            const QRect closedAt = MoveAndResize(window, TargetFrame(window, i));
            auto* document = dynamic_cast<BDocument*>(controller);
            ASSERT_NE(document, nullptr);
            if (c.file != nullptr && i == 0) {
                file = GetDataFolders().systemTests / c.file;
                ASSERT_TRUE(document->SaveAs(BCFString(c.file), GetDataFolders().systemTests, true, false));
            } else {
                ASSERT_TRUE(document->WriteFile(false));
                if (file.empty())
                    file = *document->ResolveAlias();
            }
            CloseThroughTheWindowManager(controller, c.kind);
            controller = Reopen(file, c.kind);
            ASSERT_NE(controller, nullptr);
            ExpectReopenedAt(controller->GetWindowRef(), closedAt, "opening " + std::to_string(i + 2));
        }
        SaveScreenPicture(Environment().ArtefactFile(std::string("placement-") + Size() + "-" + c.name + ".png"));
        CloseThroughTheWindowManager(controller, c.kind);
    }
}

// A trading system saved maximised comes back maximised, its form filling the window;
// un-maximised it returns to the frame it had before.
TEST_F(WindowPlacementDesktopTest, TradingSystemSavedMaximisedReopensMaximisedFilled)
{
    BWindowController* controller = OpenNewestByCommand(FourCharCode("NwTS"), kTradingSystemWindowKind);
    ASSERT_NE(controller, nullptr);
    QWidget* window = controller->GetWindowRef();
    const QRect normal = MoveAndResize(window, TargetFrame(window, 0));
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized() && Frame(window).width() > normal.width(); }));
    auto* document = dynamic_cast<BDocument*>(controller);
    ASSERT_TRUE(document->SaveAs(BCFString("Wide.tradingsystem"), GetDataFolders().systemTests, true, false));
    CloseThroughTheWindowManager(controller, kTradingSystemWindowKind);

    controller = Reopen(GetDataFolders().systemTests / "Wide.tradingsystem", kTradingSystemWindowKind);
    ASSERT_NE(controller, nullptr);
    window = controller->GetWindowRef();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); })) << "not maximised";
    const QRect area = Available();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame(window).width() >= area.width() - 2; }));
    // The formula editor reaches across the window and down to its status line, not
    // just over the size the form was drawn at.
    QWidget* editor = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->property("controlId").toInt() == 1500)
            editor = child;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->geometry().right() >= window->width() - 20; }))
        << "the editor ends at " << editor->geometry().right() << " in " << window->width();
    EXPECT_GE(editor->geometry().bottom(), window->height() - 40);
    SaveScreenPicture(Environment().ArtefactFile("placement-" + Size() + "-trading-system-maximised.png"));
    window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized() && Frame(window) == normal; }));
    EXPECT_EQ(Frame(window), normal);
}

// Every new window opens with its whole frame in the screen's available area (where
// its smallest size fits), each new document clear of the corner of every window
// already open by at least a title bar's height.
TEST_F(WindowPlacementDesktopTest, NewWindowsOpenWholeOnScreenClearOfOpenCorners)
{
    const QRect area = Available();
    std::vector<QWidget*> open;
    const auto check = [&](BWindowController* controller, const char* name, bool document) {
        SCOPED_TRACE(name);
        ASSERT_NE(controller, nullptr);
        QWidget* window = controller->GetWindowRef();
        ASSERT_TRUE(WaitUntilFramed({window}));
        const QSize smallest = window->minimumSize().grownBy(*KnownFrameMargins(window));
        const bool fits = smallest.width() <= area.width() && smallest.height() <= area.height();
        (void)QTest::qWaitFor([&] { return !fits || area.contains(Frame(window)); }, 2000);
        if (fits)
            EXPECT_TRUE(area.contains(Frame(window)))
                << Frame(window).x() << "," << Frame(window).y() << " " << Frame(window).width() << "x"
                << Frame(window).height() << " on " << area.width() << "x" << area.height();
        // A new portfolio shows its default columns whole where the screen is wide
        // enough for them.
        if (auto* portfolio = dynamic_cast<CPortfolioWindow*>(controller)) {
            const QWidget* list = portfolio->GetBrowser().GetControlRef();
            const auto* view = qobject_cast<const QAbstractScrollArea*>(list);
            ASSERT_NE(view, nullptr);
            const int columns = portfolio->GetBrowser().GetColumnsWidth();
            const int beside = window->width() - view->viewport()->width() + Frame(window).width() - window->width();
            if (columns + beside <= area.width())
                EXPECT_WAIT(columns <= view->viewport()->width()) << " (columns " << columns << " px wide in a list showing "
                                                                  << view->viewport()->width() << " px)";
        }
        if (document)
            for (QWidget* other : open) {
                const QRect o = Frame(other);
                const int clear = std::max(20, other->geometry().top() - o.top());
                const QRect f = Frame(window);
                EXPECT_FALSE(std::abs(f.left() - o.left()) < clear && std::abs(f.top() - o.top()) < clear)
                    << name << " at " << f.x() << "," << f.y() << " over a corner at " << o.x() << "," << o.y();
            }
        open.push_back(window);
    };
    for (const DocumentCase& c : kDocuments)
        check(c.open(), c.name, true);
    // A second chart and a second portfolio, on the first ones.
    check(OpenNewestByCommand(FourCharCode("NwCS"), kChartWindowKind), "chart 2", true);
    check(OpenNewestByCommand(FourCharCode("NewP"), kPortfolioWindowKind), "portfolio 2", true);
    SaveScreenPicture(Environment().ArtefactFile("placement-" + Size() + "-new-documents.png"));
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();
    QCoreApplication::processEvents();
    open.clear();
    for (const ToolCase& c : kTools) {
        check(c.open(), c.name, false);
        if (c.kind == kUTIDocumentWindowKind)
            CUTIQueue::StopQueue();
    }
    SaveScreenPicture(Environment().ArtefactFile("placement-" + Size() + "-new-tools.png"));
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();
    QCoreApplication::processEvents();
    check(OpenNewestByCommand(FourCharCode("Upgr"), kUpgradeWindowKind), "upgrade", false);
    SaveScreenPicture(Environment().ArtefactFile("placement-" + Size() + "-upgrade.png"));
}

// Every window, sheet, dialog and alert a user can open shows its whole frame on the
// screen (where its smallest size fits).
TEST_F(WindowPlacementDesktopTest, EveryCatalogueEntryOpensWholeOnScreen)
{
    const QRect area = Available();
    for (const CatalogueEntry& entry : GetWindowCatalogue()) {
        SCOPED_TRACE(entry.name);
        const bool shown = VisitCatalogueEntry(*mApp, entry, [&](QWidget& widget) {
            QWidget* window = widget.window();
            const QRect frame = WaitForFrame(window);
            const QSize smallest = window->minimumSize().grownBy(KnownFrameMargins(window).value_or(QMargins()));
            if (smallest.width() > area.width() || smallest.height() > area.height())
                return;
            (void)QTest::qWaitFor([&] { return area.contains(Frame(window)); }, 2000);
            EXPECT_TRUE(area.contains(Frame(window)))
                << entry.name << " at " << Frame(window).x() << "," << Frame(window).y() << " "
                << Frame(window).width() << "x" << Frame(window).height() << " (the window manager has " << frame.x()
                << "," << frame.y() << ")";
        });
        EXPECT_TRUE(shown) << entry.name;
    }
}

} // namespace
} // namespace vexil::test
