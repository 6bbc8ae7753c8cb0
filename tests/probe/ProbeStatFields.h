#pragma once
// The fields of an item's statistics by name, in their record order, for the
// probe's printouts and its text form of results documents.

#include "indicators/CSystemTestStatsRec.h"

#include <vector>

namespace vexil::probe {

// One field: exactly one of the three members is set.
struct StatField
{
    const char* name;
    int32_t CSystemTestStatsRec::*integer;
    BPrice CSystemTestStatsRec::*price;
    BDate CSystemTestStatsRec::*date;
};

const std::vector<StatField>& StatFields();

} // namespace vexil::probe
