// Where windows open on a desktop with a window manager: each kind of document and
// tool window, moved and resized through the window manager and closed by it, reopens
// with its frame where it was to the pixel; new windows open with their whole frame on
// the screen, each new document clear of the corner of every open window; windows
// opened together cascade within the screen; sheets open on the window they belong
// to, whole on the screen when that window stands at its edge.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/TickerCommands.h"
#include "charts/ui/CChartWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "inspector/ui/CChartInspectorWindow.h"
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
#include "scans/CDatabaseScanSpecRec.h"
#include "scans/ui/CDatabaseScanWindow.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/ImportDocumentWindow.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/SavedResultsWindow.h"
#include "tests/app/WindowCatalogue.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTILogWindow.h"
#include "textimport/ui/CUTIQueueWindow.h"
#include "upgrade/ui/CUpgradeWindow.h"
#include "ui/BCarbonEvent.h"
#include "ui/BBrowser.h"
#include "ui/BDocument.h"
#include "ui/BWindowController.h"
#include "ui/QtPlatformTypes.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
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
    QPoint corner(area.left() + 40 + 14 * i, area.top() + 30 + 11 * i);
    // A window whose smallest frame is wider (or taller) than the area (a fixed-width
    // form at a large font on a small screen) lies as far inside it as it goes, where
    // it comes back too.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - size.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - size.height())));
    return QRect(corner, size);
}

// Moves and resizes the window through the window manager; answers the frame the
// window settles at (its own rules may snap the size to its columns, or its edges to
// another window's: it asks for that frame as the window manager's news of the move
// comes in, and the window manager answers it later still).
QRect MoveAndResize(QWidget* window, const QRect& target)
{
    EXPECT_TRUE(WaitUntilFramed({window}));
    const QRect before = Frame(window);
    WmMoveResize(window, target);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame(window) != before; })) << "the window manager did not move it";
    EXPECT_TRUE(WaitForWindowManager(window));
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

// Where the window a sheet belongs to stands when the sheet opens.
enum class Where
{
    kAsOpened,
    kTopLeft,      // its frame in the available area's top left corner
    kBottomRight,  // in its bottom right corner
};

const char* NameOf(Where where)
{
    return where == Where::kAsOpened ? "as-opened" : where == Where::kTopLeft ? "top-left" : "bottom-right";
}

