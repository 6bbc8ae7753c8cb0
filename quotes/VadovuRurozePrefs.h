#pragma once
// The VadovuRuroze window's two preferences, read at start-up and written by the
// preferences window; every window that shows the VadovuRuroze reads the same keys.

#include <cstdint>

struct VadovuRurozePrefs
{
    bool autoHide = true;          // "VadovuRurozeAutoHide"
    int32_t dblClickRule = 1;      // "VadovuRurozeDblClickRule": the pop-up item chosen, from 1
};

// The stored keys; an absent key keeps its default above.
VadovuRurozePrefs ReadVadovuRurozePrefs();
// Writes both keys.
void WriteVadovuRurozePrefs(const VadovuRurozePrefs& prefs);
