#pragma once
// The named chart item settings of the process: per item kind (and per indicator
// identity or line-study type) the no-inspector flag, the default setting's name and
// the settings sorted by name (ignoring case). Indicator records are the engine's,
// which reads them through the preference source; the other kinds use the template
// below. Made empty on first use in the current process context. Main thread only.

#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartSpecsRec.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartXAxisRec.h"
#include "charts/CChartYAxisRecSpecs.h"
#include "charts/CLineStudy.h"
#include "foundation/BCFString.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vexil {

// One named setting of an item type other than an indicator.
template <class T>
struct ChartItemSetting
{
    BCFString name;
    std::shared_ptr<T> item;
};

// The settings of one item kind or line-study type (the identity: its type code, folder 0).
template <class T>
struct ChartItemSettingsRecord
{
    CIndicatorIdentityRec identity;
    int32_t flag = 0;    // non-zero: no inspector after adding an item
    BCFString defaultName;
    std::vector<ChartItemSetting<T>> settings;
};

struct ChartItemPrefsTables
{
    std::vector<CChartItemPrefsRec> indicators;            // built-in kinds, sorted by type code
    std::vector<CChartItemPrefsRec> documentIndicators;    // kinds with a document, in file order
    std::vector<ChartItemSettingsRecord<CLineStudy>> lineStudies;   // sorted by type code
    ChartItemSettingsRecord<CChartTextItem> textItem;
    ChartItemSettingsRecord<CChartSpecsRec> chartBody;
    ChartItemSettingsRecord<CChartXAxisRec> xAxis;
    ChartItemSettingsRecord<CChartYAxisRecSpecs> yAxis;
    ChartItemSettingsRecord<CChartPaneHeadRec> paneHead;

    // Empty tables and single records of type code -1.
    void Clear();
};

// The tables of the current process context.
ChartItemPrefsTables& GetChartItemPrefsTables();

// The item a setting holds, whatever the record type.
inline const std::shared_ptr<CIndicatorSpec>& SettingItem(const CChartItemPrefsSettingRec& setting)
{
    return setting.spec;
}
template <class T>
const std::shared_ptr<T>& SettingItem(const ChartItemSetting<T>& setting)
{
    return setting.item;
}

// The setting of that name (ignoring case); null when none.
template <class Setting>
const Setting* FindNamedSetting(const std::vector<Setting>& settings, const BCFString& name)
{
    for (const Setting& setting : settings)
        if (setting.name == name)
            return &setting;
    return nullptr;
}

// Stores the setting in name order, replacing one whose name differs only in case.
template <class Setting>
void InsertNamedSetting(std::vector<Setting>& settings, Setting setting)
{
    auto at = settings.begin();
    while (at != settings.end() && at->name < setting.name)
        ++at;
    if (at != settings.end() && at->name == setting.name)
        *at = std::move(setting);
    else
        settings.insert(at, std::move(setting));
}

// The record of that type code in a table sorted by type code; null when none.
template <class Record>
Record* FindRecordByCode(std::vector<Record>& records, int32_t code)
{
    for (Record& record : records)
        if (record.identity.typeCode == code)
            return &record;
    return nullptr;
}

} // namespace vexil
