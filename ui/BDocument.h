#pragma once
// The window controller of a window that shows one file of ours: binds the window to
// the file through an alias, shows the file name (or a numbered untitled name) as
// title, tracks unsaved changes through the window's modified flag, and runs the
// save, save-as and close-with-question flows through file dialogs (BNavSvc). It
// knows no file format: subclasses read and write in ReadFromFile and WriteToFile.
// Every save goes through a temporary file that replaces the old one only once it is
// complete and on the disk. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/Handles.h"
#include "foundation/StHandle.h"
#include "ui/BWindowController.h"

#include <filesystem>
#include <optional>

class BException;
class BFile;
class BNavSvc;

// Framework events of documents (class 'CRVN'): a document was saved, sent to the
// application with '----' the saved file's path (std::filesystem::path*) and 'DocP'
// the document (BDocument*), both valid during the send only.
constexpr uint32_t kEventDocumentSaved = FourCharCode("DocS");
constexpr OSType kEventParamDocument = FourCharCode("DocP");
// The file type of a document class that gives none.
constexpr OSType kUnknownFileType = FourCharCode("????");

class BDocument : public BWindowController
{
public:
    // Untitled, no alias, no dialog, proxy icon on.
    BDocument();
    ~BDocument() override;

    // base alone while *counter <= 1, else base, a blank and the counter; the counter
    // then goes up by one (it never goes back).
    static BCFString MakeNumberedTitle(const BCFString& base, int32_t* counter);
    // The first open document of that window kind that is bound to file (same file on
    // the disk); nullptr when none or file is nullptr.
    static BDocument* FindDocumentForFile(OSType kind, const std::filesystem::path* file);

    // ---- What each document class answers
    // The class's file type; '????' in the base.
    virtual OSType GetFileType();
    // The untitled title; the base takes "Untitled", "Untitled 2", ... from one process-wide
    // counter, once per document.
    virtual BCFString MakeUntitledTitle();
    // Alias of the class's last saved file (not a copy); null in the base.
    virtual Handle GetLastSavedAlias();
    // True: a new untitled window is staggered from its standard place; false: cascaded
    // on the window of its kind opened before it.
    virtual bool UsesStaggeredPlacement() { return true; }
    // End of window creation; nothing in the base.
    virtual void WindowCreated() {}
    // Reads the content from the open file; nothing in the base. Throws BException.
    virtual void ReadFromFile(BFile& file);
    // Writes the whole content into file, a new empty file (positioned at 0) that replaces
    // the document's file once complete; nothing in the base. Throws BException.
    virtual void WriteToFile(BFile& file);
    // Starts a save dialog proposing name (else the title) in location; the system's
    // document classes may replace it with a dialog of their own that ends in SaveAs.
    virtual void RunSaveAsDialog(const BCFString* name, const std::filesystem::path* location);
    // Whether what the window shows can be saved as it stands; false after telling the
    // user why (a date typed wrong would be kept as no date). The save-changes question
    // answered Save then writes nothing and the window stays open. True in the base.
    virtual bool ContentReadsForSaving() { return true; }
    // For a replacement save dialog: marks the save dialog as shown, so that the
    // review of unsaved documents at quit does not ask again when the window
    // comes back to the front after it.
    void NoteSaveAsShown() { mSaveAsShown = true; }