// Moves the window through the window manager to that corner of the available area.
void MoveTo(QWidget& window, Where where)
{
    // A new window may still be on its way from where it was first framed to the
    // place it asked for, and one that asked for none lies where the window manager
    // puts it (one centres it) only once the window hears of it: it is moved, or its
    // sheet opened, from where the window manager has answered, as a user sees it.
    ASSERT_TRUE(WaitForWindowManager(&window));
    if (where == Where::kAsOpened)
        return;
    const QRect frame = WaitForFrame(&window);
    const QRect area = Available();
    QRect target(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (where == Where::kTopLeft)
        target.moveTopLeft(area.topLeft());
    else
        target.moveBottomRight(area.bottomRight());
    WmMoveResize(&window, target);
}

// The frame of a sheet lies centred on its window's frame with its top at the bottom
// of that window's title bar, moved only as far as needed to lie whole in the
// available area (within a few pixels: the window manager's frame around a sheet is
// known only once it has framed it).
void ExpectOnParent(QWidget* sheet, const std::string& what)
{
    constexpr int kSlack = 3;
    ASSERT_NE(sheet, nullptr) << what;
    QWidget* parent = GetSheetWindowParent(sheet);
    ASSERT_NE(parent, nullptr) << what;
    // The window manager frames a new window where the window first asked to be, and
    // moves it only a little later to the place it asked for once its frame was known
    // (where the sheet was placed): the window is measured once that answer is in.
    ASSERT_TRUE(WaitForWindowManager(parent)) << what;
    const QRect parentFrame = WaitForFrame(parent);
    const std::optional<QMargins> parentMargins = desktop_detail::FrameExtents(parent);
    ASSERT_TRUE(parentMargins.has_value()) << what;
    const QRect area = Available();
    QRect frame;
    int left = 0;
    int top = 0;
    const auto placed = [&] {
        frame = WaitForFrame(sheet);
        left = parentFrame.left() + (parentFrame.width() - frame.width()) / 2;
        top = parentFrame.top() + parentMargins->top();
        left = std::max(area.left(), std::min(left, area.right() + 1 - frame.width()));
        top = std::max(area.top(), std::min(top, area.bottom() + 1 - frame.height()));
        return std::abs(frame.left() - left) <= kSlack && std::abs(frame.top() - top) <= kSlack &&
               area.contains(frame);
    };
    static_cast<void>(QTest::qWaitFor(placed, 3000));
    EXPECT_NEAR(frame.left(), left, kSlack) << what << ": its window at " << parentFrame.x() << "," << parentFrame.y()
                                            << " " << parentFrame.width() << "x" << parentFrame.height();
    EXPECT_NEAR(frame.top(), top, kSlack) << what << ": its window at " << parentFrame.x() << "," << parentFrame.y();
    EXPECT_TRUE(area.contains(frame)) << what << " at " << frame.x() << "," << frame.y() << " " << frame.width()
                                      << "x" << frame.height();
}

class WindowPlacementDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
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
        DesktopAppTest::TearDown();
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

    // Text files of quotes, written into the data folder, opened together as the
    // application opens the files a user chose.
    void OpenTextFiles(int count)
    {
        DocumentList files;
        for (int i = 1; i <= count; ++i) {
            const std::filesystem::path file = GetDataFolders().root / ("Quotes " + std::to_string(i) + ".txt");
            std::ofstream(file) << "ACME,03/04/2024,1,2,0.5,1.5,100\n";
            files.push_back(file);
        }
        mApp->HandleEventByNumber(kAEOpenDocuments, &files);
        QCoreApplication::processEvents();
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
    // The window asks to be maximised once it is framed, and may read the state the
    // window manager gave it as it mapped it meanwhile (fluxbox): it is maximised as a
    // user sees it once the window manager holds it so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized() && MaximisedByWindowManager(window); }))
        << "not maximised";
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
        {
            EXPECT_TRUE(area.contains(Frame(window)))
                << Frame(window).x() << "," << Frame(window).y() << " " << Frame(window).width() << "x"
                << Frame(window).height() << " on " << area.width() << "x" << area.height();
        }
        // A new portfolio shows its default columns whole where the screen is wide
        // enough for them.
        if (auto* portfolio = dynamic_cast<CPortfolioWindow*>(controller)) {
            const QWidget* list = portfolio->GetBrowser().GetControlRef();
            const auto* view = qobject_cast<const QAbstractScrollArea*>(list);
            ASSERT_NE(view, nullptr);
            const int columns = portfolio->GetBrowser().GetColumnsWidth();
            const int beside = window->width() - view->viewport()->width() + Frame(window).width() - window->width();
            if (columns + beside <= area.width())
            {
                EXPECT_WAIT(columns <= view->viewport()->width()) << " (columns " << columns << " px wide in a list showing "
                                                                  << view->viewport()->width() << " px)";
            }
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

// Four text files opened at once, the first at a place an import window was left at
// low on the screen: each import window cascades on the one before and every one
// lies whole on the screen (as far as it goes where it is larger than the screen).
TEST_F(WindowPlacementDesktopTest, FourTextFilesOpenedAtOnceOpenWholeOnTheScreen)
{
    const QRect area = Available();
    OpenTextFiles(1);
    BWindowController* first = BWindowController::FindWindowControllerOfKind(kUTIDocumentWindowKind);
    ASSERT_NE(first, nullptr);
    QRect low = WaitForFrame(first->GetWindowRef());
    low.moveBottomLeft(QPoint(area.left() + 40, area.bottom() - 10));
    WmMoveResize(first->GetWindowRef(), low);
    CloseThroughTheWindowManager(first, kUTIDocumentWindowKind);
    CUTIQueue::StopQueue();

    OpenTextFiles(4);
    const std::vector<BWindowController*> windows = BWindowController::GetWindowControllersOfKind(kUTIDocumentWindowKind);
    ASSERT_EQ(windows.size(), 4u);
    for (size_t i = 0; i < windows.size(); ++i) {
        QWidget* window = windows[i]->GetWindowRef();
        const QRect frame = SettledFrame(window);
        // One whose smallest frame is wider (taller) than the area, as the form at a
        // large font on a small screen, starts at the area's left (top) edge instead.
        const QSize smallest = window->minimumSize().grownBy(KnownFrameMargins(window).value_or(QMargins()));
        const auto inside = [](int start, int length, int least, int areaStart, int areaLength) {
            return least > areaLength ? start == areaStart
                                      : start >= areaStart && start + length <= areaStart + areaLength;
        };
        EXPECT_TRUE(inside(frame.x(), frame.width(), smallest.width(), area.x(), area.width()) &&
                    inside(frame.y(), frame.height(), smallest.height(), area.y(), area.height()))
            << "import window " << i + 1 << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height() << " on " << area.width() << "x" << area.height();
    }
    SaveScreenPicture(Environment().ArtefactFile("placement-" + Size() + "-import-cascade.png"));
}

// Every sheet and alert sheet a user can open (Save As, Save Settings, Export Fields,
// the portfolio's columns, the download account and the rest) opens on its window,
// wherever that window stands.
TEST_F(WindowPlacementDesktopTest, EverySheetOpensOnItsWindowAlsoAtTheScreensEdge)
{
    CBatchTickerSelectionDialog::ResetRunWideState();
    for (const CatalogueEntry& entry : GetWindowCatalogue()) {
        if (entry.kind != CatalogueKind::kSheet && entry.kind != CatalogueKind::kAlert)
            continue;
        for (Where where : {Where::kAsOpened, Where::kTopLeft, Where::kBottomRight}) {
            const std::string what = std::string(entry.name) + " (its window " + NameOf(where) + ")";
            const bool shown = VisitCatalogueEntry(
                *mApp, entry,
                [&](QWidget& sheet) {
                    ExpectOnParent(&sheet, what);
                    SaveScreenPicture(Environment().ArtefactFile("sheet-" + Size() + "-" + entry.name + "-" +
                                                                 NameOf(where) + ".png"));
                },
                [where](QWidget& parent) { MoveTo(parent, where); });
            EXPECT_TRUE(shown) << what;
        }
    }
    CBatchTickerSelectionDialog::ResetRunWideState();
}

// The ticker selection a portfolio's "+" opens, clicked as a user clicks it.
TEST_F(WindowPlacementDesktopTest, TickerSheetFromAPortfoliosPlusOpensOnThePortfolio)
{
    CBatchTickerSelectionDialog::ResetRunWideState();
    CPortfolioWindow* window =
        CPortfolioWindow::NewWithTickers({KnownPortfolioTicker("AAA"), KnownPortfolioTicker("BBB")});
    ASSERT_NE(window, nullptr);
    window->SetModified(false);
    QWidget* portfolio = window->GetWindowRef();
    for (Where where : {Where::kAsOpened, Where::kTopLeft, Where::kBottomRight}) {
        const std::string what = std::string("ticker sheet (the portfolio ") + NameOf(where) + ")";
        WaitForFrame(portfolio);
        MoveTo(*portfolio, where);
        ASSERT_TRUE(BringToFront(portfolio)) << what;
        QWidget* plus = FindCommandSender(portfolio, FourCharCode("NewI"));
        ASSERT_NE(plus, nullptr);
        XClick(plus->mapToGlobal(plus->rect().center()));
        BWindowController* sheet = nullptr;
        ASSERT_WAIT((sheet = BWindowController::FindWindowControllerOfKind(FourCharCode("BatS"))) != nullptr);
        const QPointer<QWidget> shown = sheet->GetWindowRef();
        ExpectOnParent(shown, what);
        SaveScreenPicture(Environment().ArtefactFile("sheet-" + Size() + "-portfolio-tickers-" + NameOf(where) + ".png"));
        QTest::mouseClick(shown->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        ASSERT_WAIT(shown == nullptr || !shown->isVisible());
    }
    CBatchTickerSelectionDialog::ResetRunWideState();
}

// A scan whose hits are more than the screen holds rows for, run and shown through its
// main button: the hits window opens with its whole frame on the screen, its last rows
// to be scrolled to.
TEST_F(WindowPlacementDesktopTest, TheHitsOfAScanWithMoreHitsThanTheScreenHoldsOpenWholeOnTheScreen)
{
    CBatchTickerSelectionRec selection;
    selection.kind = CBatchTickerSelectionRec::kExplicitList;
    for (int i = 0; i < 60; ++i)
        selection.tickers.Insert(KnownPortfolioTicker(("H" + std::to_string(100 + i)).c_str()));
    auto* scan = dynamic_cast<CDatabaseScanWindow*>(OpenNewestByCommand(FourCharCode("NwSc"), kDatabaseScanWindowKind));
    ASSERT_NE(scan, nullptr);
    QWidget* window = scan->GetWindowRef();
    scan->ChooseCriterion(kScanCustomFormula);
    scan->TakeSelection(selection);
    auto* formula = window->findChild<QPlainTextEdit*>(QStringLiteral("formulaEditor"));
    auto* begin = window->findChild<QLineEdit*>(QStringLiteral("beginDate"));
    auto* end = window->findChild<QLineEdit*>(QStringLiteral("endDate"));
    auto* main = window->findChild<QPushButton*>(QStringLiteral("mainButton"));
    ASSERT_TRUE(formula != nullptr && begin != nullptr && end != nullptr && main != nullptr);
    // Every security closes above 0; its quotes fall on a weekend, which a scan reads
    // only as the range's first day.
    QTest::keyClicks(formula, QStringLiteral("C > 0"));
    begin->setText(QStringLiteral("3/16/24"));
    end->setText(QStringLiteral("3/31/24"));
    // On a small screen the Chart Inspector, which stays above the other windows,
    // covers the main button of a scan at its first place.
    MoveTo(*window, Where::kBottomRight);
    ASSERT_TRUE(BringToFront(window));
    XClick(main->mapToGlobal(main->rect().center()));
    ASSERT_WAIT(scan->GetScan().status == kScanStatusFinished && main->text() == QStringLiteral("Show Hits"));
    EXPECT_EQ(scan->GetScan().hits, 60) << "scanned " << scan->GetScan().scanned << ", failed " << scan->GetScan().failed;
    XClick(main->mapToGlobal(main->rect().center()));
    CPortfolioWindow* hits = nullptr;
    ASSERT_WAIT((hits = dynamic_cast<CPortfolioWindow*>(
                     BWindowController::FindWindowControllerOfKind(kPortfolioWindowKind))) != nullptr);
    hits->SetModified(false);
    QWidget* form = hits->GetWindowRef();
    const QRect area = Available();
    QRect frame;
    EXPECT_WAIT(area.contains(frame = SettledFrame(form)))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on " << area.width()
        << "x" << area.height();
    auto* list = qobject_cast<QAbstractScrollArea*>(hits->GetBrowser().GetControlRef());
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "every hit fits: the case is not made";
    SaveScreenPicture(Environment().ArtefactFile("placement-" + Size() + "-scan-hits-taller-than-the-screen.png"));
}

// The least length of a span that many pixels long shares with the panel's span
// anywhere within the area's span.
int LeastSharedSpan(int length, int panelStart, int panelEnd, int areaStart, int areaEnd)
{
    int least = -1;
    for (int start = areaStart; start == areaStart || start + length <= areaEnd; ++start) {
        const int shared = std::max(0, std::min(start + length, panelEnd) - std::max(start, panelStart));
        least = least < 0 ? shared : std::min(least, shared);
    }
    return least;
}

int64_t Area(const QRect& r) { return r.isEmpty() ? 0 : int64_t(r.width()) * r.height(); }

// The controls of the window that lie (in part) in the covered rectangle, by name.
std::string ControlsUnder(QWidget* window, const QRect& covered)
{
    std::ostringstream names;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        const bool leaf = std::none_of(child->children().begin(), child->children().end(), [](QObject* o) {
            return o->isWidgetType() && static_cast<QWidget*>(o)->isVisible();
        });
        if (leaf && child->isVisible() && !child->isWindow() &&
            QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).intersects(covered))
            names << " " << (child->objectName().isEmpty() ? child->metaObject()->className()
                                                           : child->objectName().toStdString());
    }
    return names.str();
}

// With the Chart Inspector shown where a first start puts it (it stays above the other
// windows), the Database window docked at the screen's left edge and windows
// respecting the two, as they do unless the user says otherwise: a new import window,
// the import log and a new scan open clear of the inspector where the screen beside it
// holds them; where it cannot, the inspector covers the least of them that it can
// anywhere on the screen, and the test names what it covers.
TEST_F(WindowPlacementDesktopTest, NewWindowsOpenClearOfTheInspectorOrWhereItCoversTheLeast)
{
    // A new user's first start shows the two as the welcome window closes.
    BWindowController* browser = nullptr;
    CChartInspectorWindow* inspector = nullptr;
    ASSERT_WAIT((browser = BWindowController::FindWindowControllerOfKind(kFileBrowserWindowKind)) != nullptr &&
                (inspector = CChartInspectorWindow::FindChartInspectorWindow()) != nullptr && inspector->IsShown());
    QWidget* database = browser->GetWindowRef();
    QWidget* panel = inspector->GetWindowRef();
    ASSERT_TRUE(WaitUntilFramed({database, panel}));
    ASSERT_TRUE(WaitForWindowManager(database));
    ASSERT_TRUE(WaitForWindowManager(panel));
    const QRect area = Available();
    QRect docked = WaitForFrame(database);
    docked.moveTopLeft(area.topLeft());
    WmMoveResize(database, docked);
    ASSERT_WAIT(WaitForFrame(database) == docked);
    ASSERT_TRUE(WaitForWindowManager(database));
    const QRect inspectorFrame = SettledFrame(panel);
    struct Case
    {
        const char* name;
        OSType kind;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"import-window", kUTIDocumentWindowKind, [this] { OpenTextFiles(1); }},
        {"import-log", kUTILogWindowKind, [database] { ChooseFromMenuBar(database, "Quotes", "UTI Log"); }},
        {"new-scan", kDatabaseScanWindowKind, [database] { ChooseFromMenuBar(database, "File", "New Scan"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.open());
        BWindowController* controller = nullptr;
        ASSERT_WAIT((controller = BWindowController::FindWindowControllerOfKind(c.kind)) != nullptr);
        QWidget* window = controller->GetWindowRef();
        ASSERT_TRUE(WaitUntilFramed({window}));
        ASSERT_TRUE(WaitForWindowManager(window));
        const QRect frame = SettledFrame(window);
        const QRect covered = frame.intersected(inspectorFrame);
        const int64_t least =
            int64_t(LeastSharedSpan(frame.width(), inspectorFrame.left(), inspectorFrame.right() + 1, area.left(),
                                    area.right() + 1)) *
            LeastSharedSpan(frame.height(), inspectorFrame.top(), inspectorFrame.bottom() + 1, area.top(),
                            area.bottom() + 1);
        // The menu's window had the keys back; the new window is shown in front.
        EXPECT_TRUE(BringToFront(window));
        SaveScreenPicture(Environment().ArtefactFile("placement-" + Size() + "-" + c.name + "-beside-inspector.png"));
        EXPECT_EQ(Area(covered), least)
            << c.name << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << ", the inspector at " << inspectorFrame.x() << "," << inspectorFrame.y() << ": it covers "
            << covered.width() << "x" << covered.height() << " of it:" << ControlsUnder(window, covered);
        if (least > 0)
            std::cout << "[ covered  ] " << c.name << " on " << Size() << ": the inspector covers " << covered.width()
                      << "x" << covered.height() << " at " << covered.x() - frame.x() << ","
                      << covered.y() - frame.y() << " of its frame:" << ControlsUnder(window, covered) << "\n";
        EXPECT_TRUE(area.contains(frame) || frame.width() > area.width() || frame.height() > area.height())
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        if (auto* document = dynamic_cast<BDocument*>(controller))
            document->SetModified(false);
        CloseThroughTheWindowManager(controller, c.kind);
        if (c.kind == kUTIDocumentWindowKind)
            CUTIQueue::StopQueue();
    }
}

} // namespace
} // namespace vexil::test
