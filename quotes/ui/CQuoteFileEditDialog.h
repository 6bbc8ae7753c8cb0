#pragma once
// The sheet that edits a quote file's specification: ticker, security type, name and
// decimal places; the other fields pass through. Opened for a record without a
// ticker it creates: OK reads "Create" and the type follows the typed ticker. It
// changes no file: OK hands the edited copy to the opener. Main thread only.

#include "quotes/CQFileRec.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"

#include <optional>

class CQuoteFileEditDialog : public BDialog
{
public:
    // Registers the interface file "Quote File Edit".
    static void Register();
    // Opens the sheet on parent with a copy of spec; OK stores the result in *result
    // (which must outlive the sheet).
    CQuoteFileEditDialog(WindowRef parent, const CQFileRec& spec, std::optional<CQFileRec>* result);

    OSType GetKind() override { return FourCharCode("EdtQ"); }
    BCFString GetNibName() override { return BCFString("Quote File Edit"); }
    BCFString GetNibWindowName() override { return BCFString("Quote File Edit"); }
    // A type of 0 becomes Stock.
    void SetDialogData(const CQFileRec& spec);
    // The record as the controls now make it.
    CQFileRec MakeResult() const;
    int32_t GetResultData() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // The whole ticker selected, so typing replaces it.
    OSStatus DoWindowShown() override;

    BEditText& GetTickerField() { return mTicker; }
    BPopupMenu& GetTypePopup() { return mType; }
    BPopupMenu& GetDecimalsPopup() { return mDecimals; }
    BPushButton& GetOKButton() { return mOK; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void UpdateOKButton();

    CQFileRec mSpec;
    bool mCreating = false;
    std::optional<CQFileRec>* mResult;
    BEditText mTicker;     // 1000
    BPopupMenu mType;      // 1001
    BEditText mName;       // 1100
    BPopupMenu mDecimals;  // 1200
    BPushButton mOK;       // 1400
};
