#pragma once
// The sheet that asks for the name and the database folder a document is saved
// under: a name field, the database's folder pop-up and an optional menu of the
// database's documents to replace. Before it ends with OK it checks the name against
// the chosen folder: a folder of that name refuses it, a document of that name must
// be confirmed. The template form adds two check boxes. Main thread only.

#include "app/ui/CFileBrowserPopupMenu.h"
#include "foundation/BCFString.h"
#include "foundation/Handles.h"
#include "ui/BCheckbox.h"
#include "ui/BControl.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BIconControl.h"
#include "ui/BIconRegistry.h"
#include "ui/BStaticText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// Control ids of the "Save As" layouts.
constexpr int32_t kSaveAsIcon = 1000;
constexpr int32_t kSaveAsKindText = 1001;
constexpr int32_t kSaveAsNameField = 1100;
constexpr int32_t kSaveAsLocationPopup = 1101;
constexpr int32_t kSaveAsOKButton = 1400;
constexpr int32_t kSaveAsCancelButton = 1401;
constexpr int32_t kSaveAsReplaceButton = 2000;
constexpr int32_t kSaveAsTemplateBox1 = 3500;
constexpr int32_t kSaveAsTemplateBox2 = 3510;
// The command of the replace menu's items, and of the location pop-up's.
constexpr OSType kSaveAsReplaceCommand = FourCharCode("SvAR");
constexpr OSType kSaveAsLocationCommand = FourCharCode("BrPI");

// What a caller hands to the sheet and what the sheet answers with.
struct CSaveAsDialogDataRec
{
    BCFString name;                    // proposed name in, chosen name out
    StHandleHolder folder;             // alias: the folder to start on, then the chosen one
    IconRef icon;                      // the document type's icon
    int32_t maximumNameLength = 240;   // limit of the name field, UTF-16 units
    // Owned by the sheet once handed over; the answer has none of them.
    std::unique_ptr<CFileBrowserPopupMenu> locationPopup;   // required
    MenuRef replaceMenu = nullptr;                          // retained; released by the sheet
    std::unique_ptr<BCFString> kindText;                    // e.g. "Template"
    OSType replaceCommand = kSaveAsReplaceCommand;
    OSType fileType = 0;                                    // carried through unchanged
    std::array<uint8_t, 2> templateFlags{0, 0};             // the template sheet's boxes

    CSaveAsDialogDataRec() = default;
    // A move hands the owned parts over: the record moved from holds none of them.
    CSaveAsDialogDataRec(CSaveAsDialogDataRec&& other) noexcept;
    CSaveAsDialogDataRec& operator=(CSaveAsDialogDataRec&& other) noexcept;
    ~CSaveAsDialogDataRec() { ReleaseOwnedParts(); }

    // Deletes the location pop-up (its handlers go with it) and the kind text, and
    // releases the replace menu.
    void ReleaseOwnedParts();
};

class CSaveAsDialog : public BDialog
{
public:
    // Opens the sheet on parent with data. An OK stores the answer in *result (which
    // must outlive the sheet; nullptr: nowhere).
    CSaveAsDialog(WindowRef parent, CSaveAsDialogDataRec data, std::unique_ptr<CSaveAsDialogDataRec>* result);
    ~CSaveAsDialog() override;

    OSType GetKind() override { return FourCharCode("SvAs"); }
    BCFString GetNibName() override { return BCFString("Save As"); }
    BCFString GetNibWindowName() override { return BCFString("Save As"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    // The replace command takes the chosen document's folder and name; others as a dialog.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    // An edit of the name updates OK.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // The whole name selected, so typing replaces it.
    OSStatus DoWindowShown() override;
    // Refuses a name a folder of the chosen folder has; asks before replacing a document.
    OSStatus DoOK(BCarbonEvent event) override;
    // Stores the answer in the result slot; answers 1.
    int32_t GetResultData() override;
    // Cancel ends the sheet, then runs the action set by SetCancelled (the parent's
    // own cancel handling).
    OSStatus DoCancel(BCarbonEvent event) override;
    void SetCancelled(std::function<void()> cancelled) { mCancelled = std::move(cancelled); }

    // The replace button shows exactly while there is a replace menu; OK is active
    // exactly while the name is not empty.
    void UpdateOKButton();

protected:
    // For the template form: builds the members only; the subclass opens the sheet.
    CSaveAsDialog(std::unique_ptr<CSaveAsDialogDataRec>* result);
    void SetData(CSaveAsDialogDataRec data);
    CSaveAsDialogDataRec& GetData() { return mData; }

private:
    // Pops the replace menu up under the replace button and takes the chosen document.
    void PopUpReplaceMenu();

    BStaticText mKindText;
    BEditText mNameField;
    BControl mReplaceButton;
    BIconControl mIcon;
    BControl mOKButton;
    CSaveAsDialogDataRec mData;
    std::unique_ptr<CSaveAsDialogDataRec>* mResult = nullptr;
    std::function<void()> mCancelled;
};

class CSaveAsTemplateDialog : public CSaveAsDialog
{
public:
    CSaveAsTemplateDialog(WindowRef parent, CSaveAsDialogDataRec data, std::unique_ptr<CSaveAsDialogDataRec>* result);

    OSType GetKind() override { return FourCharCode("SvAT"); }
    BCFString GetNibWindowName() override { return BCFString("Save As Template"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    // The two boxes into the template flags, then the base's answer.
    int32_t GetResultData() override;

private:
    BCheckbox mBox1;
    BCheckbox mBox2;
};
