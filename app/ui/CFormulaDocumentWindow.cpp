/*
 * Holds the behaviour shared by windows that edit a formula document: opening behind a password,
 * saving, and following the file on disk. Sheets answer asynchronously: the method that shows one
 * clears the answer member, and DoChildSheetResult picks the result up by the sheet's kind. A
 * locked document stays hidden, with application commands blocked and mGateOpen set, until
 * EndPasswordGate shows or disposes of the window. The document's alias ties it to its file, and
 * application events for renames and database changes update the alias, name and title.
 */
#include "app/ui/CFormulaDocumentWindow.h"

#include "app/ui/BlockApplicationCommands.h"
#include "app/ui/CFileBrowserPopupMenu.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/CPasswordRequiredDialog.h"
#include "app/ui/FileTypeIcons.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindow.h"
#include "ui/QtMenuAdapter.h"
#include "ui/WindowFrame.h"

#include <QRect>
#include <QWidget>

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr OSType kPasswordCommand = FourCharCode("Pswd");
constexpr OSType kSaveCommand = FourCharCode("save");
constexpr OSType kSaveAsCommand = FourCharCode("svas");
constexpr OSType kCheckSyntaxCommand = FourCharCode("Synt");
constexpr OSType kPasswordEditKind = FourCharCode("PWEd");
constexpr OSType kPasswordRequiredKind = FourCharCode("PWRq");
constexpr OSType kSaveAsKind = FourCharCode("SvAs");

// A missing icon must not keep a sheet from opening, so a failed lookup gives a null icon in place
// of the exception.
IconRef DocumentIcon(OSType fileType)
{
    try {
        return GetRegisteredIconRef(vexil::GetDocumentIconName(fileType)).Get();
    } catch (const BException&) {
        return nullptr;
    }
}

} // namespace

CFormulaDocumentWindow::CFormulaDocumentWindow(const char* table) : mEditor(table) {}

CFormulaDocumentWindow::~CFormulaDocumentWindow()
{
    mEditor.StopWatch();
    // A window that goes while its password sheet is up must not leave the commands blocked.
    if (mGateOpen)
        vexil::BlockApplicationCommands(false);
}

void CFormulaDocumentWindow::SelectWindow(BDocument* document)
{
    BWindow(document->GetWindowRef()).Select();
}

// On false the window is gone and the caller must not touch the pointer again. If the platform
// window already exists, disposing of it cleans up the controller too; otherwise the object is
// deleted directly. Exceptions other than BException pass through without this cleanup.
bool CFormulaDocumentWindow::CreateOrDispose(CFormulaDocumentWindow* window)
{
    try {
        window->CreateWindow(nullptr);
    } catch (const BException&) {
        if (window->GetWindowRef() != nullptr)
            DisposeWindow(window->GetWindowRef());
        else
            delete window;
        return false;
    }
    return true;
}

void CFormulaDocumentWindow::AttachFormulaControls()
{
    mEditor.Attach(GetWindowRef());
    mNameText.AttachByID(kFormulaDocumentNameText, GetWindowRef());
}

void CFormulaDocumentWindow::ShowName(const BCFString& name)
{
    mNameText.SetText(name);
}

void CFormulaDocumentWindow::SetContentSize(int16_t width, int16_t height)
{
    // The form's size, under the menu bar's row, as the content's: a place restored for
    // the kind (the last window's frame) may still wait for the window manager, and a
    // size given to a waiting frame would be the frame's, shrinking the form by the
    // title bar.
    QWidget* window = GetWindowRef();
    if (window == nullptr)
        return;
    const Rect bounds = GetWindowBounds(33);
    // The menu row is added to the height: a form of 400 under a content top of 25 asks for 425.
    // Left and top come from the current bounds, so the window keeps its place.
    vexil::PlaceContent(window, QRect(bounds.left, bounds.top, width, vexil::GetContentTop(window) + height));
}

void CFormulaDocumentWindow::SaveWindowSizeAs(const char* key, Rect& defaultSize)
{
    defaultSize = GetWindowBounds(32);
    BUPrefs::SaveRect(BCFString(key), defaultSize);
    BUPrefs::Synchronize();
}

void CFormulaDocumentWindow::RememberSaved(const fs::path& file)
{
    LastSavedAlias() = StHandle(vexil::NewAliasRecordHandle(file), false);
}

