/*
 * Changes the chart-wide settings by swapping the whole specs record between a before and an after
 * copy. DoAction and UndoAction store one copy in the chart and then call Refresh, which compares
 * the two copies, updates the views where they differ and sets the change kind that GetName reads.
 */
#include "charts/CChartBodyAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

namespace {
constexpr uint8_t kHeadingQuoteSwitch = 0x08;
} // namespace

CChartBodyAction::CChartBodyAction(ChartActionHost* view, const CChartSpecsRec& after)
    : CChartActionBase(FourCharCode("Body"), view), mAfter(after)
{
}

BCFString CChartBodyAction::GetName() const
{
    switch (mChangeKind) {
    case kBodyChange: return ComposeName("Chart Body Change");
    case kColorsChange: return ComposeName("Chart Colors Change");
    default: return ComposeName("Chart Heading Change");
    }
}

void CChartBodyAction::StreamInData(BStream& stream)
{
    mBefore.StreamIn(stream);
    mAfter.StreamIn(stream);
    mChangeKind = stream.ReadLong();
}

void CChartBodyAction::StreamOutData(BStream& stream) const
{
    mBefore.StreamOut(stream);
    mAfter.StreamOut(stream);
    stream.WriteLong(mChangeKind);
}

void CChartBodyAction::DoAction()
{
    CChartFile& chart = Chart();
    if (IsFirstTime())
        mBefore = chart.specs;
    // Checked before the chart is written, so a change that alters nothing stops here with the
    // specs untouched.
    FailUnless(!mBefore.IsEqual(mAfter));
    chart.specs = mAfter;
    Refresh();
}

void CChartBodyAction::UndoAction()
{
    Chart().specs = mBefore;
    Refresh();
}

// The comparisons give the same result in either direction, so do and undo share this method. The
// chart's specs must be set before it runs.
void CChartBodyAction::Refresh()
{
    ChartActionHost& view = View();
    // The second background colour is drawn only through the first's refresh.
    bool colors = false;
    if (!(mBefore.background == mAfter.background)) {
        view.ApplyColorsToViews();
        colors = true;
    }
    if (!mBefore.textColor.IsEqual(mAfter.textColor)) {
        view.ApplyHeadingColors();
        colors = true;
    }
    if (!mBefore.frameColor.IsEqual(mAfter.frameColor)) {
        view.ApplyFrameColors();
        colors = true;
    }
    if (!mBefore.gridColor.IsEqual(mAfter.gridColor)) {
        view.ApplyGridColors();
        colors = true;
    }
    const bool heading = mBefore.headingSwitches != mAfter.headingSwitches || !(mBefore.text == mAfter.text);
    if (heading) {
        // The exclusive or keeps only switches that changed: 0x01 to 0x09 gives 0x08 and sets
        // quote, while 0x08 to 0x09 gives 0x01 and does not.
        const bool quote = ((mBefore.headingSwitches ^ mAfter.headingSwitches) & kHeadingQuoteSwitch) != 0;
        if (quote)
            view.UpdateHeadingQuoteInfo();
        view.RefreshMainHeading(quote);
    }
    mChangeKind = colors && heading ? kBodyChange : colors ? kColorsChange : kHeadingChange;
    view.ReannounceSelectionIf(1, 0);
    view.PostBodyColorsChanged();
}
