#pragma once
// The running ids of line studies, text items and value axes, one counter of each per
// process context. Each starts at 1, hands out its value and then grows; raising a
// counter never lowers it, so ids never repeat within a run.

#include <cstdint>

namespace vexil {

int32_t TakeLineStudyId();
int32_t TakeTextItemId();
int32_t TakeYAxisId();

// The id the next item of that kind would take.
int32_t PeekLineStudyId();
int32_t PeekTextItemId();
int32_t PeekYAxisId();

// Raise the counter to next when it is lower.
void RaiseLineStudyId(int32_t next);
void RaiseTextItemId(int32_t next);

} // namespace vexil
