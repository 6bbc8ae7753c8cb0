/*
 * Asks for a name and a folder, checks the pair against the disk and hands the answer back through
 * the caller's slot. All state sits in one move-only record: SetData moves it in, SetWidgets shows
 * it, and GetResultData writes the choices back, frees the owned parts and copies the rest out. A
 * document picked from the replace menu goes through ProcessCommand, which sets both folder and
 * name. DoOK then decides whether the sheet may end. The template form adds two flags around the
 * same steps.
 */
#include "app/ui/CSaveAsDialog.h"

#include "app/ui/CItemNameDialog.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/SaveAsForms.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/CharacterFilters.h"
#include "foundation/TypedTextRules.h"
#include "foundation/CommonStrings.h"
#include "foundation/FileNameLimits.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "foundation/XXPlaceholder.h"

#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

// The status of a sheet given no location pop-up (a parameter error).
constexpr OSStatus kMissingPopupErr = -50;

namespace {

// The chosen folder's entry of that name: a folder, another item, or nothing.
enum class NameUse { kFree, kFolder, kItem };

// Looks at the entry itself and does not follow links, so a link to a folder counts as an item,
// and so does a link whose target is gone. An entry that cannot be looked up counts as free.
NameUse FindNameUse(const fs::path& folder, const BCFString& name)
{
    std::error_code error;
    const fs::path entry = folder / fs::path(name.ToUTF8());
    const fs::file_status status = fs::symlink_status(entry, error);
    if (error || !fs::exists(status))
        return NameUse::kFree;
    return fs::is_directory(status) ? NameUse::kFolder : NameUse::kItem;
}

} // namespace

CSaveAsDialogDataRec::CSaveAsDialogDataRec(CSaveAsDialogDataRec&& other) noexcept
{
    *this = std::move(other);
}

CSaveAsDialogDataRec& CSaveAsDialogDataRec::operator=(CSaveAsDialogDataRec&& other) noexcept
{
    // A self-move would otherwise release the very parts it is about to take.
    if (this == &other)
        return *this;
    // Frees what this record still holds first; overwriting replaceMenu without this would lose
    // the old menu's retain.
    ReleaseOwnedParts();
    name = std::move(other.name);
    // Release gives the handle up and Adopt takes it, so the alias has one owner and is not
    // duplicated.
    folder.Adopt(other.folder.Release());
    icon = std::move(other.icon);
    maximumNameLength = other.maximumNameLength;
    locationPopup = std::move(other.locationPopup);
    // A plain pointer would be copied by a default move, and released twice.
    replaceMenu = std::exchange(other.replaceMenu, nullptr);
    kindText = std::move(other.kindText);
    replaceCommand = other.replaceCommand;
    fileType = other.fileType;
    templateFlags = other.templateFlags;
    return *this;
}

void CSaveAsDialogDataRec::ReleaseOwnedParts()
{
    locationPopup.reset();
    kindText.reset();
    if (replaceMenu != nullptr)
        BMenu(replaceMenu).Release();
    // Clearing the pointer makes a second call harmless: GetResultData calls this, and the
    // record's destructor calls it again.
    replaceMenu = nullptr;
}

// Does not open the sheet, because a virtual call made during this constructor would reach this
// class's overrides and not those of the template form.
CSaveAsDialog::CSaveAsDialog(std::unique_ptr<CSaveAsDialogDataRec>* result) : mResult(result)
{
    vexil::RegisterSaveAsForms();
}

CSaveAsDialog::CSaveAsDialog(WindowRef parent, CSaveAsDialogDataRec data,
                             std::unique_ptr<CSaveAsDialogDataRec>* result)
    : CSaveAsDialog(result)
{
    SetParentWindow(parent);
    SetData(std::move(data));
    Open();
}

CSaveAsDialog::~CSaveAsDialog() = default;

// Takes the record by value: if the check throws, the parameter's destructor frees the parts
// handed over and mData stays as it was.
void CSaveAsDialog::SetData(CSaveAsDialogDataRec data)
{
    // The sheet cannot offer a place to save without the database's pop-up.
    if (data.locationPopup == nullptr)
        BException::Throw(kMissingPopupErr);
    mData = std::move(data);
}

void CSaveAsDialog::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Equal heights in both limits fix the height at 155; only the width can vary, from 300 to
    // 600.
    minimum = Point{155, 300};   // height, width
    maximum = Point{155, 600};
}

