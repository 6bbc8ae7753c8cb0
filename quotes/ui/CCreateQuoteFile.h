#pragma once
// The small tool window that creates one new, empty quote file: ticker, type, name
// and decimal places. The type follows the typed ticker; an existing file of that
// ticker and type is replaced only after asking. The creation becomes the first
// undoable step of the new file's quote editor. Main thread only.

#include "quotes/CQFileRec.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"
#include "ui/BWindowController.h"

class CCreateQuoteFile : public BWindowController
{
public:
    // Brings the open window to the front, or opens one.
    static CCreateQuoteFile* Show();

    OSType GetKind() override { return FourCharCode("CrQF"); }
    BCFString GetNibName() override { return BCFString("Quote File Edit"); }
    BCFString GetNibWindowName() override { return BCFString("Create Quote File"); }
    BCFString GetAutosaveName() override { return BCFString("CreateQuoteFileWindow"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus AlertSheetOK() override;

    // Builds the new file's settings from the fields; beeps for an empty ticker,
    // asks before replacing an existing file, else creates.
    void DoOK();

    BEditText& GetTickerField() { return mTicker; }
    BEditText& GetNameField() { return mName; }
    BPopupMenu& GetTypePopup() { return mType; }
    BPushButton& GetOKButton() { return mOK; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    CCreateQuoteFile() = default;
    void UpdateOKButton();
    // Remembers the type, closes the window, creates the file and hands the creation
    // to the new file's quote editor.
    void Create();

    BEditText mTicker;     // 1000
    BEditText mName;       // 1100
    BPopupMenu mType;      // 1001
    BPopupMenu mDecimals;  // 1200
    BPushButton mOK;       // 1400
    CQFileRec pendingSpecs;
};
