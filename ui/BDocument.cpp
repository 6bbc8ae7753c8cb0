#include "ui/BDocument.h"

#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileDamage.h"
#include "foundation/FolderWalk.h"
#include "foundation/MenuModel.h"
#include "foundation/ProcessContext.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "ui/BAlert.h"
#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNavSvc.h"
#include "ui/BWindow.h"
#include "ui/QtStrings.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kUntitledStringID = 110001;
constexpr int32_t kPrintStringID = 110068;
constexpr int32_t kFileNotFoundCode = vexil::kNotAFolder;

// The counter of the base class's untitled titles (one per process context).
struct UntitledCounter
{
    int32_t next = 1;
};

} // namespace

BDocument::BDocument() = default;

BDocument::~BDocument() = default;

BCFString BDocument::MakeNumberedTitle(const BCFString& base, int32_t* counter)
{
    if (counter == nullptr)
        return base;
    BCFString title = base;
    if (*counter > 1)
        title = base + BCFString(" ") + BCFString(std::to_string(*counter).c_str());
    ++*counter;
    return title;
}

BDocument* BDocument::FindDocumentForFile(OSType kind, const fs::path* file)
{
    if (file == nullptr)
        return nullptr;
    for (BWindowController* controller : GetWindowControllersOfKind(kind))
    {
        auto* document = dynamic_cast<BDocument*>(controller);
        if (document == nullptr || document->IsUntitled())
            continue;
        const std::optional<fs::path> bound = document->ResolveAlias();
        std::error_code error;
        if (bound.has_value() && fs::equivalent(*bound, *file, error) && !error)
            return document;
    }
    return nullptr;
}

// ---- What each document class answers

OSType BDocument::GetFileType()
{
    return kUnknownFileType;
}

BCFString BDocument::MakeUntitledTitle()
{
    // Numbered once: the title must not change each time it is asked for.
    if (!mUntitledTitle.has_value())
        mUntitledTitle = MakeNumberedTitle(GetCommonString(kUntitledStringID),
                                           &vexil::ProcessContext::Current().Get<UntitledCounter>().next);
    return *mUntitledTitle;
}

Handle BDocument::GetLastSavedAlias()
{
    return nullptr;
}

void BDocument::ReadFromFile(BFile&) {}

void BDocument::WriteToFile(BFile&) {}

void BDocument::RunSaveAsDialog(const BCFString* name, const fs::path* location)
{
    if (mPendingDialog != nullptr)
        return;
    auto* dialog = new BNavSvc(GetWindowRef());
    mPendingDialog = dialog;
    dialog->SetSaveFileName(name != nullptr ? *name : GetTitleText());
    if (location != nullptr)
        dialog->SetDefaultLocation(*location);
    mSaveAsShown = true;
    try
    {
        dialog->PutFile(GetFileType(), g_FrameworkSignature);
    }
    catch (const BException&)
    {
        // A dialog that never ran would block every later save-as of this document.
        mPendingDialog = nullptr;
        delete dialog;
        vexil::Beep();
    }
}

// ---- Files

bool BDocument::ReadFile(const fs::path& path, bool rethrow)
{
    try
    {
        BFile file(path);
        try
        {
            StOpenForRead open(file);
            ReadFromFile(file);
        }
        catch (BException& e)
        {
            // A reader's own refusal (a damaged lock, another type) names no file
            // yet: the alert says which document it was.
            if (e.domain == 0)
                vexil::StampReadError(e, file);
            // The alert names the document as its window does, by its name: a reader
            // deeper down may have named it by its whole path.
            if (e.subjectName == file.GetPath())
                e.subjectName = file.GetName();
            throw;
        }
        SetAlias(path);
        SetFileName(file.GetName());
        return true;
    }
    catch (const BException& e)
    {
        ShowFileError(e);
        if (rethrow)
            throw;
        return false;
    }
}

bool BDocument::WriteFile(bool ask)
{
    const std::optional<fs::path> bound = ResolveAlias();
    if (!bound.has_value())
    {
        if (ask)
            DoSaveAs(true);
        return false;
    }
    fs::path saved;
    try
    {
        BFile target(*bound);
        saved = SaveThrough(target);
    }
    catch (const BException& e)
    {
        ShowFileError(e);
        return false;
    }
    SendDocumentSavedEvent(saved);
    return true;
}

void BDocument::DoSaveAs(bool propose)
{
    DoSaveAs(nullptr, nullptr, propose);
}

void BDocument::DoSaveAs(const fs::path& folder, bool propose)
{
    DoSaveAs(nullptr, &folder, propose);
}

void BDocument::DoSaveAs(const BCFString& name, bool propose)
{
    DoSaveAs(&name, nullptr, propose);
}

void BDocument::DoSaveAs(const BCFString& name, const fs::path& folder, bool propose)
{
    DoSaveAs(&name, &folder, propose);
}

