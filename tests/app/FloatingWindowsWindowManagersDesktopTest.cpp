// The chart inspector and the sheets under whichever window manager the desktop runs:
// the inspector stays shown and above the chart in front while the user works there,
// never taking the activation or the keys from it; a chart's sheet stays above the
// inspector; a click on a window a sheet blocks gives the keys back to the sheet; the
// inspector's title reads whole where its title bar has room; an activation the window
// manager passes on late leaves the keys with the window that has them.
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "containers/BVector.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindowController.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest/QTest>

#if defined(VEXIL_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// The window the window manager has as the active one (_NET_ACTIVE_WINDOW).
QString ActiveWindowId()
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("window id # (0x[0-9a-fA-F]+)")).match(run.output);
    return match.hasMatch() ? QStringLiteral("0x%1").arg(match.captured(1).toULongLong(nullptr, 16), 0, 16)
                            : QString();
}

// The window that has the X server's input focus.
QString InputFocusId()
{
    const desktop_detail::ToolRun run =
        desktop_detail::RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return run.ok ? QStringLiteral("0x%1").arg(run.output.trimmed().toULongLong(), 0, 16) : QString();
}

// The window has the activation and the keys as the X server and the window manager
// see them, and the application agrees.
bool HasTheKeys(QWidget* window)
{
    const QString id = desktop_detail::WindowId(window);
    return ActiveWindowId() == id && InputFocusId() == id && window->isActiveWindow();
}

// The application's window of that id, by its title, for a failure's message.
std::string WindowNamed(const QString& id)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() != nullptr && desktop_detail::WindowId(window) == id)
            return id.toStdString() + " (\"" + window->windowTitle().toStdString() + "\")";
    return id.toStdString();
}

std::string KeysState(QWidget* window)
{
    return "wanted " + WindowNamed(desktop_detail::WindowId(window)) + "; active " + WindowNamed(ActiveWindowId()) +
           ", input focus " + WindowNamed(InputFocusId()) + ", the application's active window " +
           (QApplication::activeWindow() != nullptr ? QApplication::activeWindow()->windowTitle().toStdString()
                                                    : std::string("none"));
}

// The window's WM_STATE and _NET_WM_STATE as the X server has them.
QString WindowManagerState(QWidget* window)
{
    return desktop_detail::RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), desktop_detail::WindowId(window),
                                                             QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE")})
        .output;
}

// Mapped and shown as the window manager has it: WM_STATE normal, not hidden.
bool ShownByWindowManager(QWidget* window)
{
    const QString state = WindowManagerState(window);
    return state.contains(QStringLiteral("window state: Normal")) &&
           !state.contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

// The window's top-level ancestor on the X server: the frame the window manager put it
// in (the window itself where it has none).
quint64 FrameOnRoot(QWidget* window)
{
    QString id = desktop_detail::WindowId(window);
    const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-fA-F]+)( \\(the root window\\))?"));
    for (int depth = 0; depth < 8; ++depth)
    {
        const QRegularExpressionMatch match =
            parent.match(desktop_detail::RunTool(QStringLiteral("xwininfo"),
                                                 {QStringLiteral("-children"), QStringLiteral("-id"), id})
                             .output);
        if (!match.hasMatch() || match.capturedLength(2) > 0)
            break;
        id = match.captured(1);
    }
    return id.toULongLong(nullptr, 16);
}

// Whether the X server stacks the window above the other one, read from the order of
// the root window's children (not every window manager keeps the stacking list it
// publishes in order).
bool StackedAboveOnServer(QWidget* window, QWidget* other)
{
    const QString tree =
        desktop_detail::RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")})
            .output;
    // Listed top-most first.
    QList<quint64> order;
    QRegularExpressionMatchIterator ids =
        QRegularExpression(QStringLiteral("^\\s+(0x[0-9a-fA-F]+) "), QRegularExpression::MultilineOption).globalMatch(tree);
    while (ids.hasNext())
        order << ids.next().captured(1).toULongLong(nullptr, 16);
    const qsizetype at = order.indexOf(FrameOnRoot(window));
    const qsizetype otherAt = order.indexOf(FrameOnRoot(other));
    return at >= 0 && otherAt >= 0 && at < otherAt;
}

