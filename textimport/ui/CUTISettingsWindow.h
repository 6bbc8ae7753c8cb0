#pragma once
// The import settings window: the saved settings' names on the left and a form with
// every field of the one selected entry on the right. The window never writes the
// database itself: every change is an undo action of its stack, and it follows the
// database through its broadcasts. A single tool window of kind 'UTIS'. Main thread only.

#include "app/ui/CFileDBEditorWindow.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/UTISettingsEditorKind.h"
#include "textimport/ui/CUTIFieldsButton.h"
#include "ui/BCheckbox.h"
#include "ui/BIconControl.h"
#include "ui/BPopupMenu.h"

#include <array>
#include <optional>

constexpr int32_t kUTISettingsFileList = 12000;
// The flavour of dragged settings names.
constexpr OSType kUTISettingsNamesFlavor = FourCharCode("USet");

class CUTISettingsWindow : public CFileDBEditorWindow,
                           public vexil::FileDBEditorHost<vexil::UTISettingsNoItem>
{
public:
    // Registers the interface file "UTI Settings".
    static void Register();
    // The open window brought to the front, else a new one.
    static CUTISettingsWindow* ShowUTISettingsWindow();

    CUTISettingsWindow();
    ~CUTISettingsWindow() override;

    OSType GetKind() override { return vexil::kShowUTISettingsWindow; }
    BCFString GetNibName() override { return BCFString("UTI Settings"); }
    BCFString GetNibWindowName() override { return BCFString("UTI Settings"); }
    // 700 x 462 to 850 x 16000.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // Holiday and mapping changes rebuild their pop-ups (repairing the shown entry when
    // its file went); a changed entry refreshes the form.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    // 'MkDf' sets the default; 'SkLi' and 'AdjF' open their sheets on the form's copy.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    bool IsCommandEnabled(OSType command) override;
    // The holidays and mappings windows' commands are always enabled ('MkDf' is left
    // to the base, which does not claim it).
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // A form control changed: one "Edit UTI Settings" step with the whole settings.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    void DoChildSheetResult(int32_t result, OSType kind) override;
    // The names' column follows the list's width.
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    // A name edited in place: at most 31 characters, and the default entry's field
    // starts after its picture.
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;

    // Dragged names: the selected names (line feeds between them) as 'USet' and
    // as plain text, with a stand-in file the desktop's Trash can take.
    OSStatus DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference, uint32_t item,
                                  bool* result) override;
    // Names dropped on the Trash are removed, one undoable step.
    OSStatus DoBrowserPostProcessDrag(ControlRef browser, DragRef drag, uint32_t dragResult) override;

    // Shows the one selected entry, or hides the form when not exactly one is selected.
    void UpdateSettingsForm();
    const BCFStringMut& GetSelectedName() const { return mSelectedName; }
    const CUTISettingsRec& GetFormSettings() const { return mFormSettings; }
    CUTIFieldsButton& GetFieldButton(int32_t index) { return mButtons[size_t(index)]; }

    // ---- The window interface of the actions
    void EndEditing(bool discard) override { EndEditingLists(discard); }
    void HoldRebuilds(bool hold) override { HoldListRebuilds(hold); }
    void FocusFileList() override { FocusList(true); }
    void FocusItemList() override { FocusList(true); }
    BVector<BCFStringMut> GetSelectedFileNames() override { return SelectedFileNames(); }
    bool FileListHas(const BCFString& name) override;
    void SelectFiles(const BVector<BCFStringMut>& names, bool reveal) override;
    void StartEditingFile(const BCFString& name) override;
    void ShowFile(const BCFString& name) override;
    BVector<vexil::UTISettingsNoItem> GetSelectedItems() override { return BVector<vexil::UTISettingsNoItem>(1); }
    void SelectItems(const BVector<vexil::UTISettingsNoItem>&, bool) override {}
    void StartEditingItem(const vexil::UTISettingsNoItem&) override {}
    BCFString CopySelectedItems() override { return BCFString(); }
    void ShowError(const BException& error, int32_t context, int32_t sheetCode) override
    {
        ReportSettingsError(error, context, sheetCode);
    }
    // The error sheet of a failed action: the message of id (edit, add, remove or make
    // default) over the error's one-line text; any other id shows the error's own texts.
    void ReportSettingsError(const BException& error, int32_t messageId, int32_t alertCode);
    void AskReplaceItem(const vexil::UTISettingsNoItem&, const vexil::UTISettingsNoItem&, const BCFString&,
                        const BCFString&) override
    {
    }
    void AskReplaceFile(const BCFString& from, const BCFString& to, const BCFString& title,
                        const BCFString& message) override;

    BBrowser& GetItemList() override { return mNoItems; }
    // The form follows the file list's selection.
    void RebuildItemList() override { UpdateSettingsForm(); }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

    // ---- A window of files only: the item side is empty
    void AddItemColumns() override {}
    void GetFileNamesOf(BVector<BCFStringMut>& names) override { vexil::UTISettingsEditorKind::GetFileNames(names); }
    int32_t SelectedItemCount() override { return 0; }
    void AddFileAction(OSType command) override;
    void AddRenameFile(const BCFString& from, const BCFString& to, bool replace) override;
    void AddItemAction(OSType) override {}
    void CopyItems() override {}
    void AddTypingAction(bool fileList) override;
    void AnswerReplaceItem(bool) override {}
    void StartItemEdit(DataBrowserItemID, DataBrowserPropertyID) override {}
    void CommitItemEdit(DataBrowserItemID, DataBrowserPropertyID, const BCFString&) override {}
    void ItemCellText(DataBrowserItemID, DataBrowserPropertyID, BCFStringMut&) override {}
    bool ItemLess(DataBrowserItemID, DataBrowserItemID, DataBrowserPropertyID) override { return false; }
    void SaveItemSelection(const BCFString&) override {}
    void LoadItemSelection(const BCFString&) override {}
    const char* NewItemMenuText() const override { return "New Settings File"; }
    const char* NewFileMenuText() const override { return "New Settings File"; }
    const char* FileContextMenuName() const override { return "UTI Settings DB CM"; }
    // The default settings carry the default picture.
    IconRef FileCellIcon(const BCFString& name) override;

