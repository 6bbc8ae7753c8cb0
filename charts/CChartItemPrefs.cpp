/*
 * Keeps the named settings of chart items, with an inspector flag and a default setting name for
 * each record, in tables held by the process context. Built-in indicators and line studies are
 * found by type code, document indicators by their identity, and the other kinds have a single
 * record each. Lookups create nothing, while saves, flag changes and default names first create a
 * missing indicator or line-study record. Saving a setting also writes the settings file; flag
 * changes, default names and deletions change just the tables in memory. A small source object
 * gives the same tables to code that knows only the ChartItemPrefsSource interface.
 */
#include "charts/CChartItemPrefs.h"

#include "charts/LineStudyFactory.h"
#include "foundation/MacTypes.h"
#include "foundation/ProcessContext.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <algorithm>
#include <iterator>

namespace {

using vexil::ChartItemPrefsTables;
using vexil::ChartItemSetting;
using vexil::ChartItemSettingsRecord;

// Indicator kinds that open no inspector when added until the user says otherwise.
bool QuietByDefault(int32_t code)
{
    // Consulted only while a kind has no record. Once a record exists its flag decides, even for
    // these codes.
    static constexpr int32_t kQuiet[] = {FourCharCode("Bars"), FourCharCode("Cand"), FourCharCode("Clos"),
                                         FourCharCode("OInt"), FourCharCode("Volu")};
    return std::find(std::begin(kQuiet), std::end(kQuiet), code) != std::end(kQuiet);
}

ChartItemPrefsTables& ItemPrefsTables()
{
    return vexil::GetChartItemPrefsTables();
}

// An identity without a file reference is a built-in kind and is looked up by code; one with a
// reference is compared by IsSameIdentity in the document table. The pointer leads into a vector,
// so it must not be kept across an insertion into that table.
CChartItemPrefsRec* FindIndicatorRecord(const CIndicatorIdentityRec& identity)
{
    ChartItemPrefsTables& tables = ItemPrefsTables();
    if (!identity.fileRef.Get())
        return vexil::FindRecordByCode(tables.indicators, identity.typeCode);
    for (CChartItemPrefsRec& record : tables.documentIndicators)
        if (CIndicatorSpec::IsSameIdentity(record.identity, identity))
            return &record;
    return nullptr;
}

// A new record of the identity in its table (sorted by code for built-in kinds).
template <class Record>
Record& AddRecord(std::vector<Record>& records, const CIndicatorIdentityRec& identity, bool sorted)
{
    // A sorted insertion goes before the first larger code: adding 30 to 10, 20, 40 puts it before
    // 40. With no larger code, or unsorted, the record goes to the end. The reference returned
    // holds until the next insertion into the same vector.
    auto at = records.end();
    if (sorted)
        at = std::find_if(records.begin(), records.end(),
                          [&](const Record& record) { return record.identity.typeCode > identity.typeCode; });
    Record record;
    record.identity = identity;
    return *records.insert(at, std::move(record));
}

CChartItemPrefsRec& IndicatorRecord(const CIndicatorIdentityRec& identity)
{
    // Looking first keeps one record per identity, since AddRecord itself does not check for an
    // existing one.
    if (CChartItemPrefsRec* record = FindIndicatorRecord(identity))
        return *record;
    ChartItemPrefsTables& tables = ItemPrefsTables();
    return identity.fileRef.Get() ? AddRecord(tables.documentIndicators, identity, false)
                                  : AddRecord(tables.indicators, identity, true);
}

ChartItemSettingsRecord<CLineStudy>& LineStudyRecord(int32_t code)
{
    ChartItemPrefsTables& tables = ItemPrefsTables();
    if (auto* record = vexil::FindRecordByCode(tables.lineStudies, code))
        return *record;
    // Line studies are told apart by type code alone, so the rest of the identity keeps its
    // defaults.
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    return AddRecord(tables.lineStudies, identity, true);
}

// Runs f on the settings vector, flag and default name of the kind's record; make
// decides whether a missing indicator or line-study record is created first. False
// when there is no record.
template <class F>
bool WithRecord(int32_t kind, const CIndicatorIdentityRec& identity, bool make, F f)
{
    // The settings vector has a different element type for different kinds, so f is instantiated
    // for each of them and callers pass generic lambdas. The references f receives belong to the
    // live record: what it assigns through them changes the tables.
    ChartItemPrefsTables& tables = ItemPrefsTables();
    switch (kind)
    {
    case vexil::kChartItemIndicator: {
        CChartItemPrefsRec* record = make ? &IndicatorRecord(identity) : FindIndicatorRecord(identity);
        if (!record)
            return false;
        // For indicators f works on a copy of the flag, which is stored back as 0 or 1, so a 2
        // would be kept as 1. The write-back happens for reading callers too.
        int32_t flag = record->flag;
        f(record->settings, flag, record->defaultName);
        record->flag = flag != 0 ? 1 : 0;
        return true;
    }
    case vexil::kChartItemLineStudy: {
        auto* record = make ? &LineStudyRecord(identity.typeCode)
                            : vexil::FindRecordByCode(tables.lineStudies, identity.typeCode);
        if (!record)
            return false;
        f(record->settings, record->flag, record->defaultName);
        return true;
    }
    // The kinds from here on have exactly one record, which exists from the start, so make has no
    // effect on them and f is sure to run.
    case vexil::kChartItemText: f(tables.textItem.settings, tables.textItem.flag, tables.textItem.defaultName); return true;
    case vexil::kChartItemBody: f(tables.chartBody.settings, tables.chartBody.flag, tables.chartBody.defaultName); return true;
    case vexil::kChartItemXAxis: f(tables.xAxis.settings, tables.xAxis.flag, tables.xAxis.defaultName); return true;
    case vexil::kChartItemYAxis: f(tables.yAxis.settings, tables.yAxis.flag, tables.yAxis.defaultName); return true;
    case vexil::kChartItemPaneHead: f(tables.paneHead.settings, tables.paneHead.flag, tables.paneHead.defaultName); return true;
    default: return false;
    }
}

template <class T, class Make>
std::shared_ptr<T> StoredOrNew(const ChartItemSettingsRecord<T>& record, const BCFString& name, Make make)
{
    // A setting whose item is null counts as missing. A stored item is returned as the table's own
    // shared object, not a copy, so changing it through the result changes the saved setting.
    if (const ChartItemSetting<T>* setting = vexil::FindNamedSetting(record.settings, name))
        if (setting->item)
            return setting->item;
    return make();
}

template <class T>
void SaveSetting(ChartItemSettingsRecord<T>& record, const BCFString& name, std::shared_ptr<T> item)
{
    // The table is updated before the file is written, so that the write can include the new
    // setting.
    vexil::InsertNamedSetting(record.settings, ChartItemSetting<T>{name, std::move(item)});
    WriteChartSettingsFile();
}

// Copies entries first..last of source into target where both have them.
template <class T>
void CopyEntries(BVector<T>& target, const BVector<T>& source, int32_t first, int32_t last)
{
    // Both ends of the range are included, and neither vector grows. Asked for 0 to 10 with 6
    // target and 4 source entries, it copies 0 to 3 and leaves target entries 4 and 5 as they
    // were.
    for (int32_t i = first; i <= last && i < target.size() && i < source.size(); ++i)
        target[i] = source[i];
}

class ChartItemPrefsSourceImpl : public vexil::ChartItemPrefsSource
{
public:
    BCFString GetItemDefaultName(int32_t kind) const override
    {
        // The identity is left at its defaults, which the kinds with a single record ignore.
        // Indicators and line studies have their own methods here that take a type code.
        return CChartItemPrefs::GetDefaultSettingName(kind, CIndicatorIdentityRec());
    }
    const CChartItemPrefsRec* FindIndicatorRecord(int32_t typeCode) const override
    {
        // Searches the built-in table only; document indicators are reached through
        // GetDocumentRecords.
        return vexil::FindRecordByCode(ItemPrefsTables().indicators, typeCode);
    }
    const std::vector<CChartItemPrefsRec>& GetDocumentRecords() const override
    {
        // This is the live table, not a copy, so an added document record can invalidate
        // references into it.
        return ItemPrefsTables().documentIndicators;
    }
    BCFString GetLineStudyDefaultName(int32_t typeCode) const override
    {
        const auto* record = vexil::FindRecordByCode(ItemPrefsTables().lineStudies, typeCode);
        return record ? record->defaultName : BCFString();
    }
    void ApplyIndicatorSetting(CIndicatorSpec& target, const CIndicatorSpec& saved) const override
    {
        CChartItemPrefs::MergeIndicatorSetting(target, saved);
    }
};

} // namespace

