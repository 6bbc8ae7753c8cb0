/*
 * Gives the chart's redo and undo actions their common ground: creation from a four-character
 * code, access to the chart, and helpers for streaming, inserting and selecting. An action reaches
 * the chart only through its host view, and without one View throws. The insert helpers check the
 * target, change the chart file first and then have the host build the matching view and pane
 * heading. The selection helpers work in pairs, one clearing and remembering a selection before a
 * removal, the other restoring it later.
 */
#include "charts/CChartActionBase.h"

#include "charts/CChartFile.h"
#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/LineStudyFactory.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionHost.h"
#include "charts/ChartActionRegistry.h"
#include "charts/ChartActionKinds.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

#include <string>

namespace {

template <class T>
std::unique_ptr<BAction> Empty()
{
    return std::unique_ptr<BAction>(new T(nullptr));
}

} // namespace

// Returns an action built without a host, or null for an unknown code, so callers must test the
// result. Codes are compared exactly, including letter case.
std::unique_ptr<BAction> CChartActionBase::CreateByCode(int32_t code)
{
    switch (code) {
    case FourCharCode("Body"): return Empty<CChartBodyAction>();
    case FourCharCode("XAxs"): return Empty<CChartXAxisAction>();
    case FourCharCode("YAxs"): return Empty<CChartYAxisAction>();
    case FourCharCode("PanH"): return Empty<CChartPaneHeadAction>();
    case FourCharCode("PnSz"): return Empty<CChartPaneResizeAction>();
    case FourCharCode("PnOr"): return Empty<CChartPaneReorderAction>();
    case FourCharCode("PnRm"): return Empty<CChartPaneRemoveAction>();
    case FourCharCode("PlEd"): return Empty<CChartPlotEditSpecsAction>();
    case FourCharCode("IndA"): return Empty<CChartAddIndicatorAction>();
    case FourCharCode("IndR"): return Empty<CChartRemoveIndicatorAction>();
    case FourCharCode("IndM"): return Empty<CChartMoveIndicatorAction>();
    case FourCharCode("Tmpl"): return Empty<CChartApplyTemplateAction>();
    case FourCharCode("LSAd"): return Empty<CChartAddLineStudyAction>();
    case FourCharCode("LSEd"): return Empty<CChartLineStudyEditAction>();
    case FourCharCode("LSRm"): return Empty<CChartLineStudyRemoveAction>();
    case FourCharCode("TxtA"): return Empty<CChartAddTextItemAction>();
    // The capital second T sets this code apart from the spelling in TxtA and TxtR; another
    // spelling would fall through to null.
    case FourCharCode("TxTE"): return Empty<CChartTextItemEditAction>();
    case FourCharCode("TxtR"): return Empty<CChartTextItemRemoveAction>();
    default: return nullptr;
    }
}

ChartActionHost& CChartActionBase::View() const
{
    if (mView == nullptr)
        Fail();
    return *mView;
}

CChartFile& CChartActionBase::Chart() const
{
    return View().GetChart();
}

// A missing view is passed over here, where View would throw. The flag is ignored, so the host
// gets the same notice for either value, and the same again after an undo.
void CChartActionBase::AfterRedo(bool)
{
    if (mView != nullptr)
        mView->PostActionDone(*this);
}

void CChartActionBase::AfterUndo()
{
    if (mView != nullptr)
        mView->PostActionDone(*this);
}

// View dereferences mView straight after calling this, so it must not return.
void CChartActionBase::Fail()
{
    BException::Throw(vexil::kChartActionVoid);
}

// Puts the item's name in place of the first "xx" of the localized text: "Remove xx" with "RSI"
// becomes "Remove RSI". A text without the marker is returned as it is and the item goes unused.
BCFString CChartActionBase::ComposeName(const char* english, const BCFString& item)
{
    std::u16string text(LocalizedString("Charts", english).View());
    const size_t at = text.find(u"xx");
    if (at != std::u16string::npos)
        text.replace(at, 2, item.View());
    return BCFString(std::move(text));
}

