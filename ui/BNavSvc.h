#pragma once
// One file dialog or document question. The object runs one dialog and never answers
// its caller directly: each user action arrives as the framework event 'NSRp' (class
// 'CRVN', 'NSRT' the action, '----' this object) at the parent window, or at the
// application without one, and a last 'NSRp' with kNavDialogEnded says the object is
// about to delete itself. Make it with new; do not touch it after that last reply.
// Main thread only.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vexil {
class NavDialogScript;
}

// User actions of a reply (the dialog's end is kNavDialogEnded, 9876543; open 2,
// review 9 and discard documents 10 are declared with the application).
constexpr uint32_t kNavUserActionNone = 0;
constexpr uint32_t kNavUserActionCancel = 1;
constexpr uint32_t kNavUserActionSaveAs = 3;
constexpr uint32_t kNavUserActionChoose = 4;
constexpr uint32_t kNavUserActionNewFolder = 5;
constexpr uint32_t kNavUserActionSaveChanges = 6;
constexpr uint32_t kNavUserActionDontSaveChanges = 7;
constexpr uint32_t kNavUserActionDiscardChanges = 8;

// Why the save-changes question is asked.
constexpr uint32_t kNavSaveChangesOther = 0;
constexpr uint32_t kNavSaveChangesClosingDocument = 1;
constexpr uint32_t kNavSaveChangesQuittingApplication = 2;

// Modalities of a dialog.
constexpr uint32_t kWindowModalityNone = 0;
constexpr uint32_t kWindowModalityAppModal = 2;
constexpr uint32_t kWindowModalityWindowModal = 3;

// Option bit: the save dialog keeps the proposed name's extension.
constexpr uint32_t kNavPreserveSaveFileExtension = 0x20000;
// Any creator.
constexpr OSType kNavAnyCreator = FourCharCode("****");

// Reading a reply outside a user-action report.
constexpr int32_t kNavNoReplyErr = 98765;
constexpr int32_t kNavInvalidReplyErr = 98764;

// What a dialog is made with; texts left empty keep the toolkit's own.
struct NavDialogCreationOptions
{
    uint32_t optionFlags = 0;
    BCFString windowTitle;
    BCFString actionButtonLabel;
    BCFString cancelButtonLabel;
    BCFString saveFileName;
    BCFString message;
    uint32_t modality = kWindowModalityNone;
    WindowRef parentWindow = nullptr;
};

// The answer of one user action; exists only while that action is reported.
struct NavReplyRecord
{
    bool validRecord = false;
    // The chosen files or folders; for a save, the one folder to save into.
    std::vector<std::filesystem::path> selection;
    // For a save: the name the user typed.
    BCFString saveFileName;
    bool replacing = false;
    bool isExtensionHidden = false;
};

// Which items a file dialog shows (a value, so a dialog's view can keep a copy).
struct NavItemFilter
{
    int32_t mode = 1;                 // 0 every item, 1 what the application opens, 2 by the lists
    BVector<uint32_t> types;          // mode 2: file types shown
    BVector<BCFString> extensions;    // mode 2: name extensions shown (any case)
    OSType creator = kNavAnyCreator;  // mode 2: other creators hidden unless '****'
    // The type list of an open or choose dialog: only these types (and creator) show.
    std::optional<std::vector<OSType>> typeList;
    OSType typeListCreator = kNavAnyCreator;

    // Whether the item shows: folders always; an item that cannot be read never.
    bool Shows(const std::filesystem::path& item) const;
};

class BNavSvc
{
public:
    // Kinds of dialog, as a script records them.
    enum class Kind
    {
        GetFile,
        ChooseFile,
        ChooseFolder,
        PutFile,
        AskSaveChanges,
        AskReviewDocuments,
        AskDiscardChanges,
    };

    // A sheet on parent (window-modal), or modeless without one; filter mode 1.
    explicit BNavSvc(WindowRef parent);
    // A new open dialog without parent for what the application opens (GetFile with
    // no types and any creator), already running; its replies reach the application.
    static BNavSvc* NewOpenDialog();
    ~BNavSvc();
    BNavSvc(const BNavSvc&) = delete;
    BNavSvc& operator=(const BNavSvc&) = delete;

