#pragma once
// The sheet in which the user completes a new quote file's settings when a
// running import halts on a ticker that is not in the database: its security name,
// its decimal places and, when nothing fixed it, its security type. It creates
// nothing itself: OK hands the record back. Kind 'TICr'. Main thread only.

#include "quotes/CQFileRec.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

#include <optional>

inline constexpr OSType kUTICreateTickerSheetKind = FourCharCode("TICr");

class CUTICreateTickerDialog : public BDialog
{
public:
    // Opens the sheet on parent. typeOpen: the user chooses the security type;
    // otherwise spec's type stays (a type of 0 becomes Stock). An OK stores the
    // completed record in *result (which must outlive the sheet).
    CUTICreateTickerDialog(WindowRef parent, bool typeOpen, const CQFileRec& spec, std::optional<CQFileRec>* result);

    OSType GetKind() override { return kUTICreateTickerSheetKind; }
    BCFString GetNibName() override { return BCFString("UTI Progress"); }
    BCFString GetNibWindowName() override { return BCFString("UTI Progress Create Quote File"); }

    // The record with the name typed, the decimals chosen (999 for "Default") and,
    // when open, the type chosen.
    int32_t GetResultData() override;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    BStaticText mTicker;        // 1000
    BEditText mName;            // 1100
    BPopupMenu mSecType;        // 1001
    BStaticText mFixedType;     // 1002
    BPopupMenu mDecimals;       // 1200
    bool mTypeOpen = false;
    CQFileRec mSpec;
    std::optional<CQFileRec>* mResult = nullptr;
};