// The layout is a flag byte of 1, the count, the byte length, then the records; ReadSizes must
// follow the same order. The length is right only while each record streams to exactly its
// StreamMinSize.
void CChartActionBase::WriteSizes(BStream& stream, const BVector<CChartPaneSizeRec>& sizes)
{
    const uint8_t flag = 1;
    stream.WriteBytes(&flag, 1);
    stream.WriteLong(sizes.size());
    stream.WriteLong(sizes.size() * vexil::StreamMinSize<CChartPaneSizeRec>::value);
    for (const CChartPaneSizeRec& size : sizes.items)
        size.StreamOut(stream);
}

void CChartActionBase::ReadSizes(BStream& stream, BVector<CChartPaneSizeRec>& sizes)
{
    uint8_t flag = 0;
    // The flag and the byte length below are read only to move past them; the count alone decides
    // how many records follow.
    stream.ReadBytes(&flag, 1);
    const int32_t count = stream.ReadLong();
    stream.ReadLong();
    sizes.items.clear();
    sizes.allowDuplicates = 1;
    if (count <= 0)
        return;
    // The check comes before the resize, so a count it refuses never leads to an allocation.
    stream.CheckCount(count, vexil::StreamMinSize<CChartPaneSizeRec>::value);
    sizes.items.resize(size_t(count));
    for (CChartPaneSizeRec& size : sizes.items)
        size.StreamIn(stream);
}

void CChartActionBase::WriteName(BStream& stream, const BCFString& name)
{
    name.StreamOut(stream);
}

std::shared_ptr<CIndicatorSpec> CChartActionBase::ReadSpec(BStream& stream)
{
    // The kind is named by the identity after the version and the id.
    const int32_t start = stream.GetPosition();
    stream.ReadLong();
    stream.ReadLong();
    CIndicatorIdentityRec identity;
    identity.StreamIn(stream);
    // Going back lets StreamIn read the whole record itself, version and id included, so the
    // stream must allow repositioning.
    stream.SetPosition(start);
    std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
    if (spec == nullptr)
        BException::Throw(vexil::kReadErr);
    spec->StreamIn(stream, true, true);
    return spec;
}

void CChartActionBase::ReadName(BStream& stream, BCFString& name)
{
    name.StreamIn(stream);
}

// Adds a new study made from the given one and returns the index the chart gave it. The tests on
// validity, pane, axis and position all precede AddLineStudy, so failing one leaves the chart as
// it was.
int32_t CChartActionBase::InsertLineStudy(const CLineStudy& study, int32_t pane, int32_t axis,
                                          int32_t position) const
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const std::shared_ptr<CLineStudy> fresh =
        CreateLineStudy(study.typeCode, &study, nullptr, view.GetItemTarget(), true);
    FailUnless(fresh != nullptr);
    // Whether a shape can be drawn depends on the values derived from the series.
    fresh->SetSeries(view.MakeSeriesRange());
    if (!fresh->IsValid())
        BException::Throw(vexil::kChartIndexErr);
    // The order matters: pane and axis must be known to be in range before the next line indexes
    // with them.
    FailUnless(pane >= 0 && pane < chart.panes.size() && chart.IsValidYAxisIndex(pane, axis));
    const int32_t count = int32_t(chart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->lineStudies.size());
    // A position equal to the count is allowed: with three studies, 3 passes and 4 fails. Negative
    // positions are not stopped here and go on to AddLineStudy.
    FailUnless(position <= count);
    const int32_t index = chart.AddLineStudy(view.GetQuoteSeries(), fresh, pane, axis, position);
    FailUnless(index >= 0);
    // The host finds the study by its index, so the chart must already hold it.
    view.CreateLineStudyView(pane, axis, index);
    view.BuildPaneHeading(pane);
    return index;
}

