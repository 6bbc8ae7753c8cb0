// Named settings of the current chart's selected item: applying one (an undoable
// change like an inspector edit), making one the default, removing one, saving the
// item's current data under a name, and the show-inspector-after-adding flag.
#include "charts/ui/CChartWindow.h"

#include "charts/CChartItemPrefs.h"
#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartSaveSettingsDialog.h"
#include "charts/ui/CChartView.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"

namespace {

// The plots that draw the security's own prices; MakeIndicatorFromSetting merges a setting into
// these instead of replacing them.
bool IsPricePlot(int32_t typeCode)
{
    return typeCode == int32_t(FourCharCode("Bars")) || typeCode == int32_t(FourCharCode("Cand")) ||
           typeCode == int32_t(FourCharCode("Clos")) || typeCode == int32_t(FourCharCode("PntF"));
}

} // namespace

// Builds the indicator that ApplyItemSetting posts, or nullptr when no setting has that name. Both
// the selected indicator and the stored setting stay untouched, since the result starts as a clone
// of one of them.
std::shared_ptr<CIndicatorSpec> CChartWindow::MakeIndicatorFromSetting(const CIndicatorSpec& selected,
                                                                       const CIndicatorIdentityRec& identity,
                                                                       const BCFString& name)
{
    const std::shared_ptr<CIndicatorSpec> setting = GetIndicatorSetting(identity, name, false);
    if (setting == nullptr)
        return nullptr;
    std::shared_ptr<CIndicatorSpec> result;
    if (IsPricePlot(identity.typeCode) || selected.UsesDocumentFile())
    {
        // These keep their own document and style: the setting is merged in.
        result = selected.Clone();
        CChartItemPrefs::MergeIndicatorSetting(*result, *setting);
    }
    else
        result = setting->Clone();
    // The result stands in for the selected indicator, so it must carry that one's id; a clone of
    // the setting would otherwise bring the setting's.
    result->id = selected.id;
    return result;
}

void CChartWindow::ToggleShowInspectorAfterAdd()
{
    if (CChartView* view = GetChartView(mSuite.doc.currentChart))
        CChartItemPrefs::ToggleShowInspectorFlag(view->GetSelectionKind(), view->GetSelectionIdentity());
}

// The selection's kind and identity together say which group of settings the name belongs to, here
// as in RemoveItemSetting and in the dialog's list of names.
void CChartWindow::SetDefaultItemSetting(const BCFString& name)
{
    if (CChartView* view = GetChartView(mSuite.doc.currentChart))
        CChartItemPrefs::SetDefaultSettingName(view->GetSelectionKind(), view->GetSelectionIdentity(), name);
}

void CChartWindow::RemoveItemSetting(const BCFString& name)
{
    if (CChartView* view = GetChartView(mSuite.doc.currentChart))
        CChartItemPrefs::DeleteSetting(view->GetSelectionKind(), view->GetSelectionIdentity(), name);
}

// Stores a copy of the selected item's data, so later edits to the chart do not reach the saved
// setting. Nothing is saved when no item is selected or its kind has no settings.
void CChartWindow::SaveItemSetting(const BCFString& name)
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr || view->GetSelectionData() == nullptr)
        return;
    // The pointer is untyped, and the selection kind alone tells what it points to. Each case must
    // cast to the type that belongs to its kind; a wrong pairing would read the memory as another
    // record.
    const void* data = view->GetSelectionData();
    switch (view->GetSelectionKind())
    {
    case vexil::kChartSelectBody:
        CChartItemPrefs::SaveChartSpecsSetting(name, std::make_shared<CChartSpecsRec>(*static_cast<const CChartSpecsRec*>(data)));
        break;
    case vexil::kChartSelectDateAxis:
        CChartItemPrefs::SaveXAxisSetting(name, std::make_shared<CChartXAxisRec>(*static_cast<const CChartXAxisRec*>(data)));
        break;
    // Only the specs part of the axis record is saved, and ApplyItemSetting posts that same part
    // back.
    case vexil::kChartSelectValueAxis:
        CChartItemPrefs::SaveYAxisSpecsSetting(
            name, std::make_shared<CChartYAxisRecSpecs>(static_cast<const CChartYAxisRec*>(data)->specs));
        break;
    case vexil::kChartSelectPane:
        CChartItemPrefs::SavePaneHeadSetting(name,
                                             std::make_shared<CChartPaneHeadRec>(*static_cast<const CChartPaneHeadRec*>(data)));
        break;
    // The indicator is cloned through its spec and not copied from the untyped data, as the other
    // kinds are.
    case vexil::kChartSelectIndicator:
        if (const auto selected = view->GetSelectedSpec())
            CChartItemPrefs::SaveIndicatorSetting(view->GetSelectionIdentity(), name, selected->Clone());
        break;
    case vexil::kChartSelectLineStudy:
        CChartItemPrefs::SaveLineStudySetting(view->GetSelectionIdentity(), name,
                                              std::make_shared<CLineStudy>(*static_cast<const CLineStudy*>(data)));
        break;
    case vexil::kChartSelectTextItem:
        CChartItemPrefs::SaveTextItemSetting(name,
                                             std::make_shared<CChartTextItem>(*static_cast<const CChartTextItem*>(data)));
        break;
    default:
        break;
    }
}

