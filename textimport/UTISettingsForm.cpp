/*
 * Translates between the import settings form and its settings record without touching the
 * controls themselves. A control's change goes into the record through its id, the button titles
 * are read back from the record, and a chosen file that no longer exists is cleared from it.
 */
#include "textimport/UTISettingsForm.h"

#include "foundation/CommonStrings.h"

namespace vexil {
namespace {

// Items count from 1 and stored codes from 0, so the third item is stored as 2.
int16_t Code(const UTIFormInput& input)
{
    return int16_t(input.value - 1);
}

bool On(const UTIFormInput& input)
{
    return input.value == 1;
}

} // namespace

bool ApplyUTIFormControl(CUTISettingsRec& settings, int32_t control, const UTIFormInput& input)
{
    // The field buttons have consecutive ids, so the difference is the column: 2433 gives 2, while
    // the delimiter's 2430 gives -1 and goes on to the switch. The range test must come before the
    // cast to size_t, which would turn a negative column into a huge index.
    const int32_t column = control - kUTIFormFirstField;
    if (column >= 0 && column < kUTIColumnCount)
    {
        settings.fields[size_t(column)] = Code(input);
        return true;
    }
    switch (control)
    {
    case kUTIFormAutoDetect: settings.autoDetect = On(input); return true;
    case kUTIFormDelimiter: settings.delimiter = Code(input); return true;
    case kUTIFormErrorAction: settings.errorAction = Code(input); return true;
    case kUTIFormNewSymbolAction: settings.newSymbolAction = Code(input); return true;
    case kUTIFormExistingDateAction: settings.existingDateAction = Code(input); return true;
    case kUTIFormReplaceNames: settings.replaceSecurityNames = On(input); return true;
    case kUTIFormSkipLines: settings.skipSpecificLines = On(input); return true;
    case kUTIFormFilterWeekends: settings.filterWeekends = On(input); return true;
    case kUTIFormAdjustFields: settings.adjustFields = On(input); return true;
    // The file name is stored whether the box goes on or off, so fileText must be filled in both
    // cases or the stored name is lost.
    case kUTIFormFilterHolidays:
        settings.filterHolidays = On(input);
        settings.holidayFileName = input.fileText;
        return true;
    case kUTIFormMapTickers:
        settings.mapTickers = On(input);
        settings.mappingFileName = input.fileText;
        return true;
    case kUTIFormHolidayFile: settings.holidayFileName = input.fileText; return true;
    case kUTIFormMappingFile: settings.mappingFileName = input.fileText; return true;
    case kUTIFormDateFormat: settings.dateFormat = Code(input); return true;
    case kUTIFormNumberFormat: settings.numberFormat = Code(input); return true;
    default: return false;
    }
}

std::vector<BCFString> UTIFormButtonTitles(const CUTISettingsRec& settings)
{
    std::vector<BCFString> titles;
    titles.reserve(kUTIColumnCount + 1);
    // Both paths give the same number of titles, so a title's index means the same button in
    // either.
    if (settings.autoDetect)
    {
        titles.assign(kUTIColumnCount + 1, LocalizedString("UTI Settings", "Auto"));
        return titles;
    }
    titles.push_back(settings.GetDelimiterText());
    for (int32_t column = 0; column < kUTIColumnCount; ++column)
        titles.push_back(settings.GetFieldText(column));
    return titles;
}

bool RepairVanishedFile(bool& flag, BCFString& file, const std::vector<BCFString>& items, int32_t& index)
{
    index = 0;
    // With no flag and no name, nothing can have gone. A flag without a name is still searched
    // for, and goes off unless an item is empty too.
    if (!flag && file.GetLength() == 0)
        return false;
    // A match leaves the flag alone, on or off. With the items "None", "US" and "UK", the file
    // "uk" gives index 2 and false; once "UK" is gone, it gives index 0 and true.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Compare(file, false, false) == 0)
        {
            index = int32_t(i);
            return false;
        }
    flag = false;
    file = BCFString("");
    return true;
}

} // namespace vexil