#if defined(VEXIL_HAVE_XCB)
// A window's own request to be made the active window (_NET_ACTIVE_WINDOW from the
// application, source 1), sent to the window itself as a window manager passes it on
// (xfwm4 does, late, once it has given the keys to a window the user chose since).
// Returns once the application has read it.
class PassedOnActivation : public QAbstractNativeEventFilter
{
public:
    explicit PassedOnActivation(QWidget* window)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
        EXPECT_NE(connection, nullptr);
        if (connection == nullptr)
            return;
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        EXPECT_NE(atom, nullptr);
        if (atom == nullptr)
            return;
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window->winId());
        message.type = mType = atom->atom;
        message.data.data32[0] = 1;
        std::free(atom);
        QCoreApplication::instance()->installNativeEventFilter(this);
        xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        EXPECT_WAIT(mRead) << "the application did not read the message";
        QCoreApplication::instance()->removeNativeEventFilter(this);
        // What the application made of it, handled.
        desktop_detail::SyncWithServer();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == QByteArrayLiteral("xcb_generic_event_t") && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<const xcb_client_message_event_t*>(event)->type == mType)
            mRead = true;
        return false;
    }

private:
    xcb_atom_t mType = XCB_ATOM_NONE;
    bool mRead = false;
};
#endif

class FloatingWindowsWindowManagersDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        mTicker = KnownPortfolioTicker("ACME");
    }

    static std::vector<CChartWindow*> Charts()
    {
        std::vector<CChartWindow*> charts;
        for (BWindowController* controller : g_WindowControllers)
            if (controller->GetKind() == kChartWindowKind)
                charts.push_back(static_cast<CChartWindow*>(controller));
        return charts;
    }

    // A chart of the ticker, framed and active.
    CChartWindow* OpenChart()
    {
        EXPECT_TRUE(OpenChartForTicker(mTicker, -1));
        CChartWindow* chart = Charts().empty() ? nullptr : Charts().back();
        if (chart != nullptr)
        {
            EXPECT_TRUE(WaitUntilFramed({chart->GetWindowRef()}));
            EXPECT_TRUE(BringToFront(chart->GetWindowRef()));
        }
        return chart;
    }

    // The inspector shown by the chart's Inspector button, clicked through the X server.
    static QWidget* ShowInspector(CChartWindow& chart)
    {
        CChartInspectorWindow* inspector = CChartInspectorWindow::GetChartInspectorWindow();
        if (!inspector->IsShown())
        {
            QWidget* button = FindCommandSender(chart.GetWindowRef(), FourCharCode("CIns"));
            EXPECT_NE(button, nullptr);
            if (button == nullptr)
                return nullptr;
            XClick(button->mapToGlobal(button->rect().center()));
        }
        EXPECT_WAIT(inspector->IsShown());
        QWidget* window = inspector->GetWindowRef();
        WaitForFrame(window);
        EXPECT_TRUE(WaitForWindowManager(window));
        return window;
    }

    // A point of the area that no window stacked above its window covers.
    static QPoint Uncovered(QWidget* window, QWidget* area)
    {
        std::vector<QRect> above;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != window && other->isVisible() && !other->isMinimized() && StackedAboveOnServer(other, window))
                above.push_back(FrameRect(other));
        for (const QPointF& at : {QPointF(0.25, 0.75), QPointF(0.5, 0.5), QPointF(0.3, 0.3), QPointF(0.75, 0.8),
                                  QPointF(0.15, 0.5)})
        {
            const QPoint p = area->mapToGlobal(QPoint(int(area->width() * at.x()), int(area->height() * at.y())));
            if (std::none_of(above.begin(), above.end(), [&](const QRect& frame) { return frame.contains(p); }))
                return p;
        }
        ADD_FAILURE() << "every point tried of \"" << window->windowTitle().toStdString() << "\" is covered";
        return area->mapToGlobal(area->rect().center());
    }

    // The inspector shown by the window manager and above the window.
    static void ExpectInspectorAbove(QWidget* inspector, QWidget* window, const std::string& when)
    {
        EXPECT_WAIT(ShownByWindowManager(inspector)) << when << ": the window manager hid the inspector: "
                                                  << WindowManagerState(inspector).toStdString();
        EXPECT_WAIT(StackedAboveOnServer(inspector, window))
            << when << ": the inspector went under \"" << window->windowTitle().toStdString()
            << "\"; it is transient for " << WindowNamed(TransientFor(inspector));
        EXPECT_TRUE(inspector->isVisible()) << when;
    }

    // The formula box of a new trading system, clicked through the X server: the
    // window has the keys once the click is answered. Null (and a failure) where the
    // window or its box does not come.
    static QPlainTextEdit* ClickNewTradingSystemsFormulaBox()
    {
        BCarbonEvent::ProcessCommand(FourCharCode("NwTS"));
        BWindowController* system = nullptr;
        if (!VEXIL_WAIT_FOR((system = BWindowController::FindWindowControllerOfKind(kTradingSystemWindowKind)) !=
                            nullptr))
        {
            ADD_FAILURE() << "no trading system window came";
            return nullptr;
        }
        QWidget* systemWindow = system->GetWindowRef();
        if (!WaitUntilFramed({systemWindow}, kWaitDeadlineMs))
        {
            ADD_FAILURE() << "the trading system window was not framed";
            return nullptr;
        }
        EXPECT_TRUE(WaitForWindowManager(systemWindow));
        QPlainTextEdit* editor = nullptr;
        for (QPlainTextEdit* box : systemWindow->findChildren<QPlainTextEdit*>())
            if (box->isVisible() && !box->isReadOnly())
                editor = box;
        EXPECT_NE(editor, nullptr) << "the trading system has no formula box";
        if (editor == nullptr)
            return nullptr;
        XClick(Uncovered(systemWindow, editor->viewport()));
        EXPECT_WAIT(HasTheKeys(systemWindow)) << "a click in the formula box: " << KeysState(systemWindow);
        return editor;
    }

    CTickerID mTicker;
};

