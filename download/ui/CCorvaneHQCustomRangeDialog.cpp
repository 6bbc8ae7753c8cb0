/*
 * Takes a start and an end date as typed text and hands the parsed pair back through a pointer the
 * opener supplies. The stored dates fill the two fields, DoOK checks the texts, and GetResultData
 * parses them and writes the pair. That pointer is the only way out for the result, so the
 * optional behind it stays untouched until GetResultData runs.
 */
#include "download/ui/CCorvaneHQCustomRangeDialog.h"

#include "download/ui/DQForms.h"
#include "foundation/CharacterFilters.h"
#include "ui/BCarbonEvent.h"
#include "ui/DateFieldCheck.h"

namespace {

constexpr int32_t kOKButton = 1400;
constexpr int32_t kCancelButton = 1401;
constexpr int32_t kDateLength = 10;

} // namespace

CCorvaneHQCustomRangeDialog::CCorvaneHQCustomRangeDialog(WindowRef parent, BDate start, BDate end,
                                                         std::optional<Range>* result)
    : mStart(start), mEnd(end), mResult(result)
{
    // Forms and parent are set before Open so both are in place when the window is built.
    vexil::RegisterDQForms();
    SetParentWindow(parent);
    Open();
}

CCorvaneHQCustomRangeDialog::~CCorvaneHQCustomRangeDialog() = default;

void CCorvaneHQCustomRangeDialog::SetDates(BDate start, BDate end)
{
    // Changes only the stored pair; the fields show it when SetWidgets next runs.
    mStart = start;
    mEnd = end;
}

void CCorvaneHQCustomRangeDialog::DefineWidgets()
{
    mStartField.AttachByID(1000, GetWindowRef());
    mEndField.AttachByID(1100, GetWindowRef());
    ConnectCommandButton(kOKButton, kHICommandOK);
    ConnectCommandButton(kCancelButton, kHICommandCancel);
}

void CCorvaneHQCustomRangeDialog::SetWidgets()
{
    // Ten characters just hold a full date such as 12/31/2024.
    for (BEditText* field : {&mStartField, &mEndField})
        field->SetUp(FilterDateChars, kDateLength, false, false);
    mStartField.SetText(mStart.Format(), true);
    mEndField.SetText(mEnd.Format(), true);
    mStartField.SetFocus(1);
}

OSStatus CCorvaneHQCustomRangeDialog::DoOK(BCarbonEvent event)
{
    // Returning here without reaching BDialog::DoOK is what keeps the sheet open.
    if (!vexil::CheckDateFields({{&mStartField, "Start date"}, {&mEndField, "End date"}}))
        return 0;
    return BDialog::DoOK(event);
}

int32_t CCorvaneHQCustomRangeDialog::GetResultData()
{
    BDate start;
    BDate end;
    start.SetFromString(mStartField.GetText());
    end.SetFromString(mEndField.GetText());
    if (mResult != nullptr)
        *mResult = Range(start, end);
    return 1;
}
