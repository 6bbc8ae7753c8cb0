#pragma once
// The document window of a custom indicator ('VXLf'): the indicator's name, its
// formula in an editor with a live syntax check, and the optional password lock.
// The document is a whole custom indicator spec; the window edits its formula and
// name and carries the rest (lines, colours, inputs) through unchanged. Main
// thread only.

#include "app/ui/CFormulaDocumentWindow.h"
#include "app/ui/FormulaDocumentToolbar.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "ui/BControl.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <filesystem>
#include <utility>
#include <vector>

constexpr OSType kCustomIndicatorWindowKind = FourCharCode("CstI");
// The string table of the window's texts.
inline constexpr const char* kCustIndsTable = "CustInds";

class CCustomIndicatorWindow : public CFormulaDocumentWindow
{
public:
    // A new untitled window (document nullptr) or one on document; constructing
    // does not open it (OpenWindow does).
    explicit CCustomIndicatorWindow(const std::filesystem::path* document);

    // Brings the window showing document to the front, or opens a new one on it
    // (nullptr: a new untitled one); 1 done, 0 failed (an unreadable document
    // opens untitled after the alert).
    static int OpenWindow(const std::filesystem::path* document);
    // Reads the default size of new windows (keeps the no-position marker when absent).
    static void LoadPrefs();
    // Registers the window's interface file and the file browser's opener 'FBIM'.
    static void Register();

    OSType GetKind() override { return kCustomIndicatorWindowKind; }
    OSType GetFileType() override;
    BCFString GetNibName() override { return BCFString("Custom Indicator"); }
    BCFString GetNibWindowName() override { return BCFString("CustInd"); }
    BCFString GetAutosaveName() override { return BCFString("CustomIndicator"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    void ReadFromFile(BFile& file) override;
    void WriteToFile(BFile& file) override;

    // The check of the editor's formula (the live one: neither flag).
    void CheckSyntax(bool selectError, bool checkReferences);
    const CCustomIndicatorSpec& GetSpec() const { return mSpec; }
    const CCustomIndicatorWindowStateRec& GetState() const { return mState; }

protected:
    uint8_t GetLockFlag() override { return mState.lockFlag; }
    vexil::DocumentPassword& GetPassword() override { return mState.password; }
    void SetLock(uint8_t flag) override { mState.lockFlag = flag; }
    BCFString GetKindText() override;
    std::filesystem::path GetDatabaseFolder() override;
    uint32_t GetDatabaseEvent() override { return FourCharCode("InDB"); }
    std::unique_ptr<CFileBrowserPopupMenu> MakeLocationPopup() override;
    MenuRef MakeReplaceMenu() override;
    BCFString GetDocumentName() override { return mSpec.GetDocumentName(); }
    void SetDocumentName(const BCFString& name) override { mSpec.SetDocumentName(name); }
    StHandle& LastSavedAlias() override;
    int32_t& UntitledCounter() override;

private:
    void Edited();
    // Keeps the form's controls at their distances from the edges they sit at: the
    // formula editor grows with the window both ways, the name, separator and syntax
    // line grow in width, and the syntax line stays at the bottom.
    void FitFormToWindow();

    BControl mSeparatorFrame;
    CCustomIndicatorSpec mSpec;
    CCustomIndicatorWindowStateRec mState;
    vexil::FormulaDocumentToolbar mToolbar;
    bool mFromFile = false;
    // The form's size and its controls' places as laid out, before any resize.
    QSize mFormSize;
    std::vector<std::pair<QPointer<QWidget>, QRect>> mFormPlaces;
};