// With the inspector shown: a new chart opened by its key is the active window; a
// click in it, then its keys, stay with it while the inspector, shown above it,
// follows its selection; a trading system's formula box clicked takes what is typed;
// the chart's Save As sheet lies above the inspector.
TEST_F(FloatingWindowsWindowManagersDesktopTest, TheInspectorStaysAboveTheActiveWindowWithoutTakingItsKeys)
{
    SCOPED_TRACE("window manager " + TestWindowManagerName());
    CChartWindow* first = OpenChart();
    ASSERT_NE(first, nullptr);
    QWidget* inspector = ShowInspector(*first);
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(BringToFront(first->GetWindowRef()));
    ExpectInspectorAbove(inspector, first->GetWindowRef(), "the first chart");

    // Ctrl+N: the new chart comes up active, the inspector above it.
    XKey(QStringLiteral("ctrl+n"));
    ASSERT_WAIT(Charts().size() == 2u);
    CChartWindow* chart = Charts().back();
    QWidget* chartWindow = chart->GetWindowRef();
    ASSERT_TRUE(WaitUntilFramed({chartWindow}));
    EXPECT_WAIT(HasTheKeys(chartWindow)) << "the new chart: " << KeysState(chartWindow);
    ExpectInspectorAbove(inspector, chartWindow, "the new chart");

    // A click in the chart beside the inspector; Tab then steps through its items,
    // which the inspector follows.
    CChartView* view = chart->GetChartView(chart->GetSuite().doc.currentChart);
    ASSERT_NE(view, nullptr);
    XClick(Uncovered(chartWindow, view->GetView()));
    EXPECT_WAIT(HasTheKeys(chartWindow)) << "a click in the chart: " << KeysState(chartWindow);
    for (int tab = 0; tab < 3; ++tab)
    {
        const int32_t kind = view->GetSelectionKind();
        const int32_t id = view->GetSelectionId();
        XKey(QStringLiteral("Tab"));
        ASSERT_WAIT(view->GetSelectionKind() != kind || view->GetSelectionId() != id) << KeysState(chartWindow);
        CChartInspectorWindow* shown = CChartInspectorWindow::FindChartInspectorWindow();
        EXPECT_WAIT(shown->GetItemKind() == uint32_t(view->GetSelectionKind()) &&
                    shown->GetItemID() == uint32_t(view->GetSelectionId()));
    }
    EXPECT_TRUE(HasTheKeys(chartWindow)) << "after Tab: " << KeysState(chartWindow);
    ExpectInspectorAbove(inspector, chartWindow, "the clicked chart");
    SaveScreenPicture(Environment().ArtefactFile("inspector-above-clicked-chart-" + TestWindowManagerName() + ".png"));

    // A new trading system's formula box, clicked, takes what is typed.
    QPlainTextEdit* editor = ClickNewTradingSystemsFormulaBox();
    ASSERT_NE(editor, nullptr);
    QWidget* systemWindow = editor->window();
    XKey(QStringLiteral("c l o s e"));
    EXPECT_WAIT_EQ(editor->toPlainText(), QStringLiteral("close"));
    EXPECT_TRUE(HasTheKeys(systemWindow)) << "after typing: " << KeysState(systemWindow);
    EXPECT_WAIT(ShownByWindowManager(inspector)) << "the window manager hid the inspector over the trading system";

    // Back on the chart: its Save As sheet comes up above the inspector.
    XClick(Uncovered(chartWindow, view->GetView()));
    EXPECT_WAIT(HasTheKeys(chartWindow)) << "a click in the chart again: " << KeysState(chartWindow);
    ExpectInspectorAbove(inspector, chartWindow, "the chart clicked again");
    XKey(QStringLiteral("ctrl+shift+s"));
    ASSERT_WAIT(chart->GetChildSheet() != nullptr);
    QWidget* sheet = chart->GetChildSheet()->GetWindowRef();
    WaitForFrame(sheet);
    EXPECT_WAIT(HasTheKeys(sheet)) << "the Save As sheet: " << KeysState(sheet);
    EXPECT_WAIT(StackedAboveOnServer(sheet, inspector)) << "the Save As sheet went under the inspector";
    EXPECT_TRUE(ShownByWindowManager(inspector)) << "the window manager hid the inspector under the sheet";
    SaveScreenPicture(Environment().ArtefactFile("inspector-under-save-as-sheet-" + TestWindowManagerName() + ".png"));
}

