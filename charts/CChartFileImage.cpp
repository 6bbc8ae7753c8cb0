// The chart image: writing and reading a whole chart, raising the id counters after
// a read, carrying drawings over into a template's panes, and the saved undo actions.
#include "charts/CChartFile.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ChartActionRegistry.h"
#include "charts/ChartIdCounters.h"
#include "foundation/BAction.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <algorithm>
#include <vector>

namespace {

// The least a pane takes in the image: height, flag, heading, axis count.
constexpr int32_t kMinPaneBytes = 4 + 1 + vexil::kStreamMinSize<CChartPaneHeadRec> + 4;

// Keeps list order and repeats, so comparing two results with == also compares the order of the
// indicators.
std::vector<int32_t> IndicatorCodes(const CChartYAxisRec& axis)
{
    std::vector<int32_t> codes;
    for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
        codes.push_back(indicator->GetSpec()->GetTypeCode());
    return codes;
}

// The pane of chart that the drawings of a pane showing codes (scale group
// group) belong on; -1 when none fits. Only first axes that hold an indicator count.
int32_t FindMergeTarget(const CChartFile& chart, const std::vector<int32_t>& codes, int32_t group)
{
    // Gives null for a pane without axes or with no indicator on its first axis, so the front()
    // calls below have an element to read.
    auto firstAxis = [&](int32_t pane) -> const CChartYAxisRec* {
        const auto& axes = chart.panes[pane]->axes;
        return axes.empty() || axes[0]->indicators.empty() ? nullptr : axes[0].get();
    };
    auto scan = [&](auto fits) {
        for (int32_t pane = 0; pane < chart.panes.size(); ++pane)
            if (const CChartYAxisRec* axis = firstAxis(pane); axis && fits(*axis))
                return pane;
        return int32_t(-1);
    };
    const auto contains = [&](int32_t code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    // Four passes run from the strictest test to the loosest, each over all the panes, so an exact
    // match in a later pane beats a looser one in an earlier pane. For stored codes {Bars, Volu},
    // a pane with {Bars, Volu} wins first, then {Volu, Bars}, then one that merely starts with
    // Bars.
    int32_t target = scan([&](const CChartYAxisRec& axis) { return IndicatorCodes(axis) == codes; });
    if (target < 0)
        target = scan([&](const CChartYAxisRec& axis) {
            const std::vector<int32_t> own = IndicatorCodes(axis);
            return own.size() == codes.size() && std::all_of(own.begin(), own.end(), contains);
        });
    if (target < 0)
        target = scan([&](const CChartYAxisRec& axis) { return IndicatorCodes(axis).front() == codes.front(); });
    // This pass needs no indicator in common, just the same scale group. For other groups the
    // answer stays -1 and the caller carries nothing over for that pane.
    if (target < 0 && (group == 100 || group == 110 || group == 120))
        target = scan([&](const CChartYAxisRec& axis) { return axis.GetScaleGroup() == group; });
    return target;
}

} // namespace

void CChartFile::StreamOut(BStream& stream, OSType fileType, bool withoutDrawings) const
{
    // The order of these writes is the image format. StreamIn reads the parts back in the same
    // order, so a change here needs the same change there.
    BFileHeader::WriteKeepingFingerprint(stream, fileType, vexil::kChartImageVersion);
    ticker.StreamOut(stream);
    specs.StreamOut(stream);
    xAxis.StreamOut(stream);
    stream.WriteLong(panes.size());
    for (const std::shared_ptr<CChartPaneRec>& pane : panes)
        pane->StreamOut(stream, withoutDrawings);
}

void CChartFile::StreamIn(BStream& stream, OSType fileType, vexil::EventTarget* target, bool keepIds)
{
    BFileHeader::ReadChecked(stream, fileType, vexil::kChartImageVersion);
    CChartFile read;
    read.ticker.StreamIn(stream);
    read.specs.StreamIn(stream);
    read.xAxis.StreamIn(stream);
    const int32_t count = stream.ReadLong();
    // The count comes from the stream, so it is tested against the least size of a pane before the
    // loop makes panes from it.
    stream.CheckCount(count, kMinPaneBytes);
    // Tested below as !(sum > 0), which is true for NaN as well as for zero and negative totals.
    // With 4 panes, each height then becomes 0.25.
    double sum = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto pane = std::make_shared<CChartPaneRec>(0.0f);
        pane->StreamIn(stream, target, keepIds);
        sum += pane->height;
        read.panes.push_back(pane);
    }
    // Heights that add up to nothing would leave the layout nothing to share out.
    if (count > 0 && !(sum > 0))
        for (const std::shared_ptr<CChartPaneRec>& pane : read.panes)
            pane->height = float(1.0 / count);
    // The stream reads are done by now. The counters follow the takeover because SyncIdCounters
    // walks this chart's own panes, both old and new.
    TakeImageFrom(read);
    if (keepIds)
        SyncIdCounters();
}