void BDocument::DoSaveAs(const BCFString* name, const fs::path* location, bool propose)
{
    if (!propose)
    {
        RunSaveAsDialog(name, location);
        return;
    }
    if (const std::optional<fs::path> bound = ResolveAlias())
    {
        const BCFString fileName = GetFSRefName(*bound);
        const fs::path folder = bound->parent_path();
        RunSaveAsDialog(&fileName, &folder);
        return;
    }
    const fs::path lastSaved = ResolveAliasToFSRef(GetLastSavedAlias());
    if (!lastSaved.empty())
    {
        RunSaveAsDialog(name, &lastSaved);
        return;
    }
    RunSaveAsDialog(name, location);
}

bool BDocument::SaveAs(const BCFString& name, const fs::path& folder, bool, bool)
{
    fs::path saved;
    try
    {
        BFile target(folder, name, g_FrameworkSignature, GetFileType());
        saved = SaveThrough(target);
        UpdateWindowTitle();
    }
    catch (const BException& e)
    {
        ShowFileError(e);
        return false;
    }
    SendDocumentSavedEvent(saved);
    if (mCloseAfterSave)
    {
        // The close is under way now; the end of this dialog must not start another.
        mCloseAfterSave = false;
        RequestCloseLater();
    }
    return true;
}

void BDocument::UpdateFromAlias()
{
    if (GetAlias() == nullptr)
        return;
    try
    {
        OSStatus status = 0;
        const fs::path file = ResolveAliasToFSRef(GetAlias(), false, nullptr, nullptr, &status);
        BException::ThrowIfOSErr(status);
        std::error_code error;
        BException::ThrowIfFalse(!file.empty() && fs::exists(file, error), kFileNotFoundCode);
        SetFileName(GetFSRefName(file));
        UpdateWindowTitle();
    }
    catch (...)
    {
        if (!HasUnsavedChanges())
        {
            SetModified(false);
            DisposeWindow(GetWindowRef());
            return;
        }
        // Closing would lose the changes: keep them in an untitled window instead.
        const BCFString lostName = mFileName;
        mAlias = StHandle();
        mFileName = BCFString();
        UpdateWindowTitle();
        if (WindowRef window = GetWindowRef())
            window->setWindowFilePath(QString());
        BAlert alert(BCFString("The file \"") + lostName + BCFString("\" can no longer be found."),
                     BCFString("The window keeps your unsaved changes as an untitled document. Save it to keep "
                               "them."),
                     GetWindowRef());
        alert.alertType = kAlertCautionAlert;
        alert.Run();
    }
}

// ---- State

void BDocument::SetAlias(const fs::path& file)
{
    mAlias = StHandle(vexil::NewAliasRecordHandle(file), false);
}

std::optional<fs::path> BDocument::ResolveAlias() const
{
    if (GetAlias() == nullptr)
        return std::nullopt;
    const fs::path file = ResolveAliasToFSRef(GetAlias());
    std::error_code error;
    if (file.empty() || !fs::exists(file, error))
        return std::nullopt;
    return file;
}

void BDocument::SetModified(bool modified)
{
    if (WindowRef window = GetWindowRef()) {
        // The toolkit marks unsaved changes at the title's placeholder: a title given
        // another way (a new portfolio named by its maker) becomes the document's own.
        if (!window->windowTitle().contains(QStringLiteral("[*]")))
            UpdateWindowTitle();
        window->setWindowModified(modified);
    }
}

BCFString BDocument::GetTitleText()
{
    return IsUntitled() ? MakeUntitledTitle() : GetFileName();
}

OSStatus BDocument::RunAskSaveChanges()
{
    CloseAlertSheet();
    if (mPendingDialog != nullptr)
        return 0;
    auto* dialog = new BNavSvc(GetWindowRef());
    mPendingDialog = dialog;
    mSaveChangesQuestion = true;
    try
    {
        // The question names the document, not the window title with its
        // changed-document placeholder.
        dialog->SetSaveFileName(GetTitleText());
        dialog->AskSaveChanges(kNavSaveChangesClosingDocument);
    }
    catch (const BException& e)
    {
        mPendingDialog = nullptr;
        mSaveChangesQuestion = false;
        delete dialog;
        return e.GetCode();
    }
    return 0;
}

OSStatus BDocument::SendDocumentSavedEvent(const fs::path& file)
{
    fs::path saved = file;
    BCarbonEvent event(kEventClassCRVN, kEventDocumentSaved);
    event.SetPtrParam(kEventParamDirectObject, &saved);
    event.SetPtrParam(kEventParamDocument, this);
    return event.SendToApplication();
}

// ---- Window-controller operations

OSStatus BDocument::DoWindowClose(BCarbonEvent)
{
    if (!HasUnsavedChanges())
        return vexil::kEventNotHandledErr;
    RunAskSaveChanges();
    return 0;
}

OSStatus BDocument::DoWindowClosed(BCarbonEvent event)
{
    if (g_ReviewingOnQuit && g_Application != nullptr)
        g_Application->ReviewNextDocumentLater();
    return BWindowController::DoWindowClosed(event);
}

