// The "Chart Settings" file: the short header ('VXLg', version 1), then the indicator,
// document-indicator and line-study tables (each an int32 count and its records), then
// the five single records. A record: identity, int32 no-inspector flag, 80 zero bytes,
// default name, int32 setting count, then each setting's name and item.
#include "charts/CChartItemPrefs.h"

#include "charts/LineStudyFactory.h"
#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BVectorStream.h"
#include "foundation/ErrorTexts.h"
#include "foundation/ProcessContext.h"
#include "foundation/StSafeSave.h"
#include "foundation/VectorStreamForms.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/CDataFoldersRec.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

namespace {

using vexil::ChartItemPrefsTables;
using vexil::ChartItemSetting;
using vexil::ChartItemSettingsRecord;

constexpr int32_t kFileVersion = 1;
constexpr int32_t kRecordReservedBytes = 80;
// Identity codes, flag, reserved run, name length, setting count.
constexpr int32_t kMinRecordBytes = 8 + 4 + kRecordReservedBytes + 4 + 4;
// A setting is at least its name's length and its item's smallest form.
constexpr int32_t kMinSettingBytes = 4 + 8;

// How each item type writes and reads itself inside a setting.
void WriteItem(BStream& stream, const CIndicatorSpec& spec)
{
    CIndicatorSpec::StreamOutIdentity(spec.identity, stream);
    spec.StreamOut(stream);
}

void WriteItem(BStream& stream, const CLineStudy& study)
{
    stream.WriteLong(study.typeCode);
    study.StreamOut(stream);
}

template <class T>
void WriteItem(BStream& stream, const T& item)
{
    item.StreamOut(stream);
}

std::shared_ptr<CIndicatorSpec> ReadIndicatorSpec(BStream& stream)
{
    CIndicatorIdentityRec identity;
    CIndicatorSpec::StreamInIdentity(identity, stream);
    std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
    if (!spec)
        BException::Throw(vexil::kNullIndicatorSpecErr);
    spec->StreamIn(stream, true, true);
    return spec;
}

std::shared_ptr<CLineStudy> ReadLineStudy(BStream& stream)
{
    const int32_t code = stream.ReadLong();
    std::shared_ptr<CLineStudy> study = CreateLineStudy(code, nullptr, &stream, nullptr, true);
    if (!study)
        BException::Throw(stream.ShortReadStatus());
    return study;
}

template <class T>
std::shared_ptr<T> ReadItem(BStream& stream)
{
    return std::make_shared<T>(stream);
}

template <>
std::shared_ptr<CChartTextItem> ReadItem<CChartTextItem>(BStream& stream)
{
    return std::make_shared<CChartTextItem>(stream, nullptr, false);
}

template <class Record>
void WriteRecord(BStream& stream, const Record& record)
{
    CIndicatorSpec::StreamOutIdentity(record.identity, stream);
    stream.WriteLong(record.flag);
    stream.WriteZeros(kRecordReservedBytes);
    record.defaultName.StreamOut(stream);
    stream.WriteLong(vexil::StreamedCount(record.settings.size()));
    for (const auto& setting : record.settings)
    {
        setting.name.StreamOut(stream);
        WriteItem(stream, *vexil::SettingItem(setting));
    }
}

// Reads a record's fields before its settings; answers the setting count.
template <class Record>
int32_t ReadRecordHead(BStream& stream, Record& record)
{
    CIndicatorSpec::StreamInIdentity(record.identity, stream);
    const int32_t flag = stream.ReadLong();
    record.flag = decltype(record.flag)(flag != 0 ? 1 : 0);
    stream.SkipBytes(kRecordReservedBytes);
    record.defaultName.StreamIn(stream);
    const int32_t count = stream.ReadLong();
    stream.CheckCount(count, kMinSettingBytes);
    return count;
}

void ReadRecord(BStream& stream, CChartItemPrefsRec& record)
{
    const int32_t count = ReadRecordHead(stream, record);
    for (int32_t i = 0; i < count; ++i)
    {
        CChartItemPrefsSettingRec setting;
        setting.name.StreamIn(stream);
        setting.spec = ReadIndicatorSpec(stream);
        vexil::InsertNamedSetting(record.settings, std::move(setting));
    }
}

void ReadRecord(BStream& stream, ChartItemSettingsRecord<CLineStudy>& record)
{
    const int32_t count = ReadRecordHead(stream, record);
    for (int32_t i = 0; i < count; ++i)
    {
        ChartItemSetting<CLineStudy> setting;
        setting.name.StreamIn(stream);
        setting.item = ReadLineStudy(stream);
        vexil::InsertNamedSetting(record.settings, std::move(setting));
    }
}

template <class T>
void ReadRecord(BStream& stream, ChartItemSettingsRecord<T>& record)
{
    const int32_t count = ReadRecordHead(stream, record);
    for (int32_t i = 0; i < count; ++i)
    {
        ChartItemSetting<T> setting;
        setting.name.StreamIn(stream);
        setting.item = ReadItem<T>(stream);
        vexil::InsertNamedSetting(record.settings, std::move(setting));
    }
}

template <class Record>
void WriteTable(BStream& stream, const std::vector<Record>& records)
{
    stream.WriteLong(vexil::StreamedCount(records.size()));
    for (const Record& record : records)
        WriteRecord(stream, record);
}

// Records come back in file order; with byCode the table stays sorted by type code
// and a later record of a code replaces an earlier one.
template <class Record>
void ReadTable(BStream& stream, std::vector<Record>& records, bool byCode)
{
    records.clear();
    const int32_t count = stream.ReadLong();
    stream.CheckCount(count, kMinRecordBytes);
    for (int32_t i = 0; i < count; ++i)
    {
        Record record;
        ReadRecord(stream, record);
        if (!byCode)
        {
            records.push_back(std::move(record));
            continue;
        }
        const int32_t code = record.identity.typeCode;
        auto at = std::find_if(records.begin(), records.end(),
                               [&](const Record& each) { return each.identity.typeCode >= code; });
        if (at != records.end() && at->identity.typeCode == code)
            *at = std::move(record);
        else
            records.insert(at, std::move(record));
    }
}

template <class T>
void ReadSingle(BStream& stream, ChartItemSettingsRecord<T>& single)
{
    ChartItemSettingsRecord<T> record;
    ReadRecord(stream, record);
    single = std::move(record);
}

} // namespace

