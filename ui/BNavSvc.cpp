/*
 * Runs one file dialog or document question on Qt and reports the outcome as events. A public
 * starter such as GetFile or AskSaveChanges stores its options and calls Start, which hands the
 * object to an installed script or builds a QFileDialog or QMessageBox. When that dialog finishes,
 * its handler fills a reply record on its own stack and passes it to Finish, which publishes the
 * record through mReply while the action event is delivered, sends the end event and deletes the
 * object. Options and filters must therefore be set before the start, and the reply getters work
 * only inside the action event.
 */
#include "ui/BNavSvc.h"

#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/FolderWalk.h"
#include "foundation/UserFolders.h"
#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/NavDialogScript.h"
#include "ui/QtStrings.h"
#include "ui/ScreenFit.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using vexil::kParamErr;
constexpr OSStatus kDialogNotMadeErr = -108;

// The file list of a dialog, through a copy of its filter.
class NavFilterProxy : public QSortFilterProxyModel
{
public:
    // The filter is held by value because the proxy belongs to the dialog, which is destroyed by
    // deleteLater and so outlives the BNavSvc that made it.
    NavFilterProxy(const NavItemFilter& filter, QObject* parent) : QSortFilterProxyModel(parent), mFilter(filter) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        // Without a file system model behind the proxy there is no path to test, so the row stays
        // visible.
        if (model == nullptr)
            return true;
        const QModelIndex index = model->index(row, 0, parent);
        try
        {
            return mFilter.Shows(fs::path(model->filePath(index).toStdString()));
        }
        catch (...)
        {
            // An exception must not travel up through Qt's model code, so an item whose test
            // throws is hidden instead.
            return false;
        }
    }

private:
    NavItemFilter mFilter;
};

} // namespace

// ---- Filter

bool NavItemFilter::Shows(const fs::path& item) const
{
    std::error_code error;
    const fs::file_status status = fs::status(item, error);
    if (error)
        return false;
    // Folders pass before any type test; otherwise the user could not browse down to the files.
    if (fs::is_directory(status))
        return true;
    // Only files of ours have a creator: typed by our extension or by our header.
    const OSType type = vexil::ReadFileType(item);
    const OSType creator = type != 0 ? vexil::kApplicationCreator : 0;
    // A list that is present but empty restricts by creator alone: GetFile(0, nullptr, c) with c
    // other than '****' stores one, so the creator is compared and the type search is skipped.
    if (typeList.has_value())
    {
        if (typeListCreator != kNavAnyCreator && creator != typeListCreator)
            return false;
        if (!typeList->empty() && std::find(typeList->begin(), typeList->end(), type) == typeList->end())
            return false;
    }
    switch (mode)
    {
    case 0:
        return true;
    case 2: {
        // This comes before the extension test, so with a specific nonzero creator a file of type
        // 0 is hidden even when its extension is listed.
        if (this->creator != kNavAnyCreator && creator != this->creator)
            return false;
        if (type != 0 && std::find(types.begin(), types.end(), type) != types.end())
            return true;
        const std::string dotted = item.extension().string();
        // The leading dot is cut off to match the entries: "notes.TXT" gives "TXT", which matches
        // an entry "txt". A name without an extension, or ending in a bare dot, gives an empty
        // string, which matches nothing.
        const BCFString extension = BCFString::FromUTF8(dotted.size() > 1 ? dotted.substr(1) : std::string());
        for (const BCFString& entry : extensions)
        {
            if (extension.GetLength() > 0 && extension.IsEqual(entry, false))
                return true;
        }
        return false;
    }
    default:
        // Mode 1, the default from Init, shows just the files for which ReadFileType found a type.
        return type != 0;
    }
}

// ---- Life cycle

BNavSvc::BNavSvc(WindowRef parent)
{
    Init(parent);
}

BNavSvc* BNavSvc::NewOpenDialog()
{
    auto* dialog = new BNavSvc(nullptr);
    try
    {
        dialog->GetFile(0, nullptr, kNavAnyCreator);
    }
    catch (...)
    {
        // The caller has not received the pointer yet, so a failed start has to free the object
        // here.
        delete dialog;
        throw;
    }
    return dialog;
}

BNavSvc::~BNavSvc()
{
    if (mDialog != nullptr)
    {
        // Disconnecting comes first because the dialog lives on until the event loop deletes it;
        // its destroyed signal would otherwise call a handler that holds a pointer to this deleted
        // object.
        mDialog->disconnect();
        // The destructor usually runs from Finish, inside the dialog's own finished signal, where
        // deleting the dialog at once would destroy the sender during its emission.
        mDialog->deleteLater();
    }
}

