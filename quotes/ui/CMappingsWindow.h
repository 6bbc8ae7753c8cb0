#pragma once
// The mappings window: the mapping files on the left, the mappings of the one
// selected file on the right (symbol, ticker, security type). A single tool
// window of kind 'MAPS'. Main thread only.

#include "app/ui/TFileDBEditorWindow.h"
#include "quotes/MappingEditorKind.h"

constexpr OSType kMappingsWindowKind = FourCharCode("MAPS");
constexpr int32_t kMappingFilesList = 12000;
constexpr int32_t kMappingsList = 15100;

class CMappingsWindow : public TFileDBEditorWindow<vexil::MappingEditorKind>
{
public:
    // Registers the interface file "Mappings" with its menu "Types".
    static void Register();
    // The open window brought to the front, else a new one.
    static CMappingsWindow* ShowMappingsWindow();

    CMappingsWindow();

    OSType GetKind() override { return kMappingsWindowKind; }
    BCFString GetNibName() override { return BCFString("Mappings"); }
    BCFString GetNibWindowName() override { return BCFString("Mappings"); }
    // 606 x 273 to 700 x 16000.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    // A click in a type cell pops up the menu "Types" (see ChooseType).
    OSStatus DoBrowserTrackItem(ControlRef browser, uint32_t item, uint32_t property, const Rect& cell,
                                Point startPoint, uint32_t modifiers, void* result) override;
    // The type pop-up's choice for the row: acts only with exactly that one row
    // selected, and only when the type changes. True when an edit was added.
    bool ChooseType(DataBrowserItemID item, int16_t secType);
    // The type pop-up's items come back as commands; they are enabled while the row
    // they were popped up for is the one selected, or a choice would be refused.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;

protected:
    void SetWidgets() override;
    void AddItemColumns() override;
    const char* ItemContextMenuName() const override { return "Mappings CM"; }
    bool ItemCellHasPopUp(DataBrowserPropertyID column) const override { return column == kFileDBColumnC; }
    void StartItemEdit(DataBrowserItemID item, DataBrowserPropertyID column) override;
    void CommitItemEdit(DataBrowserItemID item, DataBrowserPropertyID column, const BCFString& text) override;
    void ItemCellText(DataBrowserItemID item, DataBrowserPropertyID column, BCFStringMut& text) override;
    bool ItemLess(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID column) override;
    void SaveItemSelection(const BCFString& key) override;
    void LoadItemSelection(const BCFString& key) override;
    const char* NewItemMenuText() const override { return "New Mapping Item"; }
    const char* NewFileMenuText() const override { return "New Mapping File"; }
    OSType FileNameFlavor() const override { return FourCharCode("MFNm"); }

private:
    DataBrowserItemID mPendingTypeItem = 0;
};