    // ---- Files
    // Reads file and binds the document to it; true on success. A BException gives an
    // alert and, with rethrow, is thrown again (else false).
    bool ReadFile(const std::filesystem::path& file, bool rethrow);
    // Saves to the bound file; true on success. Without a findable file: the save-as
    // dialog when ask is set, and false. A failed write (close and flush included) gives
    // an alert and false, and leaves the old file as it was.
    bool WriteFile(bool ask);
    // The save-as dialog; with propose the bound file's name and folder (else the class's
    // last saved folder) are proposed instead of name and location.
    void DoSaveAs(bool propose);
    void DoSaveAs(const std::filesystem::path& folder, bool propose);
    void DoSaveAs(const BCFString& name, bool propose);
    void DoSaveAs(const BCFString& name, const std::filesystem::path& folder, bool propose);
    void DoSaveAs(const BCFString* name, const std::filesystem::path* location, bool propose);
    // Writes the document as name in folder and binds it there; true on success (an
    // alert and false otherwise, the document unchanged). When the save was asked for on
    // the way to closing, the window closes afterwards.
    bool SaveAs(const BCFString& name, const std::filesystem::path& folder, bool replacing, bool extensionHidden);
    // Re-reads where the bound file is now. When it is gone: an unmodified document closes;
    // one with unsaved changes stays open, becomes untitled and says so in an alert.
    void UpdateFromAlias();

    // ---- State
    // The alias handle (not a copy); null while untitled.
    Handle GetAlias() const { return mAlias.Get(); }
    // The handle the document keeps for its file (its alias); null when none.
    Handle GetFileHandle() const { return mAlias.Get(); }
    // The document's text member.
    bool HasEmptyText() const { return mText.GetLength() == 0; }
    BCFString GetText() const { return mText; }
    void SetText(const BCFString& text) { mText = text; }
    // Keeps a new alias of file (null when none can be made).
    void SetAlias(const std::filesystem::path& file);
    // The bound file, or none when there is no alias or it cannot be found.
    std::optional<std::filesystem::path> ResolveAlias() const;
    void SetUseProxyIcon(bool flag) { mUseProxyIcon = flag; }
    bool IsUntitled() const { return mFileName.GetLength() == 0; }
    // The window's modified flag (nothing before the window exists).
    void SetModified(bool modified);
    BCFString GetFileName() const { return mFileName; }
    void SetFileName(const BCFString& name) { mFileName = name; }
    // MakeUntitledTitle while untitled, else the file name.
    BCFString GetTitleText();
    // The save-changes question on the window (nothing new while a dialog is pending).
    OSStatus RunAskSaveChanges();
    // Sends 'DocS' for file to the application; the send's status.
    OSStatus SendDocumentSavedEvent(const std::filesystem::path& file);
    // The file dialog showing on this window; nullptr when none.
    BNavSvc* GetPendingDialog() const { return mPendingDialog; }
    bool IsCloseAfterSave() const { return mCloseAfterSave; }
    // A save-as sheet of the class's own was cancelled: a close or a quit that waited
    // for that save is called off, as a cancelled file dialog does.
    void CancelCloseAfterSave();

    // ---- Window-controller operations documents replace
    BCFString GetTitle() override { return GetTitleText(); }
    OSStatus DoWindowClose(BCarbonEvent event) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    OSStatus DoNavServicesReply(void* navServices, uint32_t userAction) override;
    bool IsSheetPending() override;
    bool HasUnsavedChanges() override;
    OSStatus DoWindowActivated() override;
    // Proxy icon and placement, then WindowCreated.
    void DidCreateWindow() final;

private:
    void ShowProxy();
    // Whether another window with unsaved changes has a question or sheet up.
    bool IsAnotherWindowAsked();
    // Writes the content into a temporary sibling of target that replaces it once
    // complete, then binds the document to it; the saved file. Throws BException.
    std::filesystem::path SaveThrough(BFile& target);
    // The title, with the mark of unsaved changes.
    void UpdateWindowTitle();
    void ShowFileError(const BException& e);
    // Closes the window once the current event is done, when it is still open then.
    void RequestCloseLater();

    BCFString mFileName;
    BCFString mText;
    StHandle mAlias;
    BNavSvc* mPendingDialog = nullptr;
    bool mUseProxyIcon = true;
    bool mCloseAfterSave = false;
    bool mSaveChangesQuestion = false;
    bool mSaveAsShown = false;
    std::optional<BCFString> mUntitledTitle;
};

// Sets the item's text to "<Print>..." ("Print" from the common strings).
void SetPrintMenuItemText(vexil::MenuModel& menu, int32_t item);
