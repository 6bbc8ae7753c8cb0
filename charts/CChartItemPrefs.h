#pragma once
// The user's named chart item settings: "Save Current Settings...", "Apply Settings:",
// the default setting of each kind, and whether the inspector opens after adding an
// item. Kinds are the chart selection codes (vexil::kChartItemBody ... kChartItemText);
// indicators are kept per identity, line studies per type code. Lookups hand out the
// stored object itself: whoever places an item from a setting copies it first (with a
// new id). Saving a setting writes the "Chart Settings" file at once; the other changes
// reach it with the next save or at quit. Main thread only.

#include "charts/ChartItemPrefsTables.h"
#include "foundation/BCFString.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class BStream;
class CChartPaneHeadRec;
class CChartSpecsRec;
class CChartTextItem;
class CChartXAxisRec;
class CChartYAxisRecSpecs;
class CIndicatorSpec;
class CLineStudy;

namespace vexil {
// The file of the settings in the "Utils" data folder, and its type.
inline constexpr const char* kChartSettingsFileName = "Chart Settings";
inline constexpr OSType kChartSettingsFileType = FourCharCode("VXLg");
} // namespace vexil

class CChartItemPrefs
{
public:
    // Text items yes unless toggled; line studies only once toggled on; indicators yes
    // unless toggled, except the price plots, volume and open interest; other kinds no.
    static bool GetShowInspectorFlag(int32_t kind, const CIndicatorIdentityRec& identity);
    // Flips the answer above (a missing indicator or line-study record is made); the
    // chart body, axes and pane heading stay false.
    static void ToggleShowInspectorFlag(int32_t kind, const CIndicatorIdentityRec& identity);
    static void SetDefaultSettingName(int32_t kind, const CIndicatorIdentityRec& identity, const BCFString& name);
    // The default setting's name; empty when none was chosen or there is no record.
    static BCFString GetDefaultSettingName(int32_t kind, const CIndicatorIdentityRec& identity);
    // The names of the kind's (or identity's) settings, sorted; empty without a record.
    static std::vector<BCFString> GetSettingNames(int32_t kind, const CIndicatorIdentityRec& identity);
    static std::vector<CChartItemPrefsSettingRec> GetIndicatorSettings(const CIndicatorIdentityRec& identity);
    static std::vector<vexil::ChartItemSetting<CLineStudy>> GetLineStudySettings(int32_t typeCode);

    // The stored item of that name, else a new default one (an empty pointer only for a
    // line-study code no kind has).
    static std::shared_ptr<CLineStudy> GetLineStudySetting(int32_t typeCode, const BCFString& name);
    static std::shared_ptr<CChartTextItem> GetTextItemSetting(const BCFString& name);
    static std::shared_ptr<CChartSpecsRec> GetChartSpecsSetting(const BCFString& name);
    static std::shared_ptr<CChartXAxisRec> GetXAxisSetting(const BCFString& name);
    static std::shared_ptr<CChartYAxisRecSpecs> GetYAxisSpecsSetting(const BCFString& name);
    static std::shared_ptr<CChartPaneHeadRec> GetPaneHeadSetting(const BCFString& name);

    // Stores the item under name (replacing a name equal ignoring case, which then takes
    // the new spelling), making the record when missing, then writes the file.
    static void SaveIndicatorSetting(const CIndicatorIdentityRec& identity, const BCFString& name,
                                     std::shared_ptr<CIndicatorSpec> spec);
    static void SaveLineStudySetting(const CIndicatorIdentityRec& identity, const BCFString& name,
                                     std::shared_ptr<CLineStudy> study);
    static void SaveTextItemSetting(const BCFString& name, std::shared_ptr<CChartTextItem> item);
    static void SaveChartSpecsSetting(const BCFString& name, std::shared_ptr<CChartSpecsRec> item);
    static void SaveXAxisSetting(const BCFString& name, std::shared_ptr<CChartXAxisRec> item);
    static void SaveYAxisSpecsSetting(const BCFString& name, std::shared_ptr<CChartYAxisRecSpecs> item);
    static void SavePaneHeadSetting(const BCFString& name, std::shared_ptr<CChartPaneHeadRec> item);
    // Removes the setting of that name (ignoring case); the default name stays.
    static void DeleteSetting(int32_t kind, const CIndicatorIdentityRec& identity, const BCFString& name);

    // Copies into target the fields a stored setting carries for the document kinds and
    // the four price-plot styles; other kinds take nothing. Answers target.
    static CIndicatorSpec& MergeIndicatorSetting(CIndicatorSpec& target, const CIndicatorSpec& setting);
};

namespace vexil {
// Makes the settings the source of the indicator engine's default-setting lookups in
// the current process context.
void InstallChartItemPrefsSource();
} // namespace vexil

// "Chart Settings" in the "Utils" data folder.
std::filesystem::path GetChartSettingsFilePath();
// Writes the header and every table through a safe save; a failure is logged, never shown.
void WriteChartSettingsFile();
// Reads the file at start-up; a missing file, another type, a newer version or damaged
// data is dropped silently (the tables read before the fault keep what they read).
void ReadChartSettingsFile();
// Every table in file order.
void StreamOutChartItemPrefs(BStream& stream);
void StreamInChartItemPrefs(BStream& stream);