void CSaveAsDialog::DefineWidgets()
{
    WindowRef window = GetWindowRef();
    mKindText.AttachByID(kSaveAsKindText, window);
    mNameField.AttachByID(kSaveAsNameField, window);
    mReplaceButton.AttachByID(kSaveAsReplaceButton, window);
    mIcon.AttachByID(kSaveAsIcon, window);
    mOKButton.AttachByID(kSaveAsOKButton, window);
    // The buttons act on their click as commands.
    ConnectQueuedClick(qobject_cast<QPushButton*>(mOKButton.GetControlRef()), [this] {
        // An inactive OK sends no command, even if a click reaches this handler.
        if (mOKButton.IsActive())
            BCarbonEvent::SendCommandToTarget(kHICommandOK, GetEventTarget());
    });
    ConnectQueuedClick(window->findChild<QPushButton*>("cancelButton"),
                       [this] { BCarbonEvent::SendCommandToTarget(kHICommandCancel, GetEventTarget()); });
    ConnectQueuedClick(qobject_cast<QPushButton*>(mReplaceButton.GetControlRef()), [this] { PopUpReplaceMenu(); });
}

void CSaveAsDialog::SetWidgets()
{
    if (mData.kindText != nullptr)
        mKindText.SetText(*mData.kindText);
    mIcon.SetIconRef(mData.icon);
    // A character no name may hold is refused as it is typed, and the line under the
    // field says which: a beep alone leaves the user guessing.
    mNameField.SetUp(vexil::FilterItemNameChar, mData.maximumNameLength, false, false);
    mNameField.SetRefusalLine(GetWindowRef()->findChild<QLabel*>(QStringLiteral("refusalLine")));
    mNameField.SetText(mData.name, true);
    if (mData.locationPopup != nullptr)
    {
        BControl popup;
        popup.AttachByID(kSaveAsLocationPopup, GetWindowRef());
        mData.locationPopup->AttachToControl(popup.GetControlRef(), mData.folder.Get(), true, kSaveAsLocationCommand);
    }
    if (mData.replaceMenu != nullptr && mData.kindText != nullptr)
    {
        // The xx stands for the kind: with the kind text "Template", the key text becomes "Replace
        // a Saved Template:".
        BCFStringMut header(LocalizedString("File Browser", "Replace a Saved xx:"));
        SetXXPlaceholder(header, *mData.kindText);
        BMenu menu(mData.replaceMenu);
        // The header goes in at the top, which makes it item 1 for DisableItem. Its command is 0,
        // which PopUpReplaceMenu ignores. This changes the caller's menu itself, so a second run
        // on the same menu would add a second header.
        menu.InsertItem(header, 0, 0, kMenuItemAttrIgnoreMeta);
        menu.DisableItem(1);
    }
    // Runs after SetText, so that OK reflects the proposed name; a blank one leaves it inactive.
    UpdateOKButton();
    mNameField.SetFocus(ControlPartCode(1));
}

OSStatus CSaveAsDialog::DoWindowShown()
{
    mNameField.SelectAll();
    return BDialog::DoWindowShown();
}

void CSaveAsDialog::UpdateOKButton()
{
    mReplaceButton.SetVisible(mData.replaceMenu != nullptr, true);
    // Tests only for blank text; the other rules for a name wait until DoOK.
    mOKButton.SetActive(!IsBlankText(mNameField.GetText()));
}

OSStatus CSaveAsDialog::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    // The test for 0 keeps a record whose replaceCommand is 0 from claiming commands that have no
    // id.
    if (command.commandID != mData.replaceCommand || command.commandID == 0)
        return BDialog::ProcessCommand(event, command);
    // If the item yields no file, folder and name stay as they are, yet the command still counts
    // as handled.
    fs::path document;
    if (GetMenuItemFileRef(command, document) && mData.locationPopup != nullptr)
    {
        // For a document Trends/Daily the pop-up moves to Trends. The name comes from the item's
        // menu text, not from the path.
        mData.locationPopup->ChooseFolder(document.parent_path());
        if (const vexil::MenuItem* item = command.menu->GetItem(command.menuItemIndex))
            mNameField.SetText(item->text, true);
    }
    UpdateOKButton();
    return 0;
}

void CSaveAsDialog::PopUpReplaceMenu()
{
    if (mData.replaceMenu == nullptr)
        return;
    // The menu's corner lies at the button's left edge, 6 pixels below its top, in screen
    // coordinates. PopUpSelect takes the vertical value first.
    const QPoint corner = mReplaceButton.GetControlRef()->mapToGlobal(QPoint(0, 6));
    const uint16_t chosen = BMenu(mData.replaceMenu).PopUpSelect(int16_t(corner.y()), int16_t(corner.x()), 0);
    // PopUpSelect counts from 1 and answers 0 for no choice, while GetItem counts from 0: a choice
    // of 3 reads GetItem(2).
    const vexil::MenuItem* item = chosen > 0 ? mData.replaceMenu->GetItem(chosen - 1) : nullptr;
    if (item == nullptr || item->command == 0)
        return;
    // Wraps the choice as a menu command, so that ProcessCommand is the one place that applies it.
    // The index again counts from 0.
    HICommand command;
    command.commandID = item->command;
    command.menu = mData.replaceMenu;
    command.menuItemIndex = chosen - 1;
    ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
}

