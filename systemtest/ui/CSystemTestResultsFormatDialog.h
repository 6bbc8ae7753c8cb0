#pragma once
// The sheet that sets how a results list shows prices (decimals, negatives in
// parentheses or red) and which optional columns it shows. The percent settings
// have no control and pass through unchanged. Main thread only.

#include "foundation/MacTypes.h"
#include "systemtest/CSystemTestResultsFormatRec.h"
#include "ui/BCheckbox.h"
#include "ui/BDialog.h"
#include "ui/BPopupMenu.h"

#include <array>
#include <cstdint>
#include <optional>

constexpr OSType kResultsFormatSheetKind = FourCharCode("SRFt");

class CSystemTestResultsFormatDialog : public BDialog
{
public:
    // The column bit each column checkbox (ids 2000, 2010, ... 2160) stands for.
    static constexpr std::array<uint8_t, 17> kColumnBitOfBox = {1,  2,  4,  5,  6,  8,  9,  10, 12,
                                                                 13, 15, 16, 17, 18, 20, 21, 22};

    // Opens the sheet on parent with a working copy of source; an OK stores the new
    // format in *result (which must outlive the sheet; nullptr: nowhere).
    CSystemTestResultsFormatDialog(WindowRef parent, const CSystemTestResultsFormatRec& source,
                                   std::optional<CSystemTestResultsFormatRec>* result);

    OSType GetKind() override { return kResultsFormatSheetKind; }
    BCFString GetNibName() override { return BCFString("System Test"); }
    BCFString GetNibWindowName() override { return BCFString("Test Results Format"); }

    // Copies the format fields and the column bits.
    void SetData(const CSystemTestResultsFormatRec& source) { mFormat = source; }
    // The controls read back into the working copy: decimals from the pop-up (the
    // floating item and any other give -99), the two flags, exactly the bits of the
    // checked boxes; the percent fields as they came. Stores it; answers 1.
    int32_t GetResultData() override;

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    BPopupMenu mDecimalsPopup;
    BCheckbox mParensBox;
    BCheckbox mRedBox;
    std::array<BCheckbox, kColumnBitOfBox.size()> mColumnBoxes;
    CSystemTestResultsFormatRec mFormat;
    std::optional<CSystemTestResultsFormatRec>* mResult = nullptr;
};
