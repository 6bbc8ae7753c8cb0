#pragma once
// The function library window: the catalogue's rows of one category in a list,
// with the chosen row's syntax line (by name or short name), description and notes.
// The syntax line goes to the clipboard by Copy or a double-click. Category, names,
// sort, row and scroll are kept when the window closes. One window at most; the
// catalogue is built by the first one. Main thread only.

#include "foundation/TTimer.h"
#include "scans/CFunctionLibraryRec.h"
#include "ui/BCheckbox.h"
#include "ui/BControl.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "ui/TBrowser.h"

#include <array>
#include <cstdint>

class CFormulaDocumentWindow;

constexpr OSType kFunctionLibraryWindowKind = FourCharCode("FNLI");

class CFunctionLibraryWindow : public BWindowController
{
public:
    // Builds the catalogue when it is still empty, opens the window with every row
    // and short names on, and starts the type-select timer.
    CFunctionLibraryWindow();
    ~CFunctionLibraryWindow() override;

    // The open window brought to the front where it is, else a new one. Opened from a
    // formula editor (editor), a new window without a saved place, and any window
    // that would cover the editor's formula box, goes beside the editor's frame.
    static CFunctionLibraryWindow* ShowFunctionLibraryWindow(CFormulaDocumentWindow* editor = nullptr);
    // Registers the window's interface file.
    static void Register();

    OSType GetKind() override { return kFunctionLibraryWindowKind; }
    BCFString GetNibName() override { return BCFString("Function Library"); }
    BCFString GetNibWindowName() override { return BCFString("Function Library"); }
    BCFString GetAutosaveName() override { return BCFString("FunctionLibraryWindow"); }
    // Width fixed; height 375 and up.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2, uint32_t property,
                                  bool* result) override;
    // A dragged row carries its syntax line as text.
    OSStatus DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference, uint32_t item,
                                  bool* result) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    // The first row whose name (short name when sorted by short name) is at or after
    // the typed text in the list's ascending order, else the last one; selected and shown.
    void DoTypeSelect() override;
    void SaveWindowSettings() override;

    // Copy serves exactly one selected row.
    bool CanCopySyntax() const;
    // The first selected row's short name or name followed by its parameters; "" without one.
    BCFString MakeSyntax() const;

    int32_t GetSelectedCategory() const { return mSelectedCategory; }
    bool GetUseShortNames() const { return mUseShortNames; }
    int32_t GetRowCount() const;
    const TBrowser<CFunctionLibraryRec>& GetList() const { return mFunctionList; }

private:
    // Beside the editor's frame (see ShowFunctionLibraryWindow): always, or only
    // where the window's frame covers the editor's formula box.
    void PlaceBesideEditor(CFormulaDocumentWindow& editor, bool always);
    // The list refilled with copies of the chosen category's rows.
    void FillList();
    void ReadSettings();
    void CopySyntax();
    // The chosen row's syntax line, description and notes (empty without a choice).
    void ShowSelectedRow();
    // Gives the description the room down to the first shown note or the frame's bottom.
    void FitDescription();
    void ExpireTypeSelect(TTimer<CFunctionLibraryWindow>& timer);

    BPopupMenu mCategoryPopup;                 // 1000
    TBrowser<CFunctionLibraryRec> mFunctionList; // 1200
    BStaticText mSyntaxLine;                   // 1500
    BStaticText mDescription;                  // 1510
    std::array<BStaticText, 3> mNotes;         // 1550 1551 1552
    BCheckbox mUseShortNamesBox;               // 1900
    BPushButton mCopyButton;                   // 1950, sends 'CpyF'
    BControl mFrame;                           // 2000
    int32_t mSelectedCategory = 1;
    bool mUseShortNames = true;
    TTimer<CFunctionLibraryWindow> mTypeSelectTimer;
};