namespace vexil {

// Assigning a fresh object resets every table at once. Pointers and references to records taken
// earlier are no longer valid afterwards.
void ChartItemPrefsTables::Clear()
{
    *this = ChartItemPrefsTables();
}

ChartItemPrefsTables& GetChartItemPrefsTables()
{
    // Fetched from the current process context on each call, so no reference to the tables is kept
    // here between calls.
    return ProcessContext::Current().Get<ChartItemPrefsTables>();
}

void InstallChartItemPrefsSource()
{
    SetChartItemPrefsSource(std::make_shared<ChartItemPrefsSourceImpl>());
}

} // namespace vexil

// A stored flag of 0 means that the inspector opens. Without a record, a line study answers false,
// while an indicator answers by QuietByDefault. Chart body, axes and pane heading always answer
// false.
bool CChartItemPrefs::GetShowInspectorFlag(int32_t kind, const CIndicatorIdentityRec& identity)
{
    ChartItemPrefsTables& tables = ItemPrefsTables();
    switch (kind)
    {
    case vexil::kChartItemText:
        return tables.textItem.flag == 0;
    case vexil::kChartItemLineStudy: {
        const auto* record = vexil::FindRecordByCode(tables.lineStudies, identity.typeCode);
        return record && record->flag == 0;
    }
    case vexil::kChartItemIndicator: {
        const CChartItemPrefsRec* record = FindIndicatorRecord(identity);
        return record ? record->flag == 0 : !QuietByDefault(identity.typeCode);
    }
    default:
        return false;
    }
}