// Ticker and settings are replaced while panes are appended. The undo history is left alone.
void CChartFile::TakeImageFrom(CChartFile& read)
{
    ticker = read.ticker;
    specs = read.specs;
    xAxis = read.xAxis;
    for (const std::shared_ptr<CChartPaneRec>& pane : read.panes)
        panes.push_back(pane);
    read.panes.clear();
}

// The counters are shared by all charts, so a const method can raise them. A largest id of 41 asks
// for 42; a chart without items asks for 1.
void CChartFile::SyncIdCounters() const
{
    int32_t spec = 0;
    int32_t study = 0;
    int32_t item = 0;
    for (const std::shared_ptr<CChartPaneRec>& pane : panes)
        for (const std::shared_ptr<CChartYAxisRec>& axis : pane->axes)
        {
            for (const std::shared_ptr<CIndicator>& indicator : axis->indicators)
                spec = std::max(spec, indicator->GetSpec()->id);
            for (const std::shared_ptr<CLineStudy>& each : axis->lineStudies)
                study = std::max(study, each->id);
            for (const std::shared_ptr<CChartTextItem>& each : axis->textItems)
                item = std::max(item, each->id);
        }
    // An id at the top of the range leaves nothing above it to raise to.
    auto next = [](int32_t largest) { return largest == INT32_MAX ? largest : largest + 1; };
    CIndicatorSpec::RaiseNextId(next(spec));
    vexil::RaiseLineStudyId(next(study));
    vexil::RaiseTextItemId(next(item));
}

void CChartFile::MergeDrawingsFrom(BStream* stream, OSType fileType)
{
    if (!stream || stream->GetLength() == 0)
        return;
    CChartFile stored;
    stream->Rewind();
    stored.StreamIn(*stream, fileType, nullptr, true);
    for (int32_t pane = 0; pane < stored.panes.size(); ++pane)
    {
        const auto& axes = stored.panes[pane]->axes;
        // The drawings test must come first: it being true means the pane has an axis, which makes
        // axes[0] valid. Without an indicator there would be no codes to match.
        if (!stored.PaneHasDrawings(pane).first || axes[0]->indicators.empty())
            continue;
        const CChartYAxisRec& source = *axes[0];
        const int32_t target = FindMergeTarget(*this, IndicatorCodes(source), source.GetScaleGroup());
        if (target < 0)
            continue;
        // FindMergeTarget answers only panes whose first axis exists, so axes[0] can be used
        // unchecked.
        CChartYAxisRec& into = *panes[target]->axes[0];
        // The study objects themselves are handed over, ids included, and go after those already
        // there. Several stored panes may add to one target.
        for (const std::shared_ptr<CLineStudy>& study : source.lineStudies)
            into.lineStudies.push_back(study);
        for (const std::shared_ptr<CChartTextItem>& item : source.textItems)
            into.textItems.push_back(item);
    }
    SyncIdCounters();
}

void CChartFile::ReadActions(BStream& stream)
{
    ReadActionsWith(stream, [](int32_t code) { return vexil::CreateChartActionByCode(code); });
}