OSStatus CSaveAsDialog::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    if (control != mNameField.GetControlRef())
        return eventNotHandledErr;
    UpdateOKButton();
    return 0;
}

OSStatus CSaveAsDialog::DoCancel(BCarbonEvent event)
{
    // The parent disposes of this sheet while it ends: keep nothing of it for after.
    const std::function<void()> cancelled = std::move(mCancelled);
    const OSStatus status = BDialog::DoCancel(event);
    if (cancelled)
        cancelled();
    return status;
}

// Each refusal returns 0 without calling the base, which keeps the sheet open for another try. The
// name rules come before the disk lookup, so FindNameUse sees only names that passed them.
OSStatus CSaveAsDialog::DoOK(BCarbonEvent event)
{
    const BCFString name = mNameField.GetText();
    // A typed name never leaves the chosen folder.
    if (!vexil::IsAcceptableItemName(name)) {
        vexil::Beep();
        return 0;
    }
    // The field counts characters; the file system counts the bytes they take.
    if (!vexil::FitsNameLimit(name)) {
        vexil::AlertNameTooLong(GetWindowRef());
        return 0;
    }
    const Handle alias = mData.locationPopup != nullptr ? mData.locationPopup->GetChosenAlias() : nullptr;
    // With no alias the path is empty, which skips the lookup below.
    const fs::path folder = alias != nullptr ? ResolveAliasToFSRef(alias) : fs::path();
    // A folder that cannot be found is the saver's to report.
    if (folder.empty())
        return BDialog::DoOK(event);
    switch (FindNameUse(folder, name))
    {
    case NameUse::kFolder:
        BAlert::AlertNameUsedByFolder(name, GetWindowRef());
        return 0;
    case NameUse::kItem:
        // Any answer but OK returns to the sheet, where another name can be chosen.
        if (BAlert::AskReplaceExisting(name, GetWindowRef()) != kHICommandOK)
            return 0;
        return BDialog::DoOK(event);
    case NameUse::kFree:
    default:
        return BDialog::DoOK(event);
    }
}

int32_t CSaveAsDialog::GetResultData()
{
    mData.name = mNameField.GetText();
    // The folder has to be read before ReleaseOwnedParts deletes the pop-up. Duplicating the alias
    // gives the record a handle of its own.
    if (mData.locationPopup != nullptr)
        mData.folder.Adopt(StHandleHolder::Duplicate(mData.locationPopup->GetChosenAlias()));
    mData.ReleaseOwnedParts();
    // The record cannot be copied as a whole, since its declared moves remove the copy operations.
    // Copying field by field leaves the pop-up, replace menu and kind text null in the answer.
    auto answer = std::make_unique<CSaveAsDialogDataRec>();
    answer->name = mData.name;
    answer->folder = mData.folder;
    answer->icon = mData.icon;
    answer->maximumNameLength = mData.maximumNameLength;
    answer->replaceCommand = mData.replaceCommand;
    answer->fileType = mData.fileType;
    answer->templateFlags = mData.templateFlags;
    if (mResult != nullptr)
        *mResult = std::move(answer);
    return 1;
}

CSaveAsTemplateDialog::CSaveAsTemplateDialog(WindowRef parent, CSaveAsDialogDataRec data,
                                             std::unique_ptr<CSaveAsDialogDataRec>* result)
    : CSaveAsDialog(result)
{
    // Follows the order of the base's opening constructor: SetData can throw, and then nothing has
    // been opened yet.
    SetParentWindow(parent);
    SetData(std::move(data));
    Open();
}

void CSaveAsTemplateDialog::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{200, 360};
    maximum = Point{200, 600};
}

void CSaveAsTemplateDialog::DefineWidgets()
{
    mBox1.AttachByID(kSaveAsTemplateBox1, GetWindowRef());
    mBox2.AttachByID(kSaveAsTemplateBox2, GetWindowRef());
    CSaveAsDialog::DefineWidgets();
}

void CSaveAsTemplateDialog::SetWidgets()
{
    // Flag 0 belongs to mBox1 and flag 1 to mBox2, here and in GetResultData.
    mBox1.SetChecked(GetData().templateFlags[0] != 0);
    mBox2.SetChecked(GetData().templateFlags[1] != 0);
    CSaveAsDialog::SetWidgets();
}

int32_t CSaveAsTemplateDialog::GetResultData()
{
    // The flags must be stored before the base call, which copies them into the answer.
    GetData().templateFlags = {uint8_t(mBox1.IsChecked() ? 1 : 0), uint8_t(mBox2.IsChecked() ? 1 : 0)};
    return CSaveAsDialog::GetResultData();
}