// The current answer is read before WithRecord can create a record, because a new record would
// replace the default answer. For Volu without a record the answer is false, so flag 0 is stored
// and the next answer is true; a second toggle stores 1.
void CChartItemPrefs::ToggleShowInspectorFlag(int32_t kind, const CIndicatorIdentityRec& identity)
{
    // The stored flag means "no inspector", so storing the current answer flips it.
    const bool shown = GetShowInspectorFlag(kind, identity);
    const bool single = kind == vexil::kChartItemBody || kind == vexil::kChartItemXAxis ||
                        kind == vexil::kChartItemYAxis || kind == vexil::kChartItemPaneHead;
    WithRecord(kind, identity, true,
               [&](const auto&, int32_t& flag, const BCFString&) { flag = single ? 0 : (shown ? 1 : 0); });
}

// The name is stored without checking that a setting of that name exists. Getters given an unknown
// name fall back to a new item.
void CChartItemPrefs::SetDefaultSettingName(int32_t kind, const CIndicatorIdentityRec& identity,
                                            const BCFString& name)
{
    WithRecord(kind, identity, true, [&](const auto&, int32_t&, BCFString& defaultName) { defaultName = name; });
}

BCFString CChartItemPrefs::GetDefaultSettingName(int32_t kind, const CIndicatorIdentityRec& identity)
{
    BCFString name;
    // Without a record the lambda is not run and the name stays empty, so callers cannot tell a
    // missing record from an empty default name.
    WithRecord(kind, identity, false, [&](const auto&, int32_t&, const BCFString& defaultName) { name = defaultName; });
    return name;
}

std::vector<BCFString> CChartItemPrefs::GetSettingNames(int32_t kind, const CIndicatorIdentityRec& identity)
{
    std::vector<BCFString> names;
    // Names come in the order of the record's settings, and a kind without a record gives an empty
    // list.
    WithRecord(kind, identity, false, [&](const auto& settings, int32_t&, const BCFString&) {
        for (const auto& setting : settings)
            names.push_back(setting.name);
    });
    return names;
}

std::vector<CChartItemPrefsSettingRec> CChartItemPrefs::GetIndicatorSettings(const CIndicatorIdentityRec& identity)
{
    const CChartItemPrefsRec* record = FindIndicatorRecord(identity);
    // The vector is returned by value, so settings added or deleted later do not change the
    // caller's list.
    return record ? record->settings : std::vector<CChartItemPrefsSettingRec>();
}

