#pragma once
// A chart view stand-in for the chart undo actions: a real chart and quote series,
// a selection, and a log of every refresh the actions ask for.

#include "charts/CChartActionBase.h"
#include "charts/CChartFile.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartModelActionHost.h"
#include "foundation/BAction.h"
#include "foundation/BException.h"
#include "foundation/EventTarget.h"
#include "foundation/BVectorStream.h"
#include "tests/charts/ChartTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vexil::test {

// The chart items' event target: counts what they send.
class ItemEventCounter : public EventTarget, public EventHandler
{
public:
    std::vector<uint32_t> kinds;
    ItemEventCounter() { InstallHandler(this); }
    ~ItemEventCounter() override { RemoveHandler(this); }
    void Post(Event) override {}
    OSStatus HandleEvent(Event& event) override
    {
        kinds.push_back(event.GetKind());
        return 0;
    }
    int Count(uint32_t kind) const { return int(std::count(kinds.begin(), kinds.end(), kind)); }
};

class RecordingChartView : public ChartModelActionHost
{
public:
    ItemEventCounter items;   // outlives the chart's items, which report to it
    std::vector<std::string> calls;
    // Codes of the actions announced to the window, in order.
    std::vector<int32_t> posted;
    // (kind, id) of every copy to the clipboard.
    std::vector<std::pair<int32_t, int32_t>> copied;
    std::vector<bool> inspectorShown;
    // The code the last Post failed with; 0 when it did not.
    int32_t failure = 0;

    RecordingChartView() { series = SeriesOfCloses({10, 11, 12, 13, 14}); }
    // The chart's items go before the target they report to.
    ~RecordingChartView() override
    {
        chart.DeleteActionsFrom(0);
        chart.panes.clear();
    }

    EventTarget* GetItemTarget() override { return &items; }
    void SelectChartItem(int32_t kind, int32_t id, bool showInspector) override
    {
        ChartModelActionHost::SelectChartItem(kind, id, showInspector);
        inspectorShown.push_back(showInspector);
        Log("Select " + std::to_string(kind) + " " + std::to_string(id));
    }
    void ApplyColorsToViews() override { Log("ApplyColorsToViews"); }
    void ApplyHeadingColors() override { Log("ApplyHeadingColors"); }
    void ApplyFrameColors() override { Log("ApplyFrameColors"); }
    void ApplyGridColors() override { Log("ApplyGridColors"); }
    void UpdateHeadingQuoteInfo() override { Log("UpdateHeadingQuoteInfo"); }
    void RefreshMainHeading(bool withQuote) override { Log(withQuote ? "HeadingWithQuote" : "Heading"); }
    void ApplySettingsToViews() override { Log("ApplySettingsToViews"); }
    void ReloadSeries() override { Log("ReloadSeries"); }
    void RefreshIndicatorViews(int32_t specId, bool, bool) override
    {
        Log("RefreshIndicator " + std::to_string(specId));
    }
    void ApplyDateAxisDisplay() override { Log("ApplyDateAxisDisplay"); }
    void RedrawPaneGrid(int32_t pane) override { Log("RedrawPaneGrid " + std::to_string(pane)); }
    void RefreshYAxis(int32_t) override { Log("RefreshYAxis"); }
    void CopySelection(int32_t kind, int32_t id) override { copied.emplace_back(kind, id); }
    bool ApplyTemplateImage(BStream&, bool, const uint8_t*) override { return true; }
    void PostActionDone(const BAction& action) override { posted.push_back(action.GetTypeCode()); }

    // Adds the action as the chart view does; false when it was not recorded.
    bool Post(BAction* action)
    {
        // The redo tail goes; the action then stands last.
        const int32_t expected = chart.GetCurrentIndex() + 2;
        failure = 0;
        try {
            chart.AddAction(action, false, true);
        } catch (const BException& error) {
            failure = error.GetCode();
        }
        return chart.GetActions().size() == expected && chart.GetCurrentIndex() == expected - 1;
    }
    std::string UndoName() { return chart.GetUndoMenuText().ToUTF8(); }

private:
    void Log(std::string text) { calls.push_back(std::move(text)); }
};

// The chart's undo history as saved.
inline Bytes HistoryBytes(const CChartFile& chart)
{
    return Written([&](BStream& s) { chart.BActionUndoer::StreamOut(s); });
}

// Reads a saved history into the view's chart and hands every action the view.
inline void ReadHistory(RecordingChartView& view, const Bytes& bytes)
{
    BVectorStream stream;
    stream.WriteBytes(bytes.data(), int32_t(bytes.size()));
    stream.Rewind();
    view.StreamInUndoHistory(stream);
}

// A chart of count panes of the test kind, each with one axis and one indicator.
inline void AddPanes(CChartFile& chart, int count)
{
    for (int i = 0; i < count; ++i)
        chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
}

} // namespace vexil::test