OSStatus BDocument::DoNavServicesReply(void* navServices, uint32_t userAction)
{
    // Only the dialog this document started is read here.
    if (navServices == nullptr || navServices != mPendingDialog)
        return 0;
    auto* dialog = static_cast<BNavSvc*>(navServices);
    switch (userAction)
    {
    case kNavUserActionCancel:
        // Cancelling the question, or the save dialog that a Save on the way to
        // closing led to, calls the quit off.
        if (g_ReviewingOnQuit && (mSaveChangesQuestion || mCloseAfterSave))
            g_ReviewingOnQuit = false;
        mCloseAfterSave = false;
        break;
    case kNavUserActionSaveAs: {
        const std::vector<fs::path> selection = dialog->GetSelection();
        BException::ThrowIfFalse(selection.size() == 1, vexil::kNotAFolder);
        SaveAs(dialog->GetSaveFileName(), selection.front(), dialog->IsReplacing(), dialog->IsExtensionHidden());
        dialog->CompleteSave();
        break;
    }
    case kNavUserActionSaveChanges:
        if (!ContentReadsForSaving())
        {
            // The user was told what to mend: the close (and a quit) waits for it.
            if (g_ReviewingOnQuit)
                g_ReviewingOnQuit = false;
            mCloseAfterSave = false;
            break;
        }
        if (WriteFile(false))
            DisposeWindow(GetWindowRef());   // this controller is gone now
        else
            mCloseAfterSave = true;
        break;
    case kNavUserActionDontSaveChanges:
        SetModified(false);
        DisposeWindow(GetWindowRef());
        break;
    case kNavDialogEnded:
        mPendingDialog = nullptr;
        mSaveChangesQuestion = false;
        if (mCloseAfterSave)
            DoSaveAs(true);
        break;
    default:
        break;
    }
    return 0;
}

void BDocument::CancelCloseAfterSave()
{
    mCloseAfterSave = false;
    g_ReviewingOnQuit = false;
}

bool BDocument::IsSheetPending()
{
    return BWindowController::IsSheetPending() || mPendingDialog != nullptr;
}

bool BDocument::HasUnsavedChanges()
{
    WindowRef window = GetWindowRef();
    return window != nullptr && window->isWindowModified();
}

OSStatus BDocument::DoWindowActivated()
{
    // The review asks one document at a time: not one busy with a sheet of its own (its
    // save dialog), nor while another is being asked; that one's closing moves on.
    if (g_ReviewingOnQuit && HasUnsavedChanges() && !mSaveAsShown && !IsSheetPending() &&
        !IsAnotherWindowAsked())
        RunAskSaveChanges();
    mSaveAsShown = false;
    return 0;
}

void BDocument::DidCreateWindow()
{
    const OSType kind = GetKind();
    UpdateWindowTitle();
    ShowProxy();
    if (IsUntitled())
    {
        if (UsesStaggeredPlacement())
            StaggerDocumentWindow(&kind, 1);
        else
            CascadeOnLastOfKinds(&kind, 1);
    }
    WindowCreated();
}

// ---- Helpers

bool BDocument::IsAnotherWindowAsked()
{
    for (BWindowController* controller : GetWindowControllersWithUnsavedChanges())
        if (controller != this && controller->IsSheetPending())
            return true;
    return false;
}

void BDocument::ShowProxy()
{
    WindowRef window = GetWindowRef();
    if (window == nullptr || !mUseProxyIcon)
        return;
    const std::optional<fs::path> file = ResolveAlias();
    if (!file.has_value() && IsUntitled())
    {
        BWindow(window).SetProxyFileType(GetFileType());
        return;
    }
    window->setWindowFilePath(file.has_value() ? QString::fromStdString(file->string()) : QString());
}

fs::path BDocument::SaveThrough(BFile& target)
{
    vexil::StSafeSave save(target);
    save.GetStream().SetPosition(0);
    WriteToFile(save.GetStream());
    save.Commit();
    const fs::path saved = target.GetFSRef();
    SetAlias(saved);
    ShowProxy();
    SetModified(false);
    SetFileName(target.GetName());
    return saved;
}

void BDocument::UpdateWindowTitle()
{
    // The placeholder is where the toolkit marks unsaved changes.
    if (WindowRef window = GetWindowRef())
        window->setWindowTitle(vexil::ToQString(GetTitle()) + QStringLiteral("[*]"));
}

void BDocument::ShowFileError(const BException& e)
{
    BAlert alert(GetErrorTitle(e), GetErrorDetail(e), GetWindowRef());
    alert.alertType = kAlertStopAlert;
    alert.Run();
}

void BDocument::RequestCloseLater()
{
    WindowRef window = GetWindowRef();
    if (window == nullptr)
        return;
    // The application closes the window when the current event is done. The request
    // names the controller only if it still owns the window then.
    QPointer<QWidget> guard = window;
    QTimer::singleShot(0, window, [guard] {
        if (BWindowController* controller = FindWindowController(guard.data()))
            BCarbonEvent::SendToApplicationWithParam(kEventCloseWindow, controller);
    });
}

void SetPrintMenuItemText(vexil::MenuModel& menu, int32_t item)
{
    menu.SetItemText(item, GetCommonString(kPrintStringID) + BCFString("..."));
}