std::vector<ChartItemSetting<CLineStudy>> CChartItemPrefs::GetLineStudySettings(int32_t typeCode)
{
    const auto* record = vexil::FindRecordByCode(ItemPrefsTables().lineStudies, typeCode);
    return record ? record->settings : std::vector<ChartItemSetting<CLineStudy>>();
}

std::shared_ptr<CLineStudy> CChartItemPrefs::GetLineStudySetting(int32_t typeCode, const BCFString& name)
{
    // StoredOrNew needs a record to search, and a line study may have none, so the same fallback
    // is written out here: no record, no such name or a null item leads to a new study.
    if (const auto* record = vexil::FindRecordByCode(ItemPrefsTables().lineStudies, typeCode))
        if (const auto* setting = vexil::FindNamedSetting(record->settings, name); setting && setting->item)
            return setting->item;
    return CreateLineStudy(typeCode, nullptr, nullptr, nullptr, false);
}

std::shared_ptr<CChartTextItem> CChartItemPrefs::GetTextItemSetting(const BCFString& name)
{
    return StoredOrNew(ItemPrefsTables().textItem, name, [] { return std::make_shared<CChartTextItem>(nullptr); });
}

std::shared_ptr<CChartSpecsRec> CChartItemPrefs::GetChartSpecsSetting(const BCFString& name)
{
    // The fallback object is not put into the table. Two calls with an unknown name give two
    // separate objects, and a change to one lasts only if it is saved.
    return StoredOrNew(ItemPrefsTables().chartBody, name, [] { return std::make_shared<CChartSpecsRec>(); });
}

std::shared_ptr<CChartXAxisRec> CChartItemPrefs::GetXAxisSetting(const BCFString& name)
{
    return StoredOrNew(ItemPrefsTables().xAxis, name, [] { return std::make_shared<CChartXAxisRec>(); });
}

std::shared_ptr<CChartYAxisRecSpecs> CChartItemPrefs::GetYAxisSpecsSetting(const BCFString& name)
{
    return StoredOrNew(ItemPrefsTables().yAxis, name, [] { return std::make_shared<CChartYAxisRecSpecs>(); });
}

std::shared_ptr<CChartPaneHeadRec> CChartItemPrefs::GetPaneHeadSetting(const BCFString& name)
{
    return StoredOrNew(ItemPrefsTables().paneHead, name, [] { return std::make_shared<CChartPaneHeadRec>(); });
}

void CChartItemPrefs::SaveIndicatorSetting(const CIndicatorIdentityRec& identity, const BCFString& name,
                                           std::shared_ptr<CIndicatorSpec> spec)
{
    // Indicator records have their own record and setting types, so this repeats the
    // insert-then-write steps instead of calling SaveSetting. IndicatorRecord makes the record on
    // the first save of a kind.
    vexil::InsertNamedSetting(IndicatorRecord(identity).settings, CChartItemPrefsSettingRec{name, std::move(spec)});
    WriteChartSettingsFile();
}

void CChartItemPrefs::SaveLineStudySetting(const CIndicatorIdentityRec& identity, const BCFString& name,
                                           std::shared_ptr<CLineStudy> study)
{
    // Only the type code is used here; a file reference in the identity makes no difference for
    // line studies.
    SaveSetting(LineStudyRecord(identity.typeCode), name, std::move(study));
}

void CChartItemPrefs::SaveTextItemSetting(const BCFString& name, std::shared_ptr<CChartTextItem> item)
{
    SaveSetting(ItemPrefsTables().textItem, name, std::move(item));
}

void CChartItemPrefs::SaveChartSpecsSetting(const BCFString& name, std::shared_ptr<CChartSpecsRec> item)
{
    SaveSetting(ItemPrefsTables().chartBody, name, std::move(item));
}

void CChartItemPrefs::SaveXAxisSetting(const BCFString& name, std::shared_ptr<CChartXAxisRec> item)
{
    SaveSetting(ItemPrefsTables().xAxis, name, std::move(item));
}

