#pragma once
// The two lookups through which the indicator engine reads the user's saved chart
// item settings: the name of an item kind's current default setting, and the
// specification a setting name gives for an indicator identity. The settings
// themselves belong to the chart item preference sets, which install a
// ChartItemPrefsSource in the process context; without one there are no settings.

#include "foundation/BCFString.h"
#include "indicators/engine/CIndicatorIdentityRec.h"

#include <cstdint>
#include <memory>
#include <vector>

class CIndicatorSpec;

namespace vexil {

// Chart item kinds by number.
enum : int32_t
{
    kChartItemBody = 1,
    kChartItemXAxis = 10,
    kChartItemYAxis = 100,
    kChartItemPaneHead = 1000,
    kChartItemIndicator = 10000,
    kChartItemLineStudy = 100000,
    kChartItemText = 1000000,
};

} // namespace vexil

// One saved setting: its name and the saved specification (shared with the table).
struct CChartItemPrefsSettingRec
{
    BCFString name;
    std::shared_ptr<CIndicatorSpec> spec;
};

// The preferences of one indicator identity: its default setting's name and its
// saved settings sorted by name.
struct CChartItemPrefsRec
{
    CIndicatorIdentityRec identity;
    uint8_t flag = 0;
    BCFString defaultName;
    std::vector<CChartItemPrefsSettingRec> settings;
};

namespace vexil {

// What the lookups read of the chart item preference sets.
class ChartItemPrefsSource
{
public:
    virtual ~ChartItemPrefsSource() = default;
    // Default setting name of kind 1, 10, 100, 1000 or 1000000; "" when none.
    virtual BCFString GetItemDefaultName(int32_t kind) const = 0;
    // The record of a built-in kind, found by type code; null when none.
    virtual const CChartItemPrefsRec* FindIndicatorRecord(int32_t typeCode) const = 0;
    // The records of identities with a document, in table order.
    virtual const std::vector<CChartItemPrefsRec>& GetDocumentRecords() const = 0;
    // Default setting name of a line-study type code; "" when it has no record.
    virtual BCFString GetLineStudyDefaultName(int32_t typeCode) const = 0;
    // Copies into target the parts of saved that a setting carries for target's kind
    // (a price plot only its own style's parts).
    virtual void ApplyIndicatorSetting(CIndicatorSpec& target, const CIndicatorSpec& saved) const = 0;
};

// Installs the source of the current process context (null: no settings).
void SetChartItemPrefsSource(std::shared_ptr<ChartItemPrefsSource> source);
std::shared_ptr<ChartItemPrefsSource> GetChartItemPrefsSource();

} // namespace vexil

// The name of the current default setting of the item kind; for indicators the
// identity's record decides (a document identity only matches its own document).
// "" for an unknown kind or a missing record.
BCFString GetDefaultSettingName(int32_t itemKind, const CIndicatorIdentityRec& identity);
// The indicator spec the setting name gives for the identity: the saved one itself
// (shared: copy before changing) for built-in kinds other than the price plot; a
// fresh one with the setting applied for document kinds and price plots; a fresh
// default one when no setting has the name. With merge a price-plot identity gets a
// fresh plot of its style with the default settings of the four styles applied.
// Empty for a code no kind has.
std::shared_ptr<CIndicatorSpec> GetIndicatorSetting(const CIndicatorIdentityRec& identity, const BCFString& name,
                                                    bool merge);
