#pragma once
// The display and download preferences an upgrade run takes from the old
// preferences file. The task only records them; the main thread applies them, so
// the preferences store and the display settings never change on two threads.

#include <string>

namespace vexil {

struct UpgradePreferenceChanges
{
    bool internationalDateOrder = false;
    char decimalMarker = '.';
    char thousandsMarker = ',';
    std::string currencySymbol;   // Mac Roman, at most 5 bytes
    bool currencyPrefixed = true;
    bool divideStockVolumes = true;
};

// Writes the date and price preferences and the download account's volume flag,
// and sets "WasUpgradedFromClassic". Main thread only.
void ApplyUpgradePreferenceChanges(const UpgradePreferenceChanges& changes);

} // namespace vexil
