#pragma once
// Whether the floating panels (the file browser and the chart inspector) are docked
// side panels that other windows keep clear of when dragged or resized. Process-wide,
// true until the preferences are read; main thread only.

#include <cstdint>

namespace vexil {

bool ShouldRespectFloaters();
// Stores the setting only; the application also regroups the open panels.
void StoreShouldRespectFloaters(bool respect);
// The snap group a floating panel takes now: the side-panel group while floaters
// are respected, else 0 (no part in docking).
int16_t GetFloaterSnapGroup();

} // namespace vexil