void CChartItemPrefs::SaveYAxisSpecsSetting(const BCFString& name, std::shared_ptr<CChartYAxisRecSpecs> item)
{
    SaveSetting(ItemPrefsTables().yAxis, name, std::move(item));
}

void CChartItemPrefs::SavePaneHeadSetting(const BCFString& name, std::shared_ptr<CChartPaneHeadRec> item)
{
    SaveSetting(ItemPrefsTables().paneHead, name, std::move(item));
}

void CChartItemPrefs::DeleteSetting(int32_t kind, const CIndicatorIdentityRec& identity, const BCFString& name)
{
    // Passing false keeps a deletion from creating an empty record. Every setting with exactly
    // this name goes, and an unknown name changes nothing.
    WithRecord(kind, identity, false, [&](auto& settings, int32_t&, const BCFString&) {
        std::erase_if(settings, [&](const auto& setting) { return setting.name == name; });
    });
}

// Copies only the slots listed for the target's type code, so the target keeps its other values,
// and a code not listed here changes nothing. The setting's own code is not compared, so the
// caller must pair specs of the same kind. The slot numbers are fixed positions in the spec's
// arrays: moving a value there means changing its range here. The target is changed in place, so
// for an indicator in use it should be the copy that is swapped in later.
CIndicatorSpec& CChartItemPrefs::MergeIndicatorSetting(CIndicatorSpec& target, const CIndicatorSpec& setting)
{
    const int32_t code = target.GetTypeCode();
    auto lines = [&](int32_t first, int32_t last) { CopyEntries(target.lines, setting.lines, first, last); };
    auto colors = [&](int32_t first, int32_t last) { CopyEntries(target.colors, setting.colors, first, last); };
    if (code == FourCharCode("BWav") || code == FourCharCode("CstI"))
    {
        lines(0, code == FourCharCode("CstI") ? 4 : 0);
        CopyEntries(target.docData.longs, setting.docData.longs, 0, 0);
        CopyEntries(target.calcParams.prices, setting.calcParams.prices, 0, 4);
    }
    else if (code == FourCharCode("TSPl"))
    {
        lines(0, 1);
        colors(0, 10);
        CopyEntries(target.displayParams.longs, setting.displayParams.longs, 0, 7);
        CopyEntries(target.displayParams.flags, setting.displayParams.flags, 0, 9);
        CopyEntries(target.calcParams.prices, setting.calcParams.prices, 0, 4);
        CopyEntries(target.docData.longs, setting.docData.longs, 0, 0);
    }
    else if (code == FourCharCode("EqLn"))
    {
        lines(0, 0);
        CopyEntries(target.docData.longs, setting.docData.longs, 0, 0);
        CopyEntries(target.calcParams.prices, setting.calcParams.prices, 0, 11);
        // Starts at 1, so the target keeps its own calcParams.longs[0].
        CopyEntries(target.calcParams.longs, setting.calcParams.longs, 1, 3);
        CopyEntries(target.calcParams.flags, setting.calcParams.flags, 0, 0);
    }
    else if (code == FourCharCode("Bars"))
    {
        // Bars and Cand read separate slots of the same arrays: colors 0 to 2 against 3 to 6,
        // flags 0 and 1 against 3, longs 2 against 3. Applying a setting to one therefore leaves
        // the slots of the other as they were.
        colors(0, 2);
        CopyEntries(target.displayParams.flags, setting.displayParams.flags, 0, 1);
        CopyEntries(target.calcParams.longs, setting.calcParams.longs, 2, 2);
        CopyEntries(target.calcParams.texts, setting.calcParams.texts, 0, 0);
    }
    else if (code == FourCharCode("Cand"))
    {
        colors(3, 6);
        CopyEntries(target.displayParams.flags, setting.displayParams.flags, 3, 3);
        CopyEntries(target.calcParams.longs, setting.calcParams.longs, 3, 3);
    }
    else if (code == FourCharCode("Clos"))
    {
        lines(0, 0);
    }
    else if (code == FourCharCode("PntF"))
    {
        for (int32_t i = 1; i <= 3 && i < target.lines.size() && i < setting.lines.size(); ++i)
            target.lines[i].line.colors = setting.lines[i].line.colors;
        CopyEntries(target.displayParams.flags, setting.displayParams.flags, 4, 4);
    }
    return target;
}
