#pragma once
// A chart window over listed stocks of the walk, opened on the first of them with
// the layout and padding asked for, 900 x 600.

#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartFile.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ChartValueScale.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CChartYAxisRecSpecs.h"
#include "charts/CLineStudy.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneViewsRec.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/BStream.h"
#include "foundation/MacTypes.h"
#include "quotes/CTickerID.h"
#include "ui/BCarbonEvent.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/BViewController.h"
#include "ui/BWindowController.h"
#include "ui/TVectorBrowser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <Qt>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace vexil::test {

// Mouse events sent to a widget, as the window system would deliver them.
inline void SendChartMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The name of the timer that runs a widget's scripted steps, gone once they have run.
inline constexpr char kScriptTimerName[] = "vexil.test.chartScript";

// Steps run one per timer tick while whatever the press started is running; each
// step is one batch of events, so that a batch ending one tracking loop is never
// followed in the same pass by events meant for the next.
inline void ScriptWhilePressed(QWidget* widget, std::vector<std::function<void()>> steps)
{
    auto* timer = new QTimer(widget);
    timer->setObjectName(QString::fromLatin1(kScriptTimerName));
    timer->setInterval(20);
    auto next = std::make_shared<size_t>(0);
    QObject::connect(timer, &QTimer::timeout, widget, [timer, steps, next] {
        steps[*next]();
        if (++*next == steps.size()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// A press at that point, the scripted steps running meanwhile; returns when the
// gesture is over and the steps have run.
inline void PressAndRunScript(QWidget* widget, QPoint at)
{
    const QPointer<QTimer> script =
        widget->findChild<QTimer*>(QString::fromLatin1(kScriptTimerName), Qt::FindDirectChildrenOnly);
    SendChartMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    static_cast<void>(QTest::qWaitFor([&] { return script.isNull(); }, 5000));
    // What the last step posted arrives on the next turns of the loop.
    QCoreApplication::processEvents();
}

class ChartWindowFixture : public ChartViewFixture
{
protected:
    ~ChartWindowFixture() override
    {
        // A changed suite would ask to be saved instead of closing.
        if (mWindow != nullptr) {
            mWindow->SetModified(false);
            mWindow->GetWindowRef()->close();
        }
        FlushDeferredDeletes();
    }

    // Lists the stocks and registers the windows, with the layout and padding preferred.
    static void PrepareSuite(std::initializer_list<const char*> names, uint32_t layout, int32_t padding)
    {
        for (const char* name : names) {
            const CTickerID ticker = MakeTickerIDFromText(BCFString(name), 1);
            bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 2, uint32_t(name[0])));
        }
        CChartWindowPrefs& prefs = GetChartWindowPrefs();
        prefs.layout = layout;
        prefs.viewsPadding = padding;
        prefs.navigatorMode = 1;
        prefs.navigatorSecType = 1;
        RegisterFrameworkNibs();
        CChartWindow::Register();
    }

    // The only chart window open, which the fixture then closes.
    CChartWindow& TheWindow()
    {
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        if (windows.size() != 1u)
            throw std::runtime_error("no chart window");
        mWindow = static_cast<CChartWindow*>(windows.front());
        return *mWindow;
    }

    CChartWindow& OpenSuite(std::initializer_list<const char*> names, uint32_t layout, int32_t padding)
    {
        PrepareSuite(names, layout, padding);
        if (!OpenChartForTicker(MakeTickerIDFromText(BCFString(*names.begin()), 1), -1))
            throw std::runtime_error("no chart window");
        TheWindow();
        // Sized once the window system has framed it: on a desktop a place waiting for
        // the frame is applied then, with the size the window had when it was placed.
        if (mWindow->GetWindowRef()->isVisible())
            WaitUntilFramed({mWindow->GetWindowRef()});
        mWindow->GetWindowRef()->resize(900, 600);
        mWindow->DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), mWindow->GetWindowRef(), Rect{}, Rect{});
        // The window manager's answers to the sizes asked before this one would
        // otherwise arrive under the test's first gesture, moving the panes the
        // gesture's points were read from.
        WaitForWindowManager(mWindow->GetWindowRef());
        return *mWindow;
    }

    CChartWindow& OpenTwoByTwo(int32_t padding)
    {
        return OpenSuite({"AAAA", "BBBB", "CCCC", "DDDD"}, FourCharCode("CL22"), padding);
    }

    // The view taking the mouse over the pane's plot area.
    static QWidget* Body(CChartView& chart, int32_t pane)
    {
        return chart.GetPaneViews().items[size_t(pane)].bodyClick->GetView();
    }
    // Where the value lies on the pane's first axis, as the studies draw it, in the
    // body view's coordinates at x of the plot area.
    static QPoint PointOfValue(CChartView& chart, int32_t pane, BPrice value, int x)
    {
        const CChartPaneViewsRec& views = chart.GetPaneViews().items[size_t(pane)];
        QWidget* plot = views.plotArea->GetView();
        const auto& axis = chart.GetChart().panes.items[size_t(pane)]->axes.items[0];
        const double row = ChartYAxisValueToPixel(value, float(plot->height() - 1), axis).GetDouble();
        const QPoint inPlot(x, int(std::lround(row)));
        QWidget* body = Body(chart, pane);
        return body->mapFrom(body->window(), plot->mapTo(plot->window(), inPlot));
    }
    // The body-view point of a visible bar (offset from the first visible one) at the
    // row of value on the pane's first axis.
    static QPoint PointOf(CChartView& chart, int32_t pane, int32_t bar, BPrice value)
    {
        return PointOfValue(chart, pane, value, int(std::lround(chart.GetXPositions().items[size_t(bar)])));
    }
    static BPrice ValueAt(CChartView& chart, int32_t pane, double share)
    {
        const auto& specs = chart.GetChart().panes.items[size_t(pane)]->axes.items[0]->specs;
        return BPrice::FromDouble(specs.minimum.GetDouble() + share * (specs.maximum - specs.minimum).GetDouble());
    }
    // The trend-line tool chosen as its menu item does, then a line drawn in the price
    // pane from one visible bar to another at those shares of the axis's range, by
    // press, drag and release or by click, move and click.
    void DrawTrendLine(CChartView& chart, int32_t firstBar, double firstShare, int32_t secondBar,
                       double secondShare, bool drag)
    {
        BCarbonEvent::ProcessCommand(FourCharCode("LSTL"));
        ASSERT_EQ(chart.GetToolMode(), 2);
        QWidget* body = Body(chart, 0);
        const QPoint start = PointOf(chart, 0, firstBar, ValueAt(chart, 0, firstShare));
        const QPoint end = PointOf(chart, 0, secondBar, ValueAt(chart, 0, secondShare));
        const QPoint mid = (start + end) / 2;
        if (drag)
            ScriptWhilePressed(body, {[=] { SendChartMouse(body, QEvent::MouseMove, mid, Qt::LeftButton); },
                          [=] { SendChartMouse(body, QEvent::MouseMove, end, Qt::LeftButton); },
                          [=] { SendChartMouse(body, QEvent::MouseButtonRelease, end, Qt::NoButton); }});
        else
            ScriptWhilePressed(body, {[=] { SendChartMouse(body, QEvent::MouseButtonRelease, start, Qt::NoButton); },
                          [=] { SendChartMouse(body, QEvent::MouseMove, mid, Qt::NoButton); },
                          [=] {
                              SendChartMouse(body, QEvent::MouseMove, end, Qt::NoButton);
                              SendChartMouse(body, QEvent::MouseButtonPress, end, Qt::LeftButton);
                          }});
        PressAndRunScript(body, start);
    }
    static std::shared_ptr<CLineStudy> LastStudy(CChartView& chart)
    {
        const auto& studies = chart.GetChart().panes.items[0]->axes.items[0]->lineStudies;
        return studies.size() == 0 ? nullptr : studies.items[size_t(studies.size()) - 1];
    }

    CChartWindow* mWindow = nullptr;
};