void BNavSvc::Init(WindowRef parent)
{
    mOptions = NavDialogCreationOptions();
    // Must follow the reset of mOptions, which would otherwise wipe the parent window again.
    SetParentWindow(parent);
    mOptions.modality = parent != nullptr ? kWindowModalityWindowModal : kWindowModalityNone;
    mReply = nullptr;
    mFilter.mode = 1;
    mFilter.creator = kNavAnyCreator;
}

void BNavSvc::SetParentWindow(WindowRef window)
{
    mOptions.parentWindow = window;
    // The flag stays true after the window dies while the guarded pointer turns null. SendReply
    // needs both to tell a lost window, whose replies are dropped, from no window at all, whose
    // replies go to the application.
    mHasParent = window != nullptr;
    mParentGuard = window;
}

void BNavSvc::SetFileFilter(const BVector<uint32_t>& types, const BVector<BCFString>& extensions, OSType creator)
{
    mFilter.mode = 2;
    mFilter.types = types;
    mFilter.extensions = extensions;
    mFilter.creator = creator;
}

std::optional<std::vector<OSType>> BNavSvc::MakeTypeList(int32_t count, const OSType* types, OSType creator)
{
    // No list at all means no restriction. A positive count with a null types pointer gives an
    // empty list instead, which leaves the creator as the sole restriction.
    if (count <= 0 && creator == kNavAnyCreator)
        return std::nullopt;
    std::vector<OSType> list;
    for (int32_t i = 0; i < count && types != nullptr; ++i)
        list.push_back(types[i]);
    return list;
}

std::optional<fs::path> BNavSvc::GetStartFolder() const
{
    if (!mDefaultLocation.has_value())
        return std::nullopt;
    std::error_code error;
    const fs::file_status status = fs::status(*mDefaultLocation, error);
    // A location that is missing or cannot be read is ignored rather than reported, and the dialog
    // opens in its default folder.
    if (error || !fs::exists(status))
        return std::nullopt;
    if (fs::is_directory(status))
        return *mDefaultLocation;
    // An existing file stands for its folder: /home/u/a.txt opens /home/u.
    return mDefaultLocation->parent_path();
}

// ---- Running a dialog

void BNavSvc::GetFile(int32_t count, const OSType* types, OSType creator)
{
    // Replaces whatever SetModality or the constructor chose; ChooseFile and PutFile leave that
    // choice alone.
    mOptions.modality = kWindowModalityAppModal;
    mFilter.typeList = MakeTypeList(count, types, creator);
    mFilter.typeListCreator = creator;
    Start(Kind::GetFile);
}

void BNavSvc::ChooseFile(int32_t count, const OSType* types, OSType creator)
{
    mFilter.typeList = MakeTypeList(count, types, creator);
    mFilter.typeListCreator = creator;
    Start(Kind::ChooseFile);
}

void BNavSvc::ChooseFolder()
{
    mOptions.modality = kWindowModalityAppModal;
    Start(Kind::ChooseFolder);
}

void BNavSvc::PutFile(OSType fileType, OSType)
{
    mOptions.optionFlags |= kNavPreserveSaveFileExtension;
    mPutFileType = fileType;
    Start(Kind::PutFile);
}

void BNavSvc::AskSaveChanges(uint32_t action)
{
    // ShowQuestion compares this with kNavSaveChangesQuittingApplication to pick the wording; any
    // other value gives the plain question.
    mQuestionValue = int32_t(action);
    Start(Kind::AskSaveChanges);
}

OSStatus BNavSvc::AskReviewDocuments(int32_t count)
{
    mOptions.modality = kWindowModalityAppModal;
    mQuestionValue = count;
    try
    {
        Start(Kind::AskReviewDocuments);
    }
    catch (const BException& e)
    {
        // Only a BException becomes a return code; it leaves the object undeleted and owned by the
        // caller. Other exceptions pass through.
        return e.GetCode();
    }
    return 0;
}

void BNavSvc::AskDiscardChanges()
{
    Start(Kind::AskDiscardChanges);
}

// Every starter ends here. mRunning is never cleared, so a second start on the same object throws
// kParamErr.
void BNavSvc::Start(Kind kind)
{
    // One object runs one dialog.
    BException::ThrowIfTrue(mRunning, kParamErr);
    mKind = kind;
    if (vexil::NavDialogScript* script = vexil::NavDialogScript::GetInstalled())
    {
        // Set before Register because the object is not touched after that call. No Qt dialog is
        // made on this path, so mDialog stays null.
        mRunning = true;
        script->Register(*this);
        return;
    }
    ShowQtDialog();
    // Set only after the dialog was shown, so a start that throws does not mark the object as
    // running.
    mRunning = true;
}

