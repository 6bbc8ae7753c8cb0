// The chart window's content-list commands and the windows it opens for the
// current chart.
#include "app/ui/TickerCommands.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/QtEventTarget.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Ticker commands reaching the application: their ticker and date.
class TickerCommandRecorder : public EventHandler
{
public:
    // The target is handed a plain pointer to this recorder, so the destructor must take it out
    // again before the object goes.
    TickerCommandRecorder() { GetApplicationEventTarget().InstallHandler(this); }
    ~TickerCommandRecorder() override { GetApplicationEventTarget().RemoveHandler(this); }
    OSStatus HandleEvent(Event& event) override
    {
        if (const auto ticker = event.GetString(kEventParamTicker))
            seen.emplace_back(ticker->ToUTF8(), event.GetUInt32(kEventParamTickerDate).value_or(0));
        // Reporting the event as not handled lets it travel on, so the recorder listens without
        // consuming the command. A command without a date is recorded with 0.
        return kEventNotHandledErr;
    }
    std::vector<std::pair<std::string, uint32_t>> seen;
};

class ChartWindowContentsTest : public ChartWindowTest
{
protected:
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const BCFString& name : mWindow->GetSuite().doc.contentNames.items)
            names.push_back(name.ToUTF8());
        return names;
    }
    bool Modified() { return mWindow->GetWindowRef()->isWindowModified(); }
};

TEST_F(ChartWindowContentsTest, ShowQuotesFilePostsTheMarkedBarsDateOnce)
{
    CChartWindow& window = OpenTwoByTwo(12);
    TickerCommandRecorder recorder;
    CChartView& chart = *window.GetChartView(0);
    chart.SetContextBar(3);
    // The context bar counts from the first visible bar, so mark 3 is series index first visible +
    // 3. The date is read before ShowQuotesFile, which clears the mark.
    const uint32_t marked = chart.GetQuoteSeries()[chart.GetFirstVisibleBar() + 3].date;
    window.ShowQuotesFile();
    window.ShowQuotesFile();   // the mark is gone: no date
    // The commands are posted rather than sent, so the recorder has nothing from them until the
    // queue is delivered here.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0], std::make_pair(std::string("AAAA"), marked));
    EXPECT_EQ(recorder.seen[1], std::make_pair(std::string("AAAA"), 0u));
}

TEST_F(ChartWindowContentsTest, ContentSourcesMarkTheSuiteOnlyWhenTheyChangeIt)
{
    CChartWindow& window = OpenTwoByTwo(12);
    // The flag is cleared before the steps under test, because once set it would hide whether a
    // later step marked the suite itself.
    window.SetModified(false);
    // The fixture opened the window with security type 1, so this choice changes nothing.
    window.DoNavigatorCommand(FourCharCode("NavT") + 1, nullptr);   // stocks already
    EXPECT_FALSE(Modified());
    window.DoNavigatorCommand(FourCharCode("NavR"), nullptr);       // not a custom list
    EXPECT_EQ(window.GetAlertSheet(), nullptr);
    // Switching to the custom list (mode 3) keeps the four names already shown but counts as a
    // change to the suite.
    window.DoNavigatorCommand(FourCharCode("NvCs"), nullptr);
    EXPECT_EQ(window.GetSuite().doc.navigatorMode, 3);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Names(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "DDDD"}));

    // Rows 2 and 4 go, and only they.
    window.SetModified(false);
    // Item ids are row numbers from 1, so 2 and 4 are BBBB and DDDD.
    const DataBrowserItemID rows[] = {2, 4};
    window.GetNavigatorList().SetSelectedItems(2, rows, false);
    window.RemoveSelectedContents();
    EXPECT_EQ(Names(), (std::vector<std::string>{"AAAA", "CCCC"}));
    EXPECT_TRUE(Modified());

    // Adding nothing changes nothing; adding selects the first one added (the
    // custom list keeps ticker order).
    window.SetModified(false);
    window.AddContents({});
    EXPECT_FALSE(Modified());
    // DDDD is given first but sorts last. The selection must therefore land on row 4, not on BBBB
    // in row 2, which shows that it follows the order of the arguments and is found after sorting.
    window.AddContents({MakeTickerIDFromText(BCFString("DDDD"), 1), MakeTickerIDFromText(BCFString("BBBB"), 1)});
    EXPECT_EQ(Names(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "DDDD"}));
    EXPECT_EQ(window.GetNavigatorList().GetSelectionAnchorFirst(), 4u);
    EXPECT_TRUE(Modified());
    window.SetModified(false);
}

} // namespace
} // namespace vexil::test
