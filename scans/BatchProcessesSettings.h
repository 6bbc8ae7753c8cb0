#pragma once
// The one set of batch process settings of the process: what the batch processes
// window edits, each run copies and the preferences keep between sessions (one key
// per field, named after its record and field).

#include "quotes/CBatchProcessesRecs.h"

namespace vexil {

class BatchProcessesSettings
{
public:
    CBatchProcessesAdminRec admin;
    CBatchProcessesEditSpecsRec editSpecs;
    CBatchProcessesAdjustRec adjust;
    CBatchProcessesDeleteRec deleteRange;
    CBatchProcessesExportRec exportSpec;

    // The current process context's set, with the defaults until loaded.
    static BatchProcessesSettings& Get();

    // Reads every stored key; an absent key leaves its field as it is. A process
    // type without a panel (a stored 2, say) falls back to export. The explicit
    // ticker list has no stored form, so it comes back empty.
    void LoadPrefs();
    // Writes every key (the destination folder only when there is one).
    void SavePrefs() const;
};

// True when an adjust would divide by an amount that rounds to zero.
bool AdjustDividesByZero(const CBatchProcessesAdjustRec& adjust);
// The writer's price operation for the operation pop-up's item: 1 multiply,
// 3 divide, 2 add, 4 subtract; 0 (none) for the separator and unknown items.
int16_t GetAdjustOperation(int32_t adjustType);

} // namespace vexil
