#include "systemtest/ui/CSystemTestProgressWindow.h"

#include "foundation/MainLoop.h"
#include "systemtest/ui/SystemTestForms.h"
#include "tests/systemtest/SystemTestFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/WindowHandOver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace vexil::test {

using namespace std::chrono_literals;

namespace {

// An engine whose items wait (polling their task, so a quit ends them) until the
// test opens the gate.
class GatedEngine : public CSystemTestEngine
{
public:
    GatedEngine(std::atomic<bool>& open, std::atomic<bool>& ended) : CSystemTestEngine(1), mOpen(open), mEnded(ended) {}
    ~GatedEngine() override
    {
        StopAndWait();
        mEnded = true;
    }

protected:
    void RunCore(const CIndicatorData& quotes, const CTradingSystemRec& system, const BVector<BPrice>& values,
                 CSystemTestItemSummaryRec& summary, BMPTask* task) override
    {
        while (!mOpen)
        {
            task->CheckForCommand();
            std::this_thread::sleep_for(1ms);
        }
        CSystemTestEngine::RunCore(quotes, system, values, summary, task);
    }

private:
    std::atomic<bool>& mOpen;
    std::atomic<bool>& mEnded;
};

// What the results window will be: a controller of the same interface file that
// takes the progress window's top-level window over.
class StandInResults : public BWindowController
{
public:
    BCFString GetNibName() override { return BCFString("System Test"); }
    BCFString GetNibWindowName() override { return BCFString("Test Results Format"); }
};

class ProgressWindowTest : public test::SystemTestTest
{
protected:
    void SetUp() override
    {
        SystemTestTest::SetUp();
        test::EnsureApplication();
        SetMainLoop(&mLoop);
        RegisterFrameworkNibs();
        RegisterSystemTestForms();
        SetSystemTestResultsOpener([this](CSystemTestProgressWindow& progress) {
            ++mResultsOpened;
            mHandedFrom = progress.GetWindowRef();
            mResults = new StandInResults;
            HandOverWindow(&progress, *mResults);
        });
        for (const char* t : {"AAA", "BBB", "CCC"})
            AddTicker(t, test::Sawtooth(test::kJan3, 40));
        mSpec.Scope.Ticker = test::Ticker("AAA", 1);
        mSpec.TradingSystemFileRef = SaveSystem("Dip", "C <= 9", "C >= 12");
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        SetSystemTestResultsOpener(nullptr);
        SetMainLoop(nullptr);
        SystemTestTest::TearDown();
    }

    // Polls (ticks of 0.1 s, with real time for the engine's thread) until done
    // says so; at most about 10 s.
    template <class Done>
    bool PollUntil(Done done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            std::this_thread::sleep_for(5ms);
            mLoop.Advance(0.1);
            QCoreApplication::processEvents();
        }
        return done();
    }

    static QString LabelText(BWindowController& window, const char* name)
    {
        return window.GetWindowRef()->findChild<QLabel*>(name)->text();
    }

    ManualMainLoop mLoop;
    CSystemTestSpecRec mSpec;
    int mResultsOpened = 0;
    WindowRef mHandedFrom = nullptr;
    StandInResults* mResults = nullptr;
};

TEST_F(ProgressWindowTest, ShowsTheRunningItemAndCancelStopsTheEngine)
{
    mSpec.TestType = kTestBatchTickers;
    mSpec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    for (const char* t : {"AAA", "BBB", "CCC"})
        mSpec.Scope.BatchTickers.tickers.Insert(test::Ticker(t, 1));
    std::atomic<bool> open{false};
    std::atomic<bool> ended{false};
    auto* window = new CSystemTestProgressWindow(nullptr, CSystemTestProgressWindow::Opener::Specification, mSpec,
                                                 BVector<BCFString>(uint8_t(1)), StHandle(),
                                                 std::make_unique<GatedEngine>(open, ended));
    EXPECT_EQ(window->GetWindowRef()->windowTitle(), QString("System Test Progress: Dip.tradingsystem"));
    EXPECT_EQ(window->GetWindowRef()->size(), QSize(547, 241));
    // Before the engine's first report: the run's own count, not "1 of 0".
    EXPECT_TRUE(LabelText(*window, "testingLine").startsWith("Testing: 1 of 3"))
        << LabelText(*window, "testingLine").toStdString();
    EXPECT_TRUE(PollUntil([&] { return LabelText(*window, "testingLine") == "Testing: 1 of 3  AAA"; }))
        << LabelText(*window, "testingLine").toStdString();
    EXPECT_EQ(window->GetWindowRef()->findChild<QProgressBar*>()->value(), 0);
    // The run's description shows one line each (the parameter line, empty for a run
    // without parameters, shows as no line), the label tall enough for all four.
    const QLabel* description = window->GetWindowRef()->findChild<QLabel*>("runDescription");
    EXPECT_TRUE(description->text().startsWith("Batch Run of 3 Securities\n"));
    EXPECT_EQ(description->text().count(QLatin1Char('\n')), 2);
    EXPECT_GE(description->height(), 4 * description->fontMetrics().lineSpacing());
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("system-test-progress.png"));

    QTest::mouseClick(window->GetWindowRef()->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
    EXPECT_TRUE(ended);
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind), nullptr);
    mLoop.Advance(1.0);
    EXPECT_EQ(mResultsOpened, 0);
}

