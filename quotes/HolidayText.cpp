#include "quotes/HolidayText.h"

#include "foundation/BTextParserDelimitted.h"

namespace vexil {

CHolidayList ReadHolidayText(const BVector<char>& text)
{
    CHolidayList holidays;
    BTextParserDelimitted parser(text, nullptr, 0, true, true);
    while (parser.NextRecord(true) && parser.fieldCount >= 2)
    {
        BDate date;
        // Month before day and the year last, so the shipped text reads the same under
        // every user's date settings.
        date.Parse(parser.fields[1], false, false);
        CHoliday holiday(date, BCFString(ConstStr255Param(parser.fields[2])));
        holiday.FixName();
        if (!holiday.date.IsNull())
            holidays.Insert(holiday);
    }
    return holidays;
}

} // namespace vexil