// Follows the same path as InsertLineStudy, but copies the item directly and needs no series or
// validity test.
int32_t CChartActionBase::InsertTextItem(const CChartTextItem& item, int32_t pane, int32_t axis,
                                         int32_t position) const
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    FailUnless(pane >= 0 && pane < chart.panes.size() && chart.IsValidYAxisIndex(pane, axis));
    const int32_t count = int32_t(chart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->textItems.size());
    if (position > count)
        BException::Throw(vexil::kChartIndexErr);
    auto fresh = std::make_shared<CChartTextItem>(item);
    // Replaces whatever target the copy carried with that of the present host.
    fresh->eventTarget = view.GetItemTarget();
    const int32_t index = chart.InsertTextItem(fresh, pane, axis, position);
    FailUnless(index >= 0);
    view.CreateTextItemView(pane, axis, index);
    view.BuildPaneHeading(pane);
    return index;
}

// Returns true only if it cleared the selection, which tells the caller whether there is one to
// restore. Kind and id must both match, since items of different kinds may have equal ids.
bool CChartActionBase::DeselectIf(int32_t kind, int32_t id) const
{
    ChartActionHost& view = View();
    if (view.GetSelectionKind() != kind || view.GetSelectionId() != id)
        return false;
    view.SelectChartItem(0, 0, false);
    return true;
}

// A negative id means nothing was remembered. The item is looked up again because it may no longer
// exist; a kind not listed is passed on without a test.
void CChartActionBase::ReselectChartItem(int32_t kind, int32_t id) const
{
    if (id < 0)
        return;
    const CChartFile& chart = Chart();
    bool exists = true;
    switch (kind) {
    case kSelectValueAxis: exists = chart.YAxisExists(id); break;
    case kSelectPane: exists = id < chart.panes.size(); break;
    case kSelectIndicator: exists = chart.IndicatorExists(id); break;
    case kSelectLineStudy: exists = chart.LineStudyExists(id); break;
    case kSelectTextItem: exists = chart.TextItemExists(id); break;
    default: break;
    }
    if (exists)
        View().SelectChartItem(kind, id, false);
}

// Must run while the pane is still in the chart, because the lookups compare present pane
// positions. The kind is always filled in, but the id stays -1 unless the selection was changed,
// and ReselectChartItem then does nothing.
void CChartActionBase::DeselectForPaneRemoval(int32_t pane, int32_t& kind, int32_t& id) const
{
    ChartActionHost& view = View();
    const CChartFile& chart = Chart();
    kind = view.GetSelectionKind();
    const int32_t selected = view.GetSelectionId();
    id = -1;
    bool inside = false;
    switch (kind) {
    case kSelectValueAxis: inside = chart.FindPaneOfYAxis(selected) == pane; break;
    case kSelectIndicator: inside = chart.FindPaneOfIndicator(selected) == pane; break;
    case kSelectLineStudy: inside = chart.FindPaneOfLineStudy(selected) == pane; break;
    case kSelectTextItem: inside = chart.FindPaneOfTextItem(selected) == pane; break;
    case kSelectPane:
        if (selected == pane)
            inside = true;
        else if (selected > pane) {
            // Later panes move down by one when this one goes. Removing pane 1 with pane 3
            // selected remembers 3 and selects 2, its index after the removal.
            id = selected;
            view.SelectChartItem(kSelectPane, selected - 1, false);
            return;
        }
        break;
    default: break;
    }
    if (inside) {
        id = selected;
        view.SelectChartItem(0, 0, false);
    }
}

namespace vexil {

// Each code is captured by value, since the loop variable is gone when the factory runs. A code
// listed in kChartActionCodes also needs its case in CreateByCode, or its factory returns null.
void RegisterChartActions()
{
    for (const int32_t code : kChartActionCodes)
        RegisterChartAction(code, [code] { return CChartActionBase::CreateByCode(code); });
}

} // namespace vexil