// The toolbar and navigator tests' window: four stocks, 2 x 2 cells.
class ChartWindowTest : public ChartViewFixture
{
protected:
    ~ChartWindowTest() override
    {
        // A changed suite would ask to be saved instead of closing.
        if (mWindow != nullptr) {
            mWindow->SetModified(false);
            mWindow->GetWindowRef()->close();
        }
        FlushDeferredDeletes();
    }

    // Four listed stocks of the walk, one window on the first, 2 x 2 cells.
    CChartWindow& OpenTwoByTwo(int32_t padding)
    {
        for (const char* name : {"AAAA", "BBBB", "CCCC", "DDDD"}) {
            const CTickerID ticker = MakeTickerIDFromText(BCFString(name), 1);
            bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 2, uint32_t(name[0])));
        }
        CChartWindowPrefs& prefs = GetChartWindowPrefs();
        prefs.layout = FourCharCode("CL22");
        prefs.viewsPadding = padding;
        prefs.navigatorMode = 1;
        prefs.navigatorSecType = 1;
        RegisterFrameworkNibs();
        CChartWindow::Register();
        EXPECT_TRUE(OpenChartForTicker(MakeTickerIDFromText(BCFString("AAAA"), 1), -1));
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        if (windows.size() != 1u)
            throw std::runtime_error("no chart window");
        mWindow = static_cast<CChartWindow*>(windows.front());
        mWindow->GetWindowRef()->resize(900, 600);
        mWindow->DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), mWindow->GetWindowRef(), Rect{}, Rect{});
        return *mWindow;
    }

    CChartWindow* mWindow = nullptr;
};

} // namespace vexil::test