// A chart's Save As sheet; the chart clicked beside it: what is typed next lands in
// the sheet's name field.
TEST_F(FloatingWindowsWindowManagersDesktopTest, TextTypedAfterAClickOnAChartUnderItsSheetLandsInTheSheet)
{
    SCOPED_TRACE("window manager " + TestWindowManagerName());
    CChartWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QWidget* chartWindow = chart->GetWindowRef();
    XKey(QStringLiteral("ctrl+shift+s"));
    ASSERT_WAIT(chart->GetChildSheet() != nullptr);
    const QPointer<QWidget> sheet = chart->GetChildSheet()->GetWindowRef();
    const QRect sheetFrame = WaitForFrame(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("nameField"));
    ASSERT_NE(name, nullptr);
    name->selectAll();

    XClick(PointOnParentOutside(chartWindow, sheetFrame));
    EXPECT_WAIT(HasTheKeys(sheet)) << "after the click on the chart: " << KeysState(sheet);
    XKey(QStringLiteral("T y p e d"));
    EXPECT_WAIT_EQ(name->text(), QStringLiteral("Typed"));
    EXPECT_TRUE(StackedAboveOnServer(sheet, chartWindow));
    SaveScreenPicture(Environment().ArtefactFile("save-as-sheet-keys-after-chart-click-" + TestWindowManagerName() +
                                                 ".png"));
    XKey(QStringLiteral("Escape"));
    EXPECT_WAIT(chart->GetChildSheet() == nullptr);
}

