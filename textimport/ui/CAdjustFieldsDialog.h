#pragma once
// The sheet in which the user edits the six field adjustments of a set of import
// settings: for Open, High, Low, Close, Volume and Open Interest an operation and an
// amount. Its copy is independent of the caller's settings until OK. Main thread only.

#include "foundation/MacTypes.h"
#include "textimport/CUTISettingsRec.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"

#include <array>
#include <optional>

constexpr OSType kAdjustFieldsSheetKind = FourCharCode("AdjF");

class CAdjustFieldsDialog : public BDialog
{
public:
    // Opens the sheet on parent with a copy of adjustments; an OK stores the new
    // adjustments in *result (which must outlive the sheet; nullptr: nowhere).
    CAdjustFieldsDialog(WindowRef parent, const CUTIAdjustments& adjustments,
                        std::optional<CUTIAdjustments>* result);

    OSType GetKind() override { return kAdjustFieldsSheetKind; }
    BCFString GetNibName() override { return BCFString("Adjust Fields"); }
    BCFString GetNibWindowName() override { return BCFString("Adjust Fields"); }
    BCFString GetAutosaveName() override { return BCFString("AdjustFieldsSheet"); }

    // The rows read back: operation = item - 1, amount parsed with the display markers.
    int32_t GetResultData() override;
    // Choosing an operation puts the focus into the amount of its row. OK stays
    // inactive while a divide row's amount rounds to 0, so an import never stores the
    // division-by-zero result.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    CUTIAdjustments ReadRows();
    void UpdateOKButton();

    std::array<BPopupMenu, 6> mOperations;
    std::array<BEditText, 6> mAmounts;
    CUTIAdjustments mAdjustments;
    std::optional<CUTIAdjustments>* mResult = nullptr;
};