void BNavSvc::ShowQtDialog()
{
    if (mKind == Kind::GetFile || mKind == Kind::ChooseFile || mKind == Kind::ChooseFolder ||
        mKind == Kind::PutFile)
        ShowFileDialog();
    else
        ShowQuestion();
    if (mDialog == nullptr)
        BException::Throw(kDialogNotMadeErr);
    mDialog->setWindowModality(mOptions.modality == kWindowModalityWindowModal ? Qt::WindowModal
                               : mOptions.modality == kWindowModalityAppModal  ? Qt::ApplicationModal
                                                                               : Qt::NonModal);
    vexil::PlaceWhenShown(mDialog);
    if (mOptions.windowTitle.GetLength() > 0)
        mDialog->setWindowTitle(vexil::ToQString(mOptions.windowTitle));
    // A dialog destroyed with its parent window ends without delivering anything.
    QObject::connect(mDialog, &QObject::destroyed, [this] {
        // Only its QObject part is left: nothing may reach it as a dialog any more.
        mDialog.clear();
        // If the receiver of an action closes the parent window, the dialog dies while Finish is
        // still at work; the flag keeps this handler from finishing a second time.
        if (!mFinished)
            Finish(kNavUserActionNone, NavReplyRecord());
    });
    // Returns at once, so the answer arrives later through the finished signal.
    mDialog->open();
}

void BNavSvc::ShowFileDialog()
{
    // The dialog writes the folders it visited into Qt's settings file in the user's
    // configuration folder; made first, that file is closed to other users.
    vexil::MakeFileIfMissing(vexil::QtSharedSettingsFile());
    auto* dialog = new QFileDialog(mOptions.parentWindow);
    // Qt's own dialog is required because a native one does not apply the proxy model that does
    // the filtering. It is chosen before the other properties are set, as Qt asks.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (const auto start = GetStartFolder())
        dialog->setDirectory(QString::fromStdString(start->string()));
    if (mOptions.actionButtonLabel.GetLength() > 0)
        dialog->setLabelText(QFileDialog::Accept, vexil::ToQString(mOptions.actionButtonLabel));
    if (mOptions.cancelButtonLabel.GetLength() > 0)
        dialog->setLabelText(QFileDialog::Reject, vexil::ToQString(mOptions.cancelButtonLabel));
    switch (mKind)
    {
    case Kind::PutFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->selectFile(vexil::ToQString(mOptions.saveFileName));
        break;
    case Kind::ChooseFolder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    case Kind::GetFile:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        // The proxy takes its copy of the filter now, so later filter changes on this object do
        // not reach the open dialog. The dialog owns the proxy.
        dialog->setProxyModel(new NavFilterProxy(mFilter, dialog));
        break;
    default:
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setProxyModel(new NavFilterProxy(mFilter, dialog));
        break;
    }
    mDialog = dialog;
    QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog](int result) {
        NavReplyRecord reply;
        uint32_t action = kNavUserActionCancel;
        if (result == QDialog::Accepted)
        {
            // Stays false on Cancel, so the getters then throw kNavInvalidReplyErr instead of
            // returning an empty selection.
            reply.validRecord = true;
            const QStringList files = dialog->selectedFiles();
            if (mKind == Kind::PutFile && !files.isEmpty())
            {
                const fs::path chosen(files.front().toStdString());
                // A save splits the path: for /home/u/a.txt the selection holds /home/u and the
                // name is made from a.txt.
                reply.selection.push_back(chosen.parent_path());
                reply.saveFileName = vexil::NameFromPath(chosen.filename());
                std::error_code error;
                // The error_code form does not throw; a failed check counts as not replacing.
                reply.replacing = fs::exists(chosen, error);
                action = kNavUserActionSaveAs;
            }
            else
            {
                for (const QString& file : files)
                    reply.selection.emplace_back(file.toStdString());
                action = mKind == Kind::GetFile ? kNavUserActionOpen : kNavUserActionChoose;
            }
        }
        Finish(action, reply);
    });
}

