#pragma once
// The preferences every subsystem reads at start-up and writes back at quit, in their
// fixed orders; each subsystem's part runs through its named hook.

#include "ui/FloaterPanels.h"

namespace vexil {
// Stores whether floating panels are respected (ShouldRespectFloaters) and gives the
// open file browser and chart inspector the matching snap group.
void SetShouldRespectFloaters(bool respect);

// What start-up managed to read, so that quit writes back only those groups.
struct LoadedPreferenceGroups
{
    bool display = false;      // number, date and help-tag display (the framework's)
    bool subsystems = false;   // everything LoadStartupPreferences reads
};
} // namespace vexil

// Reads "ShouldRespectFloaters", then each subsystem's preferences in start-up order;
// the text-import queue is made and started here.
void LoadStartupPreferences();
// Writes the display preferences, the quote display defaults, the import queue's
// drag-and-drop keys and the chart settings, each only when its group was loaded.
void SaveQuitPreferences(const vexil::LoadedPreferenceGroups& loaded);