private:
    // The pop-up's files again; true when the shown entry's file went and its filter
    // was cleared by an edit step.
    bool RebuildFileMenu(bool holidays);
    // The pop-up's current item; nullptr for none or a separator.
    const vexil::MenuItem* CurrentFileItem(bool holidays);
    // The text of the pop-up's current item.
    BCFString CurrentFileText(bool holidays);
    // The command of the pop-up's current item (the one that opens the files' window); 0 for a file.
    OSType CurrentFileCommand(bool holidays);
    void PostEdit();

    BCheckbox mAutoDetect;
    std::array<CUTIFieldsButton, 13> mButtons;   // the delimiter, then columns 0..11
    std::array<BControl, 13> mButtonLabels;
    std::array<BPopupMenu, 3> mActions;          // errors, new symbols, existing dates
    std::array<BCheckbox, 6> mBoxes;             // 2120..2123, 2210, 2211
    BControl mSkipLinesButton;
    BControl mAdjustButton;
    BPopupMenu mHolidayFiles;
    BPopupMenu mMappingFiles;
    BPopupMenu mDateFormat;
    BPopupMenu mNumberFormat;
    std::array<BControl, 4> mGroups;
    BControl mNoSelectionText;

    BCFStringMut mSelectedName;
    CUTISettingsRec mFormSettings;
    std::optional<BSkipLineRules> mSkipResult;
    std::optional<CUTIAdjustments> mAdjustResult;
    TBrowser<BCFStringMut> mNoItems;
    IconRef mDefaultIcon;
    BIconControl mDefaultIconControl;
};