void BNavSvc::ShowQuestion()
{
    auto* box = new QMessageBox(mOptions.parentWindow);
    box->setIcon(QMessageBox::Warning);
    std::vector<std::pair<QAbstractButton*, uint32_t>> actions;
    // Pairs each button with the action it reports. The first button added becomes the default, so
    // the order of the add calls matters.
    const auto add = [&](QAbstractButton* button, uint32_t action) { actions.emplace_back(button, action); };
    switch (mKind)
    {
    case Kind::AskSaveChanges: {
        // The document's name; without one, the window's title less Qt's
        // changed-document placeholder.
        QString name = vexil::ToQString(mOptions.saveFileName);
        if (name.isEmpty() && mOptions.parentWindow != nullptr)
            name = mOptions.parentWindow->windowTitle().remove(QStringLiteral("[*]"));
        box->setText(mQuestionValue == int32_t(kNavSaveChangesQuittingApplication)
                         ? QMessageBox::tr("Do you want to save the changes you made in the document \u201c%1\u201d "
                                           "before quitting?")
                               .arg(name)
                         : QMessageBox::tr("Do you want to save the changes you made in the document \u201c%1\u201d?")
                               .arg(name));
        box->setInformativeText(QMessageBox::tr("Your changes will be lost if you don\u2019t save them."));
        add(box->addButton(QMessageBox::Save), kNavUserActionSaveChanges);
        add(box->addButton(QMessageBox::tr("Don\u2019t Save"), QMessageBox::DestructiveRole),
            kNavUserActionDontSaveChanges);
        add(box->addButton(QMessageBox::Cancel), kNavUserActionCancel);
        break;
    }
    case Kind::AskReviewDocuments:
        box->setText(QMessageBox::tr("You have %1 documents with unsaved changes. Do you want to review these "
                                     "changes before quitting?")
                         .arg(mQuestionValue));
        add(box->addButton(QMessageBox::tr("Review Changes\u2026"), QMessageBox::AcceptRole),
            kNavUserActionReviewDocuments);
        add(box->addButton(QMessageBox::Cancel), kNavUserActionCancel);
        add(box->addButton(QMessageBox::tr("Discard Changes"), QMessageBox::DestructiveRole),
            kNavUserActionDiscardDocuments);
        break;
    default:
        box->setText(QMessageBox::tr("Do you want to discard the changes you made?"));
        add(box->addButton(QMessageBox::Discard), kNavUserActionDiscardChanges);
        add(box->addButton(QMessageBox::Cancel), kNavUserActionCancel);
        break;
    }
    // Comes after the switch so that a caller's message replaces the standard text of the save
    // question.
    if (mOptions.message.GetLength() > 0)
        box->setInformativeText(vexil::ToQString(mOptions.message));
    // The cast holds because every entry came from an addButton overload that returns a
    // QPushButton.
    box->setDefaultButton(static_cast<QPushButton*>(actions.front().first));
    mDialog = box;
    // The list is captured by copy, since the local one is gone when the user answers.
    QObject::connect(box, &QDialog::finished, box, [this, box, actions](int) {
        // Stands when the box ends without one of the listed buttons being clicked.
        uint32_t action = kNavUserActionCancel;
        for (const auto& [button, value] : actions)
        {
            if (button == box->clickedButton())
                action = value;
        }
        NavReplyRecord reply;
        // Valid for Cancel too, unlike in a file dialog; the getters then return empty values.
        reply.validRecord = true;
        Finish(action, reply);
    });
}

void BNavSvc::Finish(uint32_t action, const NavReplyRecord& reply)
{
    if (mFinished)
        return;
    // Set before the events go out, because a receiver can cause a nested call.
    mFinished = true;
    if (action != kNavUserActionNone)
    {
        // The record belongs to the caller's stack, so the pointer is cleared right after the
        // event. While kNavDialogEnded is handled the getters throw kNavNoReplyErr.
        mReply = &reply;
        SendReply(action);
        mReply = nullptr;
    }
    SendReply(kNavDialogEnded);
    // Happens even if the events were dropped or a receiver threw. Callers must not touch the
    // object after Finish returns.
    delete this;
}

void BNavSvc::SendReply(uint32_t action)
{
    // A receiver may close the parent window while it handles an action; what
    // follows for that window is dropped.
    if (mHasParent && mParentGuard == nullptr)
        return;
    try
    {
        BCarbonEvent event(kEventClassCRVN, kEventNavReply);
        event.SetUInt32Param(kEventParamNavUserAction, action);
        event.SetPtrParam(kEventParamDirectObject, this);
        if (mHasParent)
            event.SendToWindow(mParentGuard.data());
        else
            event.SendToApplication();
    }
    catch (...)
    {
    }
}

// ---- Reading the reply

void BNavSvc::CheckReply() const
{
    // The null test has to precede the read of validRecord. Each getter calls this first and
    // returns a copy, which stays usable after the reply is gone.
    BException::ThrowIfNull(mReply, kNavNoReplyErr);
    BException::ThrowIfFalse(mReply->validRecord, kNavInvalidReplyErr);
}

std::vector<fs::path> BNavSvc::GetSelection() const
{
    CheckReply();
    return mReply->selection;
}

bool BNavSvc::IsReplacing() const
{
    CheckReply();
    return mReply->replacing;
}

BCFString BNavSvc::GetSaveFileName() const
{
    CheckReply();
    return mReply->saveFileName;
}

bool BNavSvc::IsExtensionHidden() const
{
    CheckReply();
    return mReply->isExtensionHidden;
}

OSStatus BNavSvc::CompleteSave()
{
    return 0;
}
