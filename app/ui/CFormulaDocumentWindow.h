#pragma once
// What the trading-system and custom-indicator document windows share: the
// formula editor with its live check, the password lock (the gate before a locked
// document shows, the edit sheet), saving through the database save-as sheet,
// following the file browser's renames and database changes, and the window-size
// default. A subclass names its database, kind texts and record fields. Main
// thread only.

#include "app/ui/CFormulaEditor.h"
#include "app/ui/CSaveAsDialog.h"
#include "app/ui/CPasswordEditDialog.h"
#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "indicators/DocumentPassword.h"
#include "ui/BDocument.h"
#include "ui/BStaticText.h"

#include <filesystem>
#include <memory>
#include <optional>

class CFileBrowserPopupMenu;

constexpr int32_t kFormulaDocumentNameText = 1000;

class CFormulaDocumentWindow : public BDocument
{
public:
    // table: the string table of the window's texts.
    explicit CFormulaDocumentWindow(const char* table);
    ~CFormulaDocumentWindow() override;

    // Brings the window of kind showing document to the front, or opens a new
    // Window on it (nullptr: a new untitled one) and shows it, behind the password
    // sheet when locked; 1 done, 0 when the window could not be made.
    template <class Window>
    static int OpenDocumentWindow(OSType kind, const std::filesystem::path* document)
    {
        if (BDocument* open = FindDocumentForFile(kind, document)) {
            SelectWindow(open);
            return 1;
        }
        auto* window = new Window(document);
        if (!CreateOrDispose(window))
            return 0;
        window->ShowOrAskPassword();
        return 1;
    }

    CFormulaEditor& GetEditor() { return mEditor; }
    bool IsLocked() { return GetLockFlag() == 1; }

    // 'Pswd', 'save' and 'svas'; anything else goes to the subclass's own handling.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    // The same three enabled; Check Syntax ('Synt', the subclass's) while the formula
    // editor shows.
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    // 'FBRn' for this document's file, and the database's change event; always
    // answered not handled so other windows hear them too.
    OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    // The database save-as sheet, proposing name (else the title) in location
    // (a file: its folder; gone: the database folder).
    void RunSaveAsDialog(const BCFString* name, const std::filesystem::path* location) override;
    Handle GetLastSavedAlias() override;
    // Listens to the file browser's 'FBRn' and the database's change event.
    void WindowCreated() override;
    // The kind word numbered by the class's counter ("Custom Indicator", then
    // "Custom Indicator 2", ...), numbered once per window.
    BCFString MakeUntitledTitle() override;

protected:
    // ---- What a subclass names
    virtual uint8_t GetLockFlag() = 0;
    virtual vexil::DocumentPassword& GetPassword() = 0;
    virtual void SetLock(uint8_t flag) = 0;
    // The localised kind word ("Trading System", "Custom Indicator").
    virtual BCFString GetKindText() = 0;
    // The database folder of last resort, its change event ('SyDB', 'InDB') and its
    // folder pop-up for the save-as sheet.
    virtual std::filesystem::path GetDatabaseFolder() = 0;
    virtual uint32_t GetDatabaseEvent() = 0;
    virtual std::unique_ptr<CFileBrowserPopupMenu> MakeLocationPopup() = 0;
    virtual MenuRef MakeReplaceMenu() = 0;
    // The document's name as the record keeps it, and a new one (after a rename).
    virtual BCFString GetDocumentName() = 0;
    virtual void SetDocumentName(const BCFString& name) = 0;
    // The last saved document of the class (an alias the class keeps), and the
    // class's untitled counter (never reused within a run).
    virtual StHandle& LastSavedAlias() = 0;
    virtual int32_t& UntitledCounter() = 0;

    // ---- Shared steps
    static void SelectWindow(BDocument* document);
    // Creates window's window; on failure disposes of the window (or the controller
    // when no window was made) and answers false.
    static bool CreateOrDispose(CFormulaDocumentWindow* window);
    // Shows the window, or with a lock keeps it hidden behind the password sheet and
    // blocks the application's commands until the sheet ends.
    void ShowOrAskPassword();
    // The name label shows name.
    void ShowName(const BCFString& name);
    // The current window bounds as a default size: stored under key and synchronised.
    void SaveWindowSizeAs(const char* key, Rect& defaultSize);
    // The window's content made width by height, the menu bar's row besides.
    void SetContentSize(int16_t width, int16_t height);
    // The editor, status and name label, attached; the window set-up of subclasses calls it.
    void AttachFormulaControls();
    // The full file name the save in progress writes to: the save-as sheet's
    // choice, else the bound file's name, else the title. (The content is written
    // into a temporary sibling first, so the file at hand has another name.)
    BCFString GetSaveTargetName();
    // Remembers file as the class's last saved document.
    void RememberSaved(const std::filesystem::path& file);

    BStaticText mNameText;

private:
    void EndPasswordGate(bool opened);
    void EditPassword();
    void SaveAsAnswered();
    // True when file is the document's file (also after a rename).
    bool IsSameFile(const std::filesystem::path& file);

    CFormulaEditor mEditor;
    std::optional<CPasswordEditDataRec> mPasswordAnswer;
    std::unique_ptr<CSaveAsDialogDataRec> mSaveAsAnswer;
    std::optional<BCFString> mSaveAsName;
    std::optional<BCFString> mUntitledTitle;
    bool mGateOpen = false;
};