    // The dialog's window; nullptr before it runs or when a script answers it.
    QDialog* GetWindow() const { return mDialog; }
    uint32_t GetOptionFlags() const { return mOptions.optionFlags; }
    void SetOptionFlags(uint32_t flags) { mOptions.optionFlags = flags; }
    // A folder to open in, or a file whose folder is meant.
    void SetDefaultLocation(const std::filesystem::path& location) { mDefaultLocation = location; }
    void SetWindowTitle(const BCFString& text) { mOptions.windowTitle = text; }
    void SetActionButtonLabel(const BCFString& text) { mOptions.actionButtonLabel = text; }
    void SetCancelButtonLabel(const BCFString& text) { mOptions.cancelButtonLabel = text; }
    void SetSaveFileName(const BCFString& text) { mOptions.saveFileName = text; }
    void SetMessage(const BCFString& text) { mOptions.message = text; }
    void SetModality(uint32_t modality) { mOptions.modality = modality; }
    WindowRef GetParentWindow() const { return mOptions.parentWindow; }
    void SetParentWindow(WindowRef window);
    const NavDialogCreationOptions& GetOptions() const { return mOptions; }
    int32_t GetFilterMode() const { return mFilter.mode; }
    BVector<uint32_t> GetTypeList() const { return mFilter.types; }
    BVector<BCFString> GetExtensionList() const { return mFilter.extensions; }
    OSType GetCreatorFilter() const { return mFilter.creator; }
    // Filter mode 2 with copies of both lists (their duplicates flags included).
    void SetFileFilter(const BVector<uint32_t>& types, const BVector<BCFString>& extensions, OSType creator);
    // Filter mode 0.
    void ShowAllFiles() { mFilter.mode = 0; }

    // Each starts the dialog; failures throw BException (the object then stays with
    // the caller). types: count file types, or none with count 0 and creator '****'.
    void GetFile(int32_t count, const OSType* types, OSType creator);
    void ChooseFile(int32_t count, const OSType* types, OSType creator);
    void ChooseFolder();
    void PutFile(OSType fileType, OSType creator);
    // action: kNavSaveChanges... (why the question is asked).
    void AskSaveChanges(uint32_t action);
    // Answers 0; a failure to start is answered, not thrown.
    OSStatus AskReviewDocuments(int32_t count);
    void AskDiscardChanges();

    // Throws BException kNavNoReplyErr outside a user-action report, kNavInvalidReplyErr
    // for a reply that is not valid.
    void CheckReply() const;
    std::vector<std::filesystem::path> GetSelection() const;
    bool IsReplacing() const;
    BCFString GetSaveFileName() const;
    bool IsExtensionHidden() const;
    // Completes a save after the file was written; 0.
    OSStatus CompleteSave();

    // Whether item shows in this dialog's file list.
    bool FilterItem(const std::filesystem::path& item) const { return mFilter.Shows(item); }
    // The folder the dialog opens in: the default location when it is a folder, its
    // parent when it is an existing file, none otherwise (the toolkit's default).
    std::optional<std::filesystem::path> GetStartFolder() const;
    // The type list of a dialog: none for count <= 0 with creator '****'.
    static std::optional<std::vector<OSType>> MakeTypeList(int32_t count, const OSType* types, OSType creator);

    Kind GetKind() const { return mKind; }
    // The save-changes action or the review count the dialog was started with.
    int32_t GetQuestionValue() const { return mQuestionValue; }

private:
    friend class vexil::NavDialogScript;

    void Init(WindowRef parent);
    void Start(Kind kind);
    void ShowQtDialog();
    void ShowFileDialog();
    void ShowQuestion();
    // Reports action with reply (none for kNavUserActionNone), then the end, then
    // deletes this object.
    void Finish(uint32_t action, const NavReplyRecord& reply);
    void SendReply(uint32_t action);

    NavDialogCreationOptions mOptions;
    QPointer<QDialog> mDialog;
    const NavReplyRecord* mReply = nullptr;
    std::optional<std::filesystem::path> mDefaultLocation;
    NavItemFilter mFilter;
    Kind mKind = Kind::GetFile;
    int32_t mQuestionValue = 0;
    OSType mPutFileType = 0;
    // Whether the replies go to a window; they are dropped once that window is gone.
    bool mHasParent = false;
    QPointer<QWidget> mParentGuard;
    bool mRunning = false;
    bool mFinished = false;
};