// Looks the name up among the settings of the selected kind and posts the result to the view as a
// change of the selected item. A name that is not found changes nothing. SaveItemSetting has the
// matching case for each kind, so a new kind needs adding in both.
void CChartWindow::ApplyItemSetting(const BCFString& name)
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr || view->GetSelectionData() == nullptr)
        return;
    // Kind and id are read once, before anything is posted, and name the item the change is for.
    const int32_t kind = view->GetSelectionKind();
    const int32_t id = view->GetSelectionId();
    const void* data = view->GetSelectionData();
    switch (kind)
    {
    case vexil::kChartSelectBody:
        if (const auto setting = CChartItemPrefs::GetChartSpecsSetting(name))
            view->PostItemChange(kind, id, setting.get(), false, false);
        break;
    case vexil::kChartSelectDateAxis:
        if (const auto setting = CChartItemPrefs::GetXAxisSetting(name))
            view->PostItemChange(kind, id, setting.get(), false, false);
        break;
    case vexil::kChartSelectValueAxis:
        if (const auto setting = CChartItemPrefs::GetYAxisSpecsSetting(name))
            view->PostItemChange(kind, id, setting.get(), false, false);
        break;
    case vexil::kChartSelectPane:
        if (const auto setting = CChartItemPrefs::GetPaneHeadSetting(name))
            view->PostItemChange(kind, id, setting.get(), false, false);
        break;
    // Two lookups can fail here, the selected spec and the named setting; either one ends the case
    // without a change.
    case vexil::kChartSelectIndicator:
        if (const auto selected = view->GetSelectedSpec())
            if (const auto spec = MakeIndicatorFromSetting(*selected, view->GetSelectionIdentity(), name))
                view->PostItemChange(kind, id, spec.get(), false, false);
        break;
    case vexil::kChartSelectLineStudy: {
        const auto* selected = static_cast<const CLineStudy*>(data);
        // The setting is looked up by the study's own type code, so a name saved for one type of
        // line is not taken for another.
        if (const auto setting = CChartItemPrefs::GetLineStudySetting(selected->typeCode, name))
        {
            // The work is done on a copy: writing the id into the shared setting would alter what
            // is stored. The id and event target belong to the item on the chart and are carried
            // over from it, the rest comes from the setting.
            CLineStudy study(*setting);
            study.id = selected->id;
            study.eventTarget = selected->eventTarget;
            view->PostItemChange(kind, id, &study, false, false);
        }
        break;
    }
    case vexil::kChartSelectTextItem: {
        const auto* selected = static_cast<const CChartTextItem*>(data);
        if (const auto setting = CChartItemPrefs::GetTextItemSetting(name))
        {
            // As for a line study, the text item keeps its own id and event target and takes
            // everything else from the setting.
            CChartTextItem item(*setting);
            item.id = selected->id;
            item.eventTarget = selected->eventTarget;
            view->PostItemChange(kind, id, &item, false, false);
        }
        break;
    }
    default:
        break;
    }
}

// Opens the sheet that asks for a name, offering those already used for this kind of item.
// SetChildSheet takes the new dialog.
void CChartWindow::RunSaveItemSettingsDialog()
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr)
        return;
    // Emptied first, so a name from an earlier run is not taken for this one's. The dialog gets
    // the field's address, so the field has to stay in place while the sheet is open.
    mChosenSettingName = BCFString();
    SetChildSheet(new CChartSaveSettingsDialog(
        GetWindowRef(), view->GetSelectionName(),
        CChartItemPrefs::GetSettingNames(view->GetSelectionKind(), view->GetSelectionIdentity()),
        &mChosenSettingName));
}
