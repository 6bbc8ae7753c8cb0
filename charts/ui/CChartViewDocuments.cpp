// CChartView: following the documents its indicators are made from. A saved or
// renamed custom-indicator or trading-system document, or a changed document
// folder, gives the indicators their new name or contents (their settings on the
// chart kept) and calculates again those whose formulas call documents; tickers
// gone from the database are replaced by their successors.

#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "foundation/AliasRecord.h"
#include "foundation/FolderWalk.h"
#include "indicators/CBinaryWaveIndicatorSpec.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/DocumentCallers.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"

#include <filesystem>

namespace {

// Calls visit with every indicator of the chart, pane by pane, axis by axis.
template <class Visit>
void ForEachIndicator(const CChartFile& chart, Visit visit)
{
    for (const auto& pane : chart.panes.items)
        for (const auto& axis : pane->axes.items)
            for (const std::shared_ptr<CIndicator>& indicator : axis->indicators.items)
                visit(*indicator);
}

// The alias of the path an application event carries as its direct object.
StHandle AliasOfEventPath(const BCarbonEvent& event)
{
    const auto* path = static_cast<const std::filesystem::path*>(event.GetPtrParam(kEventParamDirectObject));
    StHandle alias;
    if (path != nullptr)
        alias.Adopt(vexil::NewAliasRecordHandle(*path));
    return alias;
}

// Whether both records name one file: resolving to it, or, for a file renamed since
// one was made, recording its device and inode.
bool NameSameFile(Handle a, Handle b)
{
    if (IsSameAlias(a, b))
        return true;
    const std::optional<vexil::AliasRecord> first = vexil::ReadAliasRecord(a);
    const std::optional<vexil::AliasRecord> second = vexil::ReadAliasRecord(b);
    return first.has_value() && second.has_value() && first->inode != 0 && first->device == second->device &&
           first->inode == second->inode;
}

} // namespace

OSStatus CChartView::DoApplicationEvent(BCarbonEvent event, uint32_t kind)
{
    switch (kind) {
    case kEventDocumentSaved: {
        auto* document = static_cast<BDocument*>(event.GetPtrParam(kEventParamDocument));
        if (document != nullptr &&
            (document->GetKind() == FourCharCode("CstI") || document->GetKind() == FourCharCode("TrSy"))) {
            ReloadIndicatorsOfDocument(AliasOfEventPath(event), false);
            RefreshDocumentIndicators();
        }
        break;
    }
    case FourCharCode("FBRn"):
        ReloadIndicatorsOfDocument(AliasOfEventPath(event), true);
        RefreshDocumentIndicators();
        break;
    case FourCharCode("InDB"):
    case FourCharCode("SyDB"):
        RefreshDocumentIndicators();
        break;
    default:
        break;
    }
    // Every other window listens for these too.
    return vexil::kEventNotHandledErr;
}

void CChartView::RefreshDocumentIndicators()
{
    vexil::DocumentCallers callers;
    bool any = false;
    ForEachIndicator(mChart, [&](CIndicator& indicator) {
        const std::shared_ptr<CIndicatorSpec> current = indicator.GetSpec();
        bool recalculating = false;
        // The chart's own settings stay; only the document's name and formula texts
        // are taken. A document that no longer resolves leaves the indicator
        // drawing from its own copy, never attached to another of the same name.
        if (!current->identity.fileRef.IsNull() && !ResolveAliasToFSRef(current->identity.fileRef.Get()).empty()) {
            const std::shared_ptr<CIndicatorSpec> refreshed = current->Clone();
            refreshed->RefreshFromFile();
            if (indicator.SetSpec(refreshed)) {
                recalculating = refreshed->CalcParamsDiffer(*current);
                any = true;
                AnnounceIfSelected(current->id);
            }
        }
        // An unchanged specification would keep the old values of a formula whose
        // called documents changed, were renamed or deleted.
        if (!recalculating && callers.CallsDocuments(*indicator.GetSpec())) {
            indicator.Invalidate();
            any = true;
        }
    });
    if (any)
        FollowNewDocumentContents();
}