BCFString CFormulaDocumentWindow::GetSaveTargetName()
{
    // mSaveAsName is set while SaveAsAnswered saves, so the new name wins over the file the
    // document is still bound to. After that come the bound file's name and, for a document
    // without a file, the title.
    if (mSaveAsName.has_value())
        return *mSaveAsName;
    if (const std::optional<fs::path> bound = ResolveAlias())
        return BCFString::FromUTF8(bound->filename().string());
    return GetTitleText();
}

BCFString CFormulaDocumentWindow::MakeUntitledTitle()
{
    // The title is made once and kept. Asking again gives the same text and does not use up
    // another number of the counter.
    if (!mUntitledTitle.has_value())
        mUntitledTitle = MakeNumberedTitle(GetKindText(), &UntitledCounter());
    return *mUntitledTitle;
}

Handle CFormulaDocumentWindow::GetLastSavedAlias()
{
    return LastSavedAlias().Get();
}

void CFormulaDocumentWindow::WindowCreated()
{
    // DoApplicationFrameworkEvent relies on both registrations: one for renamed files and one for
    // changes of this kind's database.
    AddApplicationFrameworkKind(kEventFileRenamed);
    AddApplicationFrameworkKind(GetDatabaseEvent());
}

// ---- The password lock

void CFormulaDocumentWindow::ShowOrAskPassword()
{
    if (!IsLocked()) {
        GetWindowRef()->show();
        return;
    }
    CPasswordRequiredDataRec data;
    data.expected = GetPassword();
    data.icon = DocumentIcon(GetFileType());
    data.documentName = GetDocumentName();
    // From here on the block must be lifted exactly once. mGateOpen records that duty for
    // EndPasswordGate and, if the window goes first, for the destructor.
    vexil::BlockApplicationCommands(true);
    mGateOpen = true;
    auto* sheet = new CPasswordRequiredDialog(GetWindowRef(), data);
    // Cancelling ends the gate through this callback, while a correct answer arrives in
    // DoChildSheetResult under kPasswordRequiredKind.
    sheet->SetCancelled([this] { EndPasswordGate(false); });
    SetChildSheet(sheet);
}

void CFormulaDocumentWindow::EndPasswordGate(bool opened)
{
    if (!mGateOpen)
        return;
    // Cleared before DisposeWindow, which can destroy this object: the destructor would otherwise
    // unblock the commands a second time. For the same reason nothing may use a member after that
    // call.
    mGateOpen = false;
    vexil::BlockApplicationCommands(false);
    if (opened)
        GetWindowRef()->show();
    else
        DisposeWindow(GetWindowRef());
}

void CFormulaDocumentWindow::EditPassword()
{
    CPasswordEditDataRec data;
    data.lockFlag = GetLockFlag();
    // The sheet learns just whether a password exists, not its text, which is why an empty field
    // can later mean "keep it".
    data.hasStoredPassword = !GetPassword().IsEmpty();
    data.icon = DocumentIcon(GetFileType());
    data.kindText = GetKindText();
    mPasswordAnswer.reset();
    SetChildSheet(new CPasswordEditDialog(GetWindowRef(), data, &mPasswordAnswer));
}

// ---- Commands and sheets

OSStatus CFormulaDocumentWindow::ProcessCommand(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID) {
    case kPasswordCommand:
        EditPassword();
        return 0;
    case kSaveCommand:
        WriteFile(true);
        return 0;
    case kSaveAsCommand:
        DoSaveAs(GetDatabaseFolder(), true);
        return 0;
    default:
        // Check Syntax also ends here: this class sets its menu state below but leaves carrying it
        // out to other handlers.
        return eventNotHandledErr;
    }
}

OSStatus CFormulaDocumentWindow::UpdateCommandStatus(BCarbonEvent, const HICommand& command)
{
    switch (command.commandID) {
    case kPasswordCommand:
    case kSaveCommand:
    case kSaveAsCommand:
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, true);
        return 0;
    case kCheckSyntaxCommand: {
        // Offered while the formula shows (a scan's other criteria, a trading system's
        // panes without a formula have none to check).
        const QWidget* editor = mEditor.GetView().GetControlRef();
        // isVisibleTo asks whether the editor would show if its window did, so a hidden or covered
        // window does not count against it. A pane that has hidden the editor does.
        if (editor == nullptr || !editor->isVisibleTo(editor->window()))
            return eventNotHandledErr;
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, true);
        return 0;
    }
    default:
        return eventNotHandledErr;
    }
}

void CFormulaDocumentWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    switch (childKind) {
    case kPasswordRequiredKind:
        EndPasswordGate(true);
        break;
    case kPasswordEditKind:
        // An empty answer means the sheet ended without data, so neither the lock nor the modified
        // mark changes. The answer is reset after use so that it cannot be applied twice.
        if (mPasswordAnswer.has_value()) {
            // The sheet never shows the stored password: an empty field keeps it,
            // a typed one replaces it, and unlocking discards it.
            SetLock(mPasswordAnswer->lockFlag);
            if (mPasswordAnswer->lockFlag == 0)
                GetPassword().Set(BCFString());
            else if (mPasswordAnswer->password.GetLength() > 0)
                GetPassword().Set(mPasswordAnswer->password);
            mPasswordAnswer.reset();
            SetModified(true);
        }
        break;
    case kSaveAsKind:
        SaveAsAnswered();
        break;
    default:
        break;
    }
}

void CFormulaDocumentWindow::RunSaveAsDialog(const BCFString* name, const fs::path* location)
{
    // The location may be a folder or a file: "/a/b/x", if it is a regular file, becomes "/a/b". A
    // null, missing or unusable location falls back to the database folder. The error_code
    // overloads turn file system failures into that fallback instead of exceptions.
    fs::path folder = location != nullptr ? *location : fs::path();
    std::error_code error;
    if (!folder.empty() && fs::is_regular_file(folder, error))
        folder = folder.parent_path();
    if (folder.empty() || !fs::is_directory(folder, error))
        folder = GetDatabaseFolder();

    CSaveAsDialogDataRec data;
    data.name = name != nullptr ? *name : GetTitleText();
    data.folder.Adopt(vexil::NewAliasRecordHandle(folder));
    data.icon = DocumentIcon(GetFileType());
    data.locationPopup = MakeLocationPopup();
    data.replaceMenu = MakeReplaceMenu();
    data.kindText = std::make_unique<BCFString>(GetKindText());
    data.fileType = GetFileType();
    mSaveAsAnswer.reset();
    auto* sheet = new CSaveAsDialog(GetWindowRef(), std::move(data), &mSaveAsAnswer);
    // The sheet may have been opened by closing the window with unsaved changes, so cancelling it
    // must call off the waiting close as well.
    sheet->SetCancelled([this] { CancelCloseAfterSave(); });
    NoteSaveAsShown();
    SetChildSheet(sheet);
}

void CFormulaDocumentWindow::SaveAsAnswered()
{
    // No answer, or one for another file type, saves nothing and makes no sound.
    if (mSaveAsAnswer == nullptr || mSaveAsAnswer->fileType != GetFileType())
        return;
    // Folder and name are copied out before the answer is released, since the save needs both
    // afterwards.
    const fs::path folder = ResolveAliasToFSRef(mSaveAsAnswer->folder.Get());
    const BCFString name = mSaveAsAnswer->name;
    mSaveAsAnswer.reset();
    // The sheet refuses names that would leave the folder; a failed save only beeps.
    mSaveAsName = name;
    // A folder that cannot be resolved gives an empty path. The save is then skipped and ends in
    // the same beep as a failed one.
    const bool saved = !folder.empty() && SaveAs(name, folder, true, false);
    mSaveAsName.reset();
    if (!saved)
        vexil::Beep();
}

// ---- The file browser's news

bool CFormulaDocumentWindow::IsSameFile(const fs::path& file)
{
    // A renamed file keeps its device and inode, which the document's alias recorded.
    const std::optional<vexil::AliasRecord> record = vexil::ReadAliasRecord(GetAlias());
    struct stat status {};
    if (!record.has_value() || ::stat(file.c_str(), &status) != 0)
        return false;
    // Both numbers must agree, because an inode number is unique only within its device. The casts
    // bring the platform's own types to the width of the alias record.
    return uint64_t(status.st_dev) == record->device && uint64_t(status.st_ino) == record->inode;
}

OSStatus CFormulaDocumentWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind == kEventFileRenamed) {
        const auto* renamed = static_cast<const fs::path*>(event.GetPtrParam(kEventParamDirectObject));
        if (renamed != nullptr && IsSameFile(*renamed)) {
            // The alias is pointed at the new path first, since UpdateFromAlias and GetFileName
            // work from it. The untitled test follows the update because the update can change
            // that state.
            SetAlias(*renamed);
            UpdateFromAlias();
            if (!IsUntitled()) {
                SetDocumentName(GetFileName());
                ShowName(GetFileName());
            }
        }
    } else if (kind == GetDatabaseEvent() && !IsUntitled()) {
        // A deleted file closes an unmodified window; a modified one stays, untitled.
        UpdateFromAlias();
    }
    // Reported as unhandled even after acting on it, so that other windows listening for the same
    // event receive it too.
    return eventNotHandledErr;
}
