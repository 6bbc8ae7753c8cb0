#pragma once
// The rules of the import settings form apart from its controls: which field each
// control edits, what the delimiter and field buttons read, and the repair of a
// settings entry whose holiday or mapping file has gone.

#include "foundation/BCFString.h"
#include "textimport/CUTISettingsRec.h"

#include <cstdint>
#include <vector>

namespace vexil {

// Control ids of the form.
inline constexpr int32_t kUTIFormAutoDetect = 2405;
inline constexpr int32_t kUTIFormDelimiter = 2430;
inline constexpr int32_t kUTIFormFirstField = 2431;   // + column 0..11
inline constexpr int32_t kUTIFormDelimiterLabel = 2410;
inline constexpr int32_t kUTIFormFirstFieldLabel = 2411;  // + column 0..11
inline constexpr int32_t kUTIFormErrorAction = 2110;
inline constexpr int32_t kUTIFormNewSymbolAction = 2111;
inline constexpr int32_t kUTIFormExistingDateAction = 2112;
inline constexpr int32_t kUTIFormReplaceNames = 2120;
inline constexpr int32_t kUTIFormSkipLines = 2121;
inline constexpr int32_t kUTIFormFilterWeekends = 2122;
inline constexpr int32_t kUTIFormFilterHolidays = 2123;
inline constexpr int32_t kUTIFormSkipLinesButton = 2130;
inline constexpr int32_t kUTIFormHolidayFile = 2140;
inline constexpr int32_t kUTIFormAdjustFields = 2210;
inline constexpr int32_t kUTIFormMapTickers = 2211;
inline constexpr int32_t kUTIFormAdjustButton = 2220;
inline constexpr int32_t kUTIFormMappingFile = 2230;
inline constexpr int32_t kUTIFormDateFormat = 2310;
inline constexpr int32_t kUTIFormNumberFormat = 2320;

// What a form control reports: a box's value (1 on), a pop-up's or button's item
// (code + 1), and for the file pop-ups and the boxes that switch them on the text of
// the pop-up's current item.
struct UTIFormInput
{
    int32_t value = 0;
    BCFString fileText;
};

// Applies the control's change to settings; false for a control that edits nothing
// (settings untouched). Ticking map tickers or filter holidays takes the file of its
// pop-up in the same change.
bool ApplyUTIFormControl(CUTISettingsRec& settings, int32_t control, const UTIFormInput& input);

// The titles of the delimiter button (first) and the twelve field buttons: "Auto"
// for each while autoDetect is on.
std::vector<BCFString> UTIFormButtonTitles(const CUTISettingsRec& settings);

// After the files of a pop-up changed: the index of the item naming file (case
// ignored), else 0. When the named file is gone (flag on or a name kept), the flag
// goes off and the name empty, and true is answered: the entry needs an edit.
bool RepairVanishedFile(bool& flag, BCFString& file, const std::vector<BCFString>& items, int32_t& index);

} // namespace vexil