void CChartView::ReloadIndicatorsOfDocument(const StHandle& alias, bool nameOnly)
{
    if (alias.IsNull())
        return;
    bool contentsApplied = false;
    ForEachIndicator(mChart, [&](CIndicator& indicator) {
        const std::shared_ptr<CIndicatorSpec> current = indicator.GetSpec();
        if (current->identity.fileRef.IsNull() || !NameSameFile(current->identity.fileRef.Get(), alias.Get()))
            return;
        // The document as it is now named: a renamed file's old record no longer finds it.
        const std::shared_ptr<CIndicatorSpec> s = current->Clone();
        s->identity.fileRef = alias;
        const std::shared_ptr<CIndicatorSpec> fresh = CreateIndicatorSpec(s->identity, nullptr, nullptr);
        if (fresh == nullptr)
            return;
        fresh->RefreshFromFile();
        const int32_t type = current->GetTypeCode();
        // The document name is the first display text of every document kind.
        if (auto* custom = dynamic_cast<CCustomIndicatorSpec*>(s.get()); custom != nullptr && nameOnly) {
            if (const auto* named = dynamic_cast<const CCustomIndicatorSpec*>(fresh.get()))
                custom->RenameDocument(named->GetDocumentName());
        } else if (s->displayParams.texts.size() > 0 && fresh->displayParams.texts.size() > 0)
            s->displayParams.texts.items[0] = fresh->displayParams.texts.items[0];
        if (type == FourCharCode("BWav") || type == FourCharCode("EqLn") || type == FourCharCode("TSPl")) {
            // A new revision compares as changed, so the system runs again.
            if (!nameOnly) {
                if (auto* wave = dynamic_cast<CBinaryWaveIndicatorSpec*>(s.get()))
                    wave->BumpRevision();
                else if (auto* equity = dynamic_cast<CEquityLineIndicatorSpec*>(s.get()))
                    equity->BumpRevision();
                else if (auto* system = dynamic_cast<CTradingSystemIndicatorSpec*>(s.get()))
                    system->BumpRevision();
            }
        } else if (type == FourCharCode("CstI")) {
            if (!nameOnly)
                s->calcParams.texts = fresh->calcParams.texts;
        } else
            return;
        indicator.SetSpecCopy(*s);
        contentsApplied = contentsApplied || !nameOnly;
        AnnounceIfSelected(current->id);
    });
    if (contentsApplied)
        FollowNewDocumentContents();
}

void CChartView::AnnounceIfSelected(int32_t specId)
{
    if (mSelectionKind == vexil::kChartSelectIndicator && mSelectionId == specId)
        AnnounceSelection(false, false);
}

void CChartView::FollowNewDocumentContents()
{
    // New contents may read other tickers, and a value axis may have a new range.
    CheckTickerChanges();
    UpdateChangeSubscription();
    if (mSelectionKind == vexil::kChartSelectValueAxis)
        AnnounceSelection(false, false);
}

bool CChartView::CheckTickerChanges()
{
    // The tickers once per call: every indicator reading a vanished one switches.
    BVector<CTickerID> tickers{1};
    mChart.CollectTickers(tickers);
    CVadovuRurozeDB& database = CVadovuRurozeDB::GetVadovuRurozeDB();
    CTickerChangesDB& changes = CTickerChangesDB::GetTickerChangesDB();
    bool changed = false;
    for (const CTickerID& ticker : tickers.items) {
        if (ticker.IsEmpty() || database.ContainsTicker(ticker))
            continue;
        const CTickerID successor = changes.GetNewTicker(ticker);
        if (successor.IsEmpty() || successor.GetSecType() == 0)
            continue;
        changed = true;
        mChart.NotifyIndicatorsOfChange(ticker, successor);
    }
    if (changed)
        UpdateChangeSubscription();
    return changed;
}