#if defined(VEXIL_HAVE_XCB)
// A trading system's formula box clicked after a chart was opened; the chart's own
// request to come to the front, passed on late by the window manager: the keys stay
// with the trading system, which the user sees active, and what is typed lands there.
TEST_F(FloatingWindowsWindowManagersDesktopTest, AnActivationPassedOnLateLeavesTheKeysWithTheWindowThatHasThem)
{
    SCOPED_TRACE("window manager " + TestWindowManagerName());
    CChartWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QPlainTextEdit* editor = ClickNewTradingSystemsFormulaBox();
    ASSERT_NE(editor, nullptr);
    QWidget* systemWindow = editor->window();
    ASSERT_TRUE(HasTheKeys(systemWindow)) << KeysState(systemWindow);

    PassedOnActivation late(chart->GetWindowRef());
    EXPECT_TRUE(HasTheKeys(systemWindow)) << "the chart's activation passed on: " << KeysState(systemWindow);
    XKey(QStringLiteral("c l o s e"));
    EXPECT_WAIT_EQ(editor->toPlainText(), QStringLiteral("close"));
    EXPECT_TRUE(HasTheKeys(systemWindow)) << "after typing: " << KeysState(systemWindow);
}
#endif

// A Bollinger Bands plot added to the chart: the inspector's title, as the window
// manager is given it for its title bar, reads whole, as the bar has room for it
// beside the buttons however tall the window manager draws the bar.
TEST_F(FloatingWindowsWindowManagersDesktopTest, TheInspectorsTitleReadsWholeWhereItsTitleBarHasRoom)
{
    SCOPED_TRACE("window manager " + TestWindowManagerName());
    CChartWindow* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QWidget* inspector = ShowInspector(*chart);
    ASSERT_NE(inspector, nullptr);
    CChartView* view = chart->GetChartView(chart->GetSuite().doc.currentChart);
    ASSERT_NE(view, nullptr);
    view->AddIndicatorByType(int32_t(FourCharCode("BBnd")), nullptr);
    const QString whole = QStringLiteral("Bollinger Bands Plot Inspector");
    ASSERT_WAIT(inspector->windowTitle() == whole);
    EXPECT_TRUE(WaitForWindowManager(inspector));
    const QString drawn = inspector->windowHandle()->title();
    SaveScreenPicture(Environment().ArtefactFile("inspector-title-" + TestWindowManagerName() + ".png"));
    EXPECT_EQ(drawn.toStdString(), whole.toStdString());
}

// The chart the inspector floats over minimised: the window manager takes the chart's
// own windows down with it, but the inspector comes back over the window that comes to
// the front, as the program is still active.
TEST_F(FloatingWindowsWindowManagersDesktopTest, TheInspectorStaysShownWhenTheChartUnderItIsMinimised)
{
    SCOPED_TRACE("window manager " + TestWindowManagerName());
    CChartWindow* first = OpenChart();
    ASSERT_NE(first, nullptr);
    CChartWindow* second = OpenChart();
    ASSERT_NE(second, nullptr);
    QWidget* inspector = ShowInspector(*second);
    ASSERT_NE(inspector, nullptr);
    ExpectInspectorAbove(inspector, second->GetWindowRef(), "the second chart");
    WmMinimise(second->GetWindowRef());
    ASSERT_WAIT(second->GetWindowRef()->isMinimized());
    ASSERT_TRUE(BringToFront(first->GetWindowRef()));
    ExpectInspectorAbove(inspector, first->GetWindowRef(), "the first chart, the second minimised");
    SaveScreenPicture(Environment().ArtefactFile("inspector-after-chart-minimised-" + TestWindowManagerName() + ".png"));
}

} // namespace
} // namespace vexil::test
