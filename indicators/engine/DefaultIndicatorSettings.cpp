/*
 * Turns a saved setting's name, or the user's defaults, into an indicator specification. The saved
 * data is reached through one source per process context, which each lookup fetches under a lock
 * and then holds for its own duration. A lookup finds the identity's record, then the named
 * setting in it, and falls back to the factory's fresh specification when either is absent. Price
 * plots can take a separate route that layers the defaults of several styles.
 */
#include "indicators/engine/DefaultIndicatorSettings.h"

#include "foundation/MacTypes.h"
#include "foundation/ProcessContext.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

#include <array>
#include <mutex>

namespace {

// The mutex guards only the pointer; calls on the source itself run outside the lock.
struct ChartItemPrefsSlot
{
    std::mutex mutex;
    std::shared_ptr<vexil::ChartItemPrefsSource> source;
};

ChartItemPrefsSlot& Slot()
{
    return vexil::ProcessContext::Current().Get<ChartItemPrefsSlot>();
}

// The order matters: MergedPricePlot applies the other styles' defaults in this sequence, so a
// later one wins where two overlap.
constexpr std::array<int32_t, 4> kPricePlotStyles = {FourCharCode("Bars"), FourCharCode("Cand"),
                                                     FourCharCode("Clos"), FourCharCode("PntF")};

bool IsPricePlotStyle(int32_t code)
{
    for (int32_t style : kPricePlotStyles)
        if (style == code)
            return true;
    return false;
}

// Without a document the type code alone decides; with one, the document records are searched in
// order and the first match wins. The pointer leads into the source's own table, so the caller
// must keep the source alive while using it.
const CChartItemPrefsRec* FindRecord(const vexil::ChartItemPrefsSource& source,
                                     const CIndicatorIdentityRec& identity)
{
    if (!identity.fileRef.Get())
        return source.FindIndicatorRecord(identity.typeCode);
    for (const CChartItemPrefsRec& record : source.GetDocumentRecords())
        if (CIndicatorSpec::IsSameIdentity(record.identity, identity))
            return &record;
    return nullptr;
}

const CChartItemPrefsSettingRec* FindSetting(const std::vector<CChartItemPrefsSettingRec>& settings,
                                             const BCFString& name)
{
    for (const CChartItemPrefsSettingRec& setting : settings)
        if (setting.name == name)
            return &setting;
    return nullptr;
}

// A fresh plot of the identity's style; the default setting of every other style is
// applied first and that of its own style last, so each style's parts follow the
// user's default for that style and the plot's own default wins where they overlap.
std::shared_ptr<CIndicatorSpec> MergedPricePlot(const vexil::ChartItemPrefsSource* source,
                                                const CIndicatorIdentityRec& identity)
{
    // Created even without a source, so a missing source still gives a plain plot; an unregistered
    // code gives null.
    std::shared_ptr<CIndicatorSpec> plot = CreateIndicatorSpec(identity, nullptr, nullptr);
    if (!plot || !source)
        return plot;
    // A style without a record, without its default setting or without a saved spec is passed
    // over, leaving the plot as the earlier styles made it.
    auto apply = [&](int32_t style) {
        const CChartItemPrefsRec* record = source->FindIndicatorRecord(style);
        if (!record)
            return;
        const CChartItemPrefsSettingRec* setting = FindSetting(record->settings, record->defaultName);
        if (setting && setting->spec)
            source->ApplyIndicatorSetting(*plot, *setting->spec);
    };
    // For a "Cand" plot this applies Bars, Clos and PntF, and the call after the loop applies
    // Cand.
    for (int32_t style : kPricePlotStyles)
        if (style != identity.typeCode)
            apply(style);
    apply(identity.typeCode);
    return plot;
}

} // namespace

namespace vexil {

void SetChartItemPrefsSource(std::shared_ptr<ChartItemPrefsSource> source)
{
    ChartItemPrefsSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.source = std::move(source);
}

// Answers a shared copy of the pointer, so a caller's source survives even if another is installed
// meanwhile.
std::shared_ptr<ChartItemPrefsSource> GetChartItemPrefsSource()
{
    ChartItemPrefsSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    return slot.source;
}

} // namespace vexil

BCFString GetDefaultSettingName(int32_t itemKind, const CIndicatorIdentityRec& identity)
{
    const std::shared_ptr<vexil::ChartItemPrefsSource> source = vexil::GetChartItemPrefsSource();
    if (!source)
        return BCFString();
    switch (itemKind)
    {
    case vexil::kChartItemBody:
    case vexil::kChartItemXAxis:
    case vexil::kChartItemYAxis:
    case vexil::kChartItemPaneHead:
    case vexil::kChartItemText:
        return source->GetItemDefaultName(itemKind);
    case vexil::kChartItemIndicator: {
        const CChartItemPrefsRec* record = FindRecord(*source, identity);
        return record ? record->defaultName : BCFString();
    }
    // Line studies are looked up by type code only; the rest of the identity plays no part.
    case vexil::kChartItemLineStudy:
        return source->GetLineStudyDefaultName(identity.typeCode);
    default:
        return BCFString();
    }
}

std::shared_ptr<CIndicatorSpec> GetIndicatorSetting(const CIndicatorIdentityRec& identity, const BCFString& name,
                                                    bool merge)
{
    const std::shared_ptr<vexil::ChartItemPrefsSource> source = vexil::GetChartItemPrefsSource();
    const bool pricePlot = IsPricePlotStyle(identity.typeCode);
    // With merge the name is ignored for price plots, since each style brings its own default
    // name.
    if (merge && pricePlot)
        return MergedPricePlot(source.get(), identity);

    // The list is copied, so the setting found below points into this local vector, but the specs
    // inside are still shared with the table.
    std::vector<CChartItemPrefsSettingRec> settings;
    if (source)
        if (const CChartItemPrefsRec* record = FindRecord(*source, identity))
            settings = record->settings;
    const CChartItemPrefsSettingRec* setting = FindSetting(settings, name);
    // A missing source or record leaves the list empty and also ends here, so source is not null
    // further down.
    if (!setting || !setting->spec)
        return CreateIndicatorSpec(identity, nullptr, nullptr);
    if (identity.fileRef.Get() || pricePlot)
    {
        // The setting is applied to a new spec, so the saved one is left out of the result and the
        // identity asked for is the one created.
        std::shared_ptr<CIndicatorSpec> fresh = CreateIndicatorSpec(identity, nullptr, nullptr);
        if (fresh)
            source->ApplyIndicatorSetting(*fresh, *setting->spec);
        return fresh;
    }
    return setting->spec;
}
