#pragma once
// The inspector's pane of a chart text item: its text, enclosure and pointer, colours,
// arrow symbol, sizes and anchoring. Every typed key of the text is one change; the
// two size sliders show each size live without an undo step and, when released, send
// the sizes before and after the drag as one step. Enter (not Return, which types a
// new line) takes the focus from the text.

#include "charts/CChartTextItem.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BFocusRingView.h"
#include "ui/BHITextView.h"
#include "ui/BPopupMenu.h"
#include "ui/BSlider.h"

#include <array>
#include <memory>

namespace vexil {
class MenuModel;
}

class CChartInspectorTextItemController : public CChartInspectorBaseWidgetsController
{
public:
    // data: the selected CChartTextItem, or null for the item's defaults.
    CChartInspectorTextItemController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorTextItemController() override;

    BCFString GetNibWindowName() override { return BCFString("Text Item"); }
    // "Text Item" (table "Charts").
    BCFString GetObjectTypeString() override;
    void DefineWidgets() override;
    // The text view (tab width 20, at most 1024 characters), live sliders, the symbols.
    void SetWidgets() override;
    void UpdateWidgets() override;
    void SetData(void* data) override;
    // 2010 opens the enclosure and pointer menu; other controls are not handled.
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlLiveUpdate(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;
    // Enter only.
    bool IsCommitKey(char c, uint32_t keyCode) override;

    const CChartTextItem& GetItem() const { return *item; }
    // Gives the text view the keyboard focus with its text selected, so that what the
    // user types next becomes the item's text.
    void FocusText();
    // The ten items of the enclosure and pointer menu for the item, checked and
    // enabled as it stands (no pointer without an enclosure).
    static std::shared_ptr<vexil::MenuModel> BuildEnclosureMenu(const CChartTextItem& item);
    // Applies the chosen item (1-based; 0 none) of that menu; true when it changed the item.
    static bool ApplyEnclosureChoice(CChartTextItem& item, int32_t chosen);
    // The side an arrow is drawn on: 3 left, 1 up, 4 right, 2 down; 0 for other characters.
    static int32_t SideOfArrow(UniChar symbol);

private:
    void PullState();
    void Send(bool live);

    BCheckbox textShown;          // 2000
    BHITextView textView;         // 2001
    BControl textFrame;           // 2070, bound only
    std::shared_ptr<BFocusRingView> focusRing;   // inside 2080
    BSlider textSize;             // 2040
    BControl enclosureButton;     // 2010
    std::array<BCheckbox, 3> colorChecks;        // 2100, 2200, 2300
    std::array<BColorButton, 3> colorButtons;    // 2110, 2210, 2310
    BCheckbox symbolShown;        // 2500
    BPopupMenu symbolPopup;       // 2405
    BColorButton symbolColor;     // 2410
    BSlider symbolSize;           // 2430
    BCheckbox anchored;           // 2700
    std::unique_ptr<CChartTextItem> item;
};
