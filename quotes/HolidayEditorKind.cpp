/*
 * Supplies the shared editor actions with the holidays window's texts and codes, a new holiday on
 * a free date, and holidays read from pasted text. The two functions at the end convert a
 * selection's date to and from a fixed text form and must agree on it.
 */
#include "quotes/HolidayEditorKind.h"

#include "foundation/BTextParserDelimitted.h"

namespace vexil {

const FileDBEditorTable& HolidayEditorKind::Table()
{
    // Built once, on the first call, so the returned reference stays valid for callers to keep.
    static const FileDBEditorTable table{
        "Holidays",
        kHolidayFileNameEmpty,
        kHolidaysEditAbandoned,
        kHolidaysNoSingleFile,
        "Add Holiday",
        "Remove Holiday(s)",
        "Edit Holiday",
        "A holiday for ",
        {1001001, 1001002, 1001003},
        {"Could not edit the specified Holiday item.", "Failed to add a new Holiday item.",
         "Failed to remove the specified Holiday item(s)."},
        "Show Holidays Window",
        FourCharCode("HOLI"),
    };
    return table;
}

CHoliday HolidayEditorKind::MakeNewItem(const BCFString& file)
{
    CHoliday holiday(BDate(), GetCommonString(110001));
    // If today and tomorrow are both listed, the new holiday lands on the day after tomorrow. A
    // null date ends the search at once.
    holiday.date.SetToToday();
    // Dates count civil seconds, so a whole day onwards is the next midnight even
    // across a daylight-saving change.
    while (!holiday.date.IsNull() && CHolidaysDB::GetHolidaysDB().IsHoliday(file, holiday.date))
        holiday.date.Add(int32_t(BDate::kSecondsPerDay));
    return holiday;
}

BVector<CHoliday> HolidayEditorKind::ParseText(const BCFString& text)
{
    BVector<CHoliday> holidays(1);
    BTextParserDelimitted parser(text, nullptr, 0, true, true);
    while (parser.NextRecord(true) && parser.fieldCount >= 2)
    {
        // Fields count from 1, so these are the two that the loop condition guarantees.
        CHoliday holiday(BCFString(parser.fields[1]), BCFString(parser.fields[2]));
        holiday.FixName();
        if (!holiday.date.IsNull())
            holidays.push_back(holiday);
    }
    return holidays;
}

} // namespace vexil

namespace vexil {

BCFString FormatHolidaySelectionDate(BDate date)
{
    return date.Format(false, true, false, false, '/');
}

BDate ParseHolidaySelectionDate(const BCFString& text)
{
    BDate date;
    // Month is read before day, as FormatHolidaySelectionDate writes it; otherwise a stored 3/4
    // would turn from March 4 into April 3.
    date.ParseFromString(text, false, false);
    return date;
}

} // namespace vexil