TEST_F(ProgressWindowTest, FinishedRunHandsItsWindowToTheResults)
{
    mSpec.TestType = kTestSingle;
    // The run starts from a window of its own kind of opener: the progress window
    // takes it over and keeps its top-left corner and its width.
    auto* opener = new StandInResults;
    opener->Open();
    opener->GetWindowRef()->move(150, 110);
    opener->GetWindowRef()->resize(600, 500);
    ASSERT_TRUE(WaitForWindowManager(opener->GetWindowRef()));
    const QPoint topLeft = opener->GetWindowRef()->pos();
    WindowRef topLevel = opener->GetWindowRef();

    auto* window = new CSystemTestProgressWindow(opener, CSystemTestProgressWindow::Opener::Specification, mSpec,
                                                 BVector<BCFString>(uint8_t(1)), StHandle());
    EXPECT_EQ(window->GetWindowRef(), topLevel);
    ASSERT_TRUE(WaitForWindowManager(topLevel));
    EXPECT_EQ(topLevel->pos(), topLeft);
    EXPECT_EQ(topLevel->height(), 241);

    ASSERT_TRUE(PollUntil([&] { return mResultsOpened > 0; }));
    EXPECT_EQ(mResultsOpened, 1);
    EXPECT_EQ(mHandedFrom, topLevel);
    EXPECT_EQ(mResults->GetWindowRef(), topLevel);
    EXPECT_EQ(BWindowController::FindWindowController(topLevel), mResults);
    // The progress controller went only after its timer's call returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind), nullptr);
    mLoop.Advance(1.0);
    EXPECT_EQ(mResultsOpened, 1);
}

// An engine whose items end with a net P&L chosen per ticker; the items of
// tickers in held wait until the test releases them.
class ScriptedEngine : public CSystemTestEngine
{
public:
    explicit ScriptedEngine(std::atomic<int>& released) : CSystemTestEngine(1), mReleased(released) {}
    ~ScriptedEngine() override { StopAndWait(); }

protected:
    void RunCore(const CIndicatorData&, const CTradingSystemRec&, const BVector<BPrice>&,
                 CSystemTestItemSummaryRec& summary, BMPTask* task) override
    {
        const std::string ticker(summary.Item.Ticker.GetTickerView());
        const int order = ticker == "AAA" ? 1 : ticker == "BBB" ? 2 : 3;
        while (mReleased < order)
        {
            task->CheckForCommand();
            std::this_thread::sleep_for(1ms);
        }
        summary.Stats.PLAll = BPrice::FromDouble(ticker == "AAA" ? -50 : ticker == "BBB" ? 80 : 0);
    }

private:
    std::atomic<int>& mReleased;
};

TEST_F(ProgressWindowTest, BarAndBestWorstAverageFollowTheItems)
{
    mSpec.TestType = kTestBatchTickers;
    mSpec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    for (const char* t : {"AAA", "BBB", "CCC"})
        mSpec.Scope.BatchTickers.tickers.Insert(test::Ticker(t, 1));
    std::atomic<int> released{1};
    auto* window = new CSystemTestProgressWindow(nullptr, CSystemTestProgressWindow::Opener::Specification, mSpec,
                                                 BVector<BCFString>(uint8_t(1)), StHandle(),
                                                 std::make_unique<ScriptedEngine>(released));
    auto* bar = window->GetWindowRef()->findChild<QProgressBar*>();
    // One item of three: a third of the bar, truncated.
    ASSERT_TRUE(PollUntil([&] { return bar->value() > 0; }));
    EXPECT_EQ(bar->value(), 3333);
    EXPECT_EQ(LabelText(*window, "lastPL"), "$-50.00");

    released = 2;
    ASSERT_TRUE(PollUntil([&] { return bar->value() > 3333; }));
    EXPECT_EQ(bar->value(), 6666);
    EXPECT_EQ(LabelText(*window, "bestPL"), "$80.00");
    EXPECT_EQ(LabelText(*window, "bestItem"), "BBB");
    EXPECT_EQ(LabelText(*window, "worstPL"), "$-50.00");
    EXPECT_EQ(LabelText(*window, "worstItem"), "AAA");
    EXPECT_EQ(LabelText(*window, "averagePL"), "$15.00");
    released = 3;
    // The engine reads released until it stops.
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
}

TEST_F(ProgressWindowTest, AFirstExcludedTickerIsBestAndWorstAtZero)
{
    mSpec.TestType = kTestBatchTickers;
    mSpec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    // "AA" is not listed, so its item is excluded without a run.
    for (const char* t : {"AA", "AAA"})
        mSpec.Scope.BatchTickers.tickers.Insert(test::Ticker(t, 1));
    std::atomic<int> released{0};
    auto* window = new CSystemTestProgressWindow(nullptr, CSystemTestProgressWindow::Opener::Specification, mSpec,
                                                 BVector<BCFString>(uint8_t(1)), StHandle(),
                                                 std::make_unique<ScriptedEngine>(released));
    auto* bar = window->GetWindowRef()->findChild<QProgressBar*>();
    ASSERT_TRUE(PollUntil([&] { return bar->value() > 0; }));
    EXPECT_EQ(bar->value(), 5000);
    EXPECT_EQ(LabelText(*window, "bestPL"), "$0.00");
    EXPECT_EQ(LabelText(*window, "worstPL"), "$0.00");
    EXPECT_EQ(LabelText(*window, "bestItem"), "AA");
    EXPECT_EQ(LabelText(*window, "worstItem"), "AA");
    released = 3;
    // The engine reads released until it stops.
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
}

} // namespace
} // namespace vexil::test
