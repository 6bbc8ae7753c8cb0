#pragma once
// The preferences window: a toolbar of seven panels, one shown at a time. There is no
// OK button: every change is applied at once, saved through its owner and announced,
// so open windows follow. The window holds no settings of its own. At most one is
// open. Main thread only.

#include "ui/BWindowController.h"

#include <array>
#include <memory>

class BEditText;
class BToolbarHeaderView;
class BToolbarItemView;
namespace vexil {
class PrefsDatabasePopups;
}

constexpr OSType kPrefsWindowKind = FourCharCode("Pref");
// The panels, in toolbar order; each panel's code is also its toolbar command.
constexpr OSType kPrefsPanelSuites = FourCharCode("Suit");
constexpr OSType kPrefsPanelTemplates = FourCharCode("Chts");
constexpr OSType kPrefsPanelPortfolios = FourCharCode("Port");
constexpr OSType kPrefsPanelDates = FourCharCode("Date");
constexpr OSType kPrefsPanelNumbers = FourCharCode("Numb");
constexpr OSType kPrefsPanelDecimals = FourCharCode("Decm");
constexpr OSType kPrefsPanelGeneral = FourCharCode("Genl");
// Height of the toolbar header above every panel; the narrowest window width.
constexpr int16_t kPrefsToolbarHeight = 56;
constexpr int16_t kPrefsMinimumWidth = 412;

class CPrefsWindow : public BWindowController
{
public:
    // Creates and shows the window on the panel shown when it last closed.
    CPrefsWindow();
    ~CPrefsWindow() override;

    // The open window brought to the front, else a new one.
    static CPrefsWindow* ShowPrefsWindow();

    OSType GetKind() override { return kPrefsWindowKind; }
    BCFString GetNibName() override { return BCFString("Preferences"); }
    BCFString GetNibWindowName() override { return BCFString("Preferences"); }
    BCFString GetAutosaveName() override { return BCFString("PrefsWindow"); }
    // Places the toolbar header across the top and attaches the seven items.
    void DefineWidgets() override;
    // Labels the items and shows the starting panel ("PrefsWindowPanel", else 'Suit').
    void SetWidgets() override;
    // Lets go of the panel's database pop-ups and writes the current panel under
    // "PrefsWindowPanel" before the framework's close-down.
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    // The seven panel codes switch the panel (answer 0); other commands -9874.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // Applies the change of a control of the current panel.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // A toolbar item's hit runs its command.
    OSStatus DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind) override;

    // The panel shown; 0 before the first.
    OSType GetPanel() const { return mPanel; }
    // Replaces the panel's controls by those of panel (nothing when it is shown already);
    // the window keeps its top-left corner and is at least 412 wide.
    void ShowPanel(OSType panel);
    // Shows the panel step places along the toolbar from the current one, going round
    // from the last to the first; the keys go to the panel's first control unless the
    // panel gave them to one of its own.
    void StepPanel(int step);

private:
    void LoadPanel();
    void ApplyChange(int32_t id);

    OSType mPanel = 0;
    // Held apart so that users of this header need not see the view classes.
    std::unique_ptr<BToolbarHeaderView> mHeader;
    std::array<std::unique_ptr<BToolbarItemView>, 7> mItems;
    std::unique_ptr<vexil::PrefsDatabasePopups> mPopups;
    // The currency symbol's field, which refuses what its 8-bit text cannot hold.
    std::unique_ptr<BEditText> mCurrencyField;
};