std::filesystem::path GetChartSettingsFilePath()
{
    return GetDataFolders().utils / vexil::kChartSettingsFileName;
}

void StreamOutChartItemPrefs(BStream& stream)
{
    const ChartItemPrefsTables& tables = vexil::GetChartItemPrefsTables();
    WriteTable(stream, tables.indicators);
    WriteTable(stream, tables.documentIndicators);
    WriteTable(stream, tables.lineStudies);
    WriteRecord(stream, tables.textItem);
    WriteRecord(stream, tables.chartBody);
    WriteRecord(stream, tables.xAxis);
    WriteRecord(stream, tables.yAxis);
    WriteRecord(stream, tables.paneHead);
}

void StreamInChartItemPrefs(BStream& stream)
{
    ChartItemPrefsTables& tables = vexil::GetChartItemPrefsTables();
    ReadTable(stream, tables.indicators, true);
    ReadTable(stream, tables.documentIndicators, false);
    ReadTable(stream, tables.lineStudies, true);
    ReadSingle(stream, tables.textItem);
    ReadSingle(stream, tables.chartBody);
    ReadSingle(stream, tables.xAxis);
    ReadSingle(stream, tables.yAxis);
    ReadSingle(stream, tables.paneHead);
}

namespace {

// Whether this session has already told the user that the file could not be written.
struct ChartSettingsWriteNotice
{
    std::atomic<bool> told{false};
};

// A setting saved now would be lost at quit without a word: the user is told, once
// a session, rather than at every setting saved after the first failure.
void TellNotSaved(const BCFString& reason)
{
    LogMessage(BCFString("Chart Settings not saved: ") + reason, false);
    if (!vexil::ProcessContext::Exists() ||
        vexil::ProcessContext::Current().Get<ChartSettingsWriteNotice>().told.exchange(true))
        return;
    vexil::AlertRequest alert;
    alert.alertType = 2;
    alert.message = BCFString("The Chart Settings could not be saved.");
    alert.informative = reason + BCFString("  Chart settings saved in this session will be lost when Vexil quits.");
    vexil::RunAlert(alert);
}

} // namespace

void WriteChartSettingsFile()
{
    try
    {
        // Built in memory first: the file then takes one write.
        BVectorStream content;
        BFileHeader::WriteShort(content, vexil::kChartSettingsFileType, kFileVersion);
        StreamOutChartItemPrefs(content);
        BFile file(GetDataFolders().utils, BCFString(vexil::kChartSettingsFileName));
        vexil::StSafeSave::Save(file, [&](BStream& stream) {
            stream.WriteBytes(content.GetData().data(), content.GetLength());
        });
    }
    catch (const BException& e)
    {
        TellNotSaved(GetErrorMessage(e));
    }
    catch (const std::exception& e)
    {
        TellNotSaved(BCFString::FromUTF8(e.what()));
    }
}

void ReadChartSettingsFile()
{
    try
    {
        const std::filesystem::path path = GetChartSettingsFilePath();
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        // A stream addresses at most 2 GB; anything larger is no file of ours.
        if (error || size > uintmax_t(INT32_MAX))
            return;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return;
        BVector<char> bytes(1);
        bytes.items.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        BVectorStream stream;
        stream.SetData(bytes);
        BFileHeader::ReadShortChecked(stream, vexil::kChartSettingsFileType, kFileVersion);
        StreamInChartItemPrefs(stream);
    }
    catch (...)
    {
        // A damaged or foreign file costs the settings it could not give, nothing more.
    }
}
