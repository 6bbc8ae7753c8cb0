#pragma once
// The controls of each preferences panel: filling them from the settings' owners, and
// applying one changed control back to its owner (save and announce). Main thread only.

#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <array>
#include <memory>

class CTemplatesBrowserPopupMenu;
class CViewsBrowserPopupMenu;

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

// The preference key prefixes of the default chart templates: security types 1 to 7,
// then system-test results. Each is a fingerprinted reference below "Templates".
inline constexpr const char* kDefaultTemplateKeys[] = {
    "DefaultTemplateStockRef",   "DefaultTemplateFundRef", "DefaultTemplateIndexRef",
    "DefaultTemplateFuturesRef", "DefaultTemplateOptionRef", "DefaultTemplateMiscRef",
    "DefaultTemplateMarketDataRef", "DefaultTemplateTestResultsRef",
};
// The key prefix of the default portfolio view, a fingerprinted reference below "Views".
inline constexpr const char* kDefaultPortfolioViewKey = "DefaultPortfolioViewRef";

// The database pop-ups of the Templates panel (1420 to 1427, one per key above) and of
// the Portfolios panel (1620). They live only while their panel is shown, since they
// hold its controls and listen on the window.
class PrefsDatabasePopups
{
public:
    PrefsDatabasePopups();
    ~PrefsDatabasePopups();
    PrefsDatabasePopups(const PrefsDatabasePopups&) = delete;
    PrefsDatabasePopups& operator=(const PrefsDatabasePopups&) = delete;

    // Releases the pop-ups, then attaches those of panel in window, each showing the
    // stored default (a default whose file is not found shows "Factory Default").
    void Load(OSType panel, WindowRef window);
    // Stores pop-up id's choice (none: the factory default) as its default and tells the
    // owner by its hook; false when id is not a pop-up of panel.
    bool Apply(OSType panel, int32_t id);
    // Lets go of the pop-ups; call before their controls go.
    void Release();

private:
    std::array<std::unique_ptr<CTemplatesBrowserPopupMenu>, 8> mTemplates;
    std::unique_ptr<CViewsBrowserPopupMenu> mViews;
};

} // namespace vexil
