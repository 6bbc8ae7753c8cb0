/*
 * Moves the batch settings between memory and the preferences, and translates the adjust settings
 * for the code that runs them. LoadPrefs and SavePrefs walk the records in the same order and
 * build their keys through Key, so a field survives a restart only if both spell its record and
 * field name alike. The set itself lives in the process context, and a run works on copies of its
 * records. The last two functions serve the adjust process: one is asked before a run starts, the
 * other while the engine sends its requests.
 */
#include "scans/BatchProcessesSettings.h"

#include "foundation/BCFString.h"
#include "foundation/BUPrefs.h"
#include "foundation/ProcessContext.h"

#include <string>

namespace vexil {
namespace {
// Record and field are joined with nothing between them: kExport with "Field3" gives
// "CBatchProcessesExportRecField3". Changing either part orphans the values already stored.
BCFString Key(const char* record, const std::string& field)
{
    return BCFString::FromUTF8(std::string(record) + field);
}

constexpr const char* kAdmin = "CBatchProcessesAdminRec";
constexpr const char* kEdit = "CBatchProcessesEditSpecsRec";
constexpr const char* kAdjust = "CBatchProcessesAdjustRec";
constexpr const char* kDelete = "CBatchProcessesDeleteRec";
constexpr const char* kExport = "CBatchProcessesExportRec";

bool HasPanel(int32_t processType)
{
    return processType == kBatchEditSpecs || processType == kBatchAdjust || processType == kBatchDelete ||
           processType == kBatchExport;
}

// A flag is stored as one character and any non-zero value reads as true. The local copy keeps
// value untouched when LoadChar finds nothing.
void LoadBool(const BCFString& key, bool& value)
{
    char stored = 0;
    if (BUPrefs::LoadChar(key, stored))
        value = stored != 0;
}
} // namespace

BatchProcessesSettings& BatchProcessesSettings::Get()
{
    return ProcessContext::Current().Get<BatchProcessesSettings>();
}

void BatchProcessesSettings::LoadPrefs()
{
    BUPrefs::LoadLong(Key(kAdmin, "ProcessType"), admin.processType);
    // Tested after the load whether or not a key was found, so an unsuitable type already in admin
    // is replaced too.
    if (!HasPanel(admin.processType))
        admin.processType = kBatchExport;
    admin.tickerSelection.ReadFromPrefs(Key(kAdmin, "TickerSelection"));

    LoadBool(Key(kEdit, "AdjustSecType"), editSpecs.adjustSecType);
    BUPrefs::LoadShort(Key(kEdit, "SecType"), editSpecs.secType);
    LoadBool(Key(kEdit, "AdjustDecimal"), editSpecs.adjustDecimal);
    BUPrefs::LoadLong(Key(kEdit, "Decimal"), editSpecs.decimal);

    BUPrefs::LoadLong(Key(kAdjust, "Field"), adjust.field);
    BUPrefs::LoadLong(Key(kAdjust, "AdjustType"), adjust.adjustType);
    BUPrefs::LoadPrice(Key(kAdjust, "AdjustAmt"), adjust.adjustAmt);
    BUPrefs::LoadDate(Key(kAdjust, "BegDate"), adjust.begDate);
    BUPrefs::LoadDate(Key(kAdjust, "EndDate"), adjust.endDate);

    BUPrefs::LoadDate(Key(kDelete, "BegDate"), deleteRange.begDate);
    BUPrefs::LoadDate(Key(kDelete, "EndDate"), deleteRange.endDate);

    BUPrefs::LoadShort(Key(kExport, "Delim"), exportSpec.delim);
    BUPrefs::LoadDate(Key(kExport, "BegDate"), exportSpec.begDate);
    BUPrefs::LoadDate(Key(kExport, "EndDate"), exportSpec.endDate);
    // Keys count from 1 while the array counts from 0: fields[0] is stored as "Field1". The loop
    // in SavePrefs must number them the same way.
    for (size_t i = 0; i < exportSpec.fields.size(); ++i)
        BUPrefs::LoadLong(Key(kExport, "Field" + std::to_string(i + 1)), exportSpec.fields[i]);
    BUPrefs::LoadStHandle(Key(kExport, "DestFolder"), exportSpec.destFolder);
}

void BatchProcessesSettings::SavePrefs() const
{
    BUPrefs::SaveLong(Key(kAdmin, "ProcessType"), admin.processType);
    admin.tickerSelection.WriteToPrefs(Key(kAdmin, "TickerSelection"));

    BUPrefs::SaveChar(Key(kEdit, "AdjustSecType"), editSpecs.adjustSecType ? 1 : 0);
    BUPrefs::SaveShort(Key(kEdit, "SecType"), editSpecs.secType);
    BUPrefs::SaveChar(Key(kEdit, "AdjustDecimal"), editSpecs.adjustDecimal ? 1 : 0);
    BUPrefs::SaveLong(Key(kEdit, "Decimal"), editSpecs.decimal);

    BUPrefs::SaveLong(Key(kAdjust, "Field"), adjust.field);
    BUPrefs::SaveLong(Key(kAdjust, "AdjustType"), adjust.adjustType);
    BUPrefs::SavePrice(Key(kAdjust, "AdjustAmt"), adjust.adjustAmt);
    BUPrefs::SaveDate(Key(kAdjust, "BegDate"), adjust.begDate);
    BUPrefs::SaveDate(Key(kAdjust, "EndDate"), adjust.endDate);

    BUPrefs::SaveDate(Key(kDelete, "BegDate"), deleteRange.begDate);
    BUPrefs::SaveDate(Key(kDelete, "EndDate"), deleteRange.endDate);

    BUPrefs::SaveShort(Key(kExport, "Delim"), exportSpec.delim);
    BUPrefs::SaveDate(Key(kExport, "BegDate"), exportSpec.begDate);
    BUPrefs::SaveDate(Key(kExport, "EndDate"), exportSpec.endDate);
    for (size_t i = 0; i < exportSpec.fields.size(); ++i)
        BUPrefs::SaveLong(Key(kExport, "Field" + std::to_string(i + 1)), exportSpec.fields[i]);
    BUPrefs::SaveStHandle(Key(kExport, "DestFolder"), exportSpec.destFolder);
}

bool AdjustDividesByZero(const CBatchProcessesAdjustRec& adjust)
{
    // Only a divide can fail here; multiplying by zero passes. The amount is compared after
    // rounding, so one too small to survive it counts as zero.
    return adjust.adjustType == kBatchDivide && BPrice::Nearest(adjust.adjustAmt.GetScaled()) == 0.0;
}

int16_t GetAdjustOperation(int32_t adjustType)
{
    // The results do not follow the order of the cases (divide is 3, add is 2), so they cannot be
    // computed from the item. LoadPrefs does not check the stored type, which is why unknown
    // values need the default.
    switch (adjustType)
    {
    case kBatchMultiply:
        return 1;
    case kBatchDivide:
        return 3;
    case kBatchAdd:
        return 2;
    case kBatchSubtract:
        return 4;
    default:
        return 0;
    }
}

} // namespace vexil
