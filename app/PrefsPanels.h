#pragma once
// The controls of each preferences panel: filling them from the settings' owners, and
// applying one changed control back to its owner (save and announce). Main thread only.

#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

namespace vexil {

// Decimal and thousands markers of the number-format pop-up item (0: no thousands marker).
struct NumberMarkers
{
    char decimalMarker = '.';
    char thousandsMarker = ',';
};
NumberMarkers MarkersForNumberFormatItem(int32_t item);
// The item showing the markers (the same table read backwards).
int32_t NumberFormatItemForMarkers(char decimalMarker, char thousandsMarker);

// Fills the controls of panel in window from the current settings.
void LoadPrefsPanel(OSType panel, WindowRef window);
// Applies control id of panel in window to its owner; nothing for an id the panel lacks.
void ApplyPrefsPanelChange(OSType panel, WindowRef window, int32_t id);

} // namespace vexil
