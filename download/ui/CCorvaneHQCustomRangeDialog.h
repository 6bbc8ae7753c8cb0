#pragma once
// The custom range sheet of the HQ order window: two dates typed in the user's date
// format (digits, '/' and '-', at most 10 characters). An OK hands the parsed pair
// (0 for a text that is no date) to the parent; Cancel changes nothing. Main thread only.

#include "foundation/BDate.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"

#include <optional>
#include <utility>

class CCorvaneHQCustomRangeDialog : public BDialog
{
public:
    using Range = std::pair<BDate, BDate>;

    // Opens the sheet on parent showing start and end; an OK stores the typed pair in
    // *result (which must outlive the sheet).
    CCorvaneHQCustomRangeDialog(WindowRef parent, BDate start, BDate end, std::optional<Range>* result);
    ~CCorvaneHQCustomRangeDialog() override;

    OSType GetKind() override { return FourCharCode("HQDR"); }
    BCFString GetNibName() override { return BCFString("DQ"); }
    BCFString GetNibWindowName() override { return BCFString("CustomRange"); }
    // The pair parsed from the fields; answers 1.
    int32_t GetResultData() override;
    void SetDates(BDate start, BDate end);

protected:
    // Refuses a date the program cannot keep, with its alert, and keeps the sheet open.
    OSStatus DoOK(BCarbonEvent event) override;
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    BDate mStart;
    BDate mEnd;
    std::optional<Range>* mResult = nullptr;
    BEditText mStartField;   // 1000
    BEditText mEndField;     // 1100
};
