/*
 * Maps type codes to the functions that build indicator specifications, and assembles whole
 * indicators from them. Kinds must be registered in the current process context before they can be
 * created, since every creation path looks its code up in that table. CreateIndicatorSpec either
 * builds a new specification or copies a given one, and the functions that make a CIndicator pass
 * its result on together with the kind's task choice.
 */
#include "indicators/engine/IndicatorFactory.h"

#include "foundation/ProcessContext.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"

#include <map>
#include <mutex>

namespace {

// The registration table of one process context. A map keeps its rows where they
// are, so a row handed out stays valid while later groups register.
struct IndicatorKindTable
{
    // Held for each table operation, but not while a kind's create or copy function runs.
    std::mutex mutex;
    std::map<int32_t, vexil::IndicatorKindEntry> rows;
};

IndicatorKindTable& KindTable()
{
    return vexil::ProcessContext::Current().Get<IndicatorKindTable>();
}

} // namespace

namespace vexil {

// Registering a code again overwrites the row in place, so a pointer handed out earlier then shows
// the new entry.
void RegisterIndicatorKind(const IndicatorKindEntry& entry)
{
    IndicatorKindTable& table = KindTable();
    std::lock_guard lock(table.mutex);
    table.rows[entry.typeCode] = entry;
}

// The pointer is used after the lock is released, which relies on rows never being erased in this
// file.
const IndicatorKindEntry* FindIndicatorKind(int32_t code)
{
    IndicatorKindTable& table = KindTable();
    std::lock_guard lock(table.mutex);
    auto found = table.rows.find(code);
    return found == table.rows.end() ? nullptr : &found->second;
}

// The map is ordered by key, so codes come out ascending, as a snapshot that later registrations
// do not alter.
std::vector<int32_t> GetRegisteredIndicatorCodes()
{
    IndicatorKindTable& table = KindTable();
    std::lock_guard lock(table.mutex);
    std::vector<int32_t> codes;
    codes.reserve(table.rows.size());
    for (const auto& row : table.rows)
        codes.push_back(row.first);
    return codes;
}

} // namespace vexil

std::shared_ptr<CIndicatorSpec> CreateIndicatorSpec(const CIndicatorIdentityRec& identity, bool* ownTask,
                                                    const CIndicatorSpec* source)
{
    // Set before the lookup so that an unknown code still leaves a defined answer, true.
    if (ownTask)
        *ownTask = true;
    const vexil::IndicatorKindEntry* kind = vexil::FindIndicatorKind(identity.typeCode);
    if (!kind)
        return nullptr;
    if (ownTask)
        *ownTask = kind->ownTask;
    // The row was chosen by identity.typeCode even when a source is given, so the source should be
    // of that same kind.
    return source ? kind->copy(*source) : kind->create(identity);
}

std::shared_ptr<CIndicator> CreateIndicatorFromStream(const CIndicatorIdentityRec& identity, BStream& stream,
                                                      vexil::EventTarget* target, bool recalculateAtOnce,
                                                      bool keepId)
{
    const CIndicatorIdentityRec copy(identity);
    bool ownTask = true;
    std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(copy, &ownTask, nullptr);
    // An empty spec is refused by the indicator before it reads from the stream.
    return std::make_shared<CIndicator>(std::move(spec), ownTask, &stream, target, recalculateAtOnce, keepId);
}

std::shared_ptr<CIndicator> CreateDefaultIndicator(const CIndicatorIdentityRec& identity,
                                                   vexil::EventTarget* target, bool recalculateAtOnce)
{
    // The true below asks for merging, so a price plot ignores this name; other kinds use it to
    // find their default setting.
    const BCFString name = GetDefaultSettingName(vexil::kChartItemIndicator, identity);
    const std::shared_ptr<CIndicatorSpec> setting = GetIndicatorSetting(identity, name, true);
    bool ownTask = true;
    // A copy, so that editing the indicator never changes the saved setting.
    std::shared_ptr<CIndicatorSpec> spec =
        setting ? CreateIndicatorSpec(identity, &ownTask, setting.get()) : nullptr;
    return std::make_shared<CIndicator>(std::move(spec), ownTask, nullptr, target, recalculateAtOnce, false);
}

// Builds a spec only to read the type code it carries, which is the kind's own answer and not
// simply the argument returned. An unregistered code gives 0.
int32_t GetIndicatorClassCode(int32_t code)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    identity.folderSelector = vexil::kFolderBuiltIn;
    const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
    return spec ? spec->identity.typeCode : 0;
}
