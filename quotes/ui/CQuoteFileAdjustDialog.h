#pragma once
// The sheet that settles an adjustment of a quote file's history before it is done:
// kind, date and amount, with split ratios to pick from and an explanation that
// follows every change. OK stays disabled while the date or the amount is invalid.
// Main thread only.

#include "quotes/CQuoteAdjustRec.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"
#include "ui/BStaticText.h"

#include <optional>

class CQuoteFileAdjustDialog : public BDialog
{
public:
    // Registers the interface file "Quote File Adjust".
    static void Register();
    // Opens the sheet on parent with the proposal; OK stores the result in *result.
    CQuoteFileAdjustDialog(WindowRef parent, const CQuoteAdjustRec& proposal, std::optional<CQuoteAdjustRec>* result);
    ~CQuoteFileAdjustDialog() override;

    OSType GetKind() override { return FourCharCode("SplQ"); }
    BCFString GetNibName() override { return BCFString("Quote File Adjust"); }
    BCFString GetNibWindowName() override { return BCFString("Quote File Adjust"); }
    // A kind of 0 or above 3 becomes a split.
    void SetDialogData(const CQuoteAdjustRec& adjust);
    // The record the controls now make.
    CQuoteAdjustRec MakeResult() const;
    int32_t GetResultData() override;
    // Refuses a date the program cannot keep, with its alert; the sheet stays.
    OSStatus DoOK(BCarbonEvent event) override;
    void DidCreateWindow() override;
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // The amount of the ratio command in the field, then the explanation.
    void SetSplitRatio(OSType command);
    void UpdateExplanation();

    BEditText& GetAmountField() { return mAmount; }
    BEditText& GetDateField() { return mDate; }
    BPopupMenu& GetKindPopup() { return mKind; }
    BPopupMenu& GetRatioPopup() { return mRatios; }
    BStaticText& GetExplanation() { return mExplanation; }
    BPushButton& GetOKButton() { return mOK; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    CQuoteAdjustRec mAdjust;
    std::optional<CQuoteAdjustRec>* mResult;
    BPopupMenu mKind;          // 1000
    BEditText mDate;           // 1001
    BEditText mAmount;         // 1002
    BPopupMenu mRatios;        // 1003
    BStaticText mExplanation;  // 1004
    BPushButton mOK;           // 1400
};
