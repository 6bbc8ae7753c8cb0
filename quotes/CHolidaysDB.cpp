#include "quotes/CHolidaysDB.h"

#include "quotes/ProcessSlot.h"

bool vexil::HolidaysDBKind::IsSameItem(const CHoliday& a, const CHoliday& b)
{
    return a.date == b.date && a.name.IsEqual(b.name, true);
}

CHolidaysDB& CHolidaysDB::GetHolidaysDB()
{
    return vexil::ProcessSlot<CHolidaysDB>::GetOrMake([] {
        std::unique_ptr<CHolidaysDB> db(new CHolidaysDB);
        db->ReadDB();
        return db;
    });
}

void CHolidaysDB::DeleteHolidaysDB()
{
    vexil::ProcessSlot<CHolidaysDB>::Take();
}

BDate CHolidaysDB::GetLastTradingDayBefore(const BCFString& name, BDate date)
{
    date.PreviousWeekday();
    // One snapshot instead of a locked look-up per day.
    const std::unique_ptr<CHolidayList> holidays = GetHolidays(name);
    if (!holidays)
        return date;
    // Step by weekdays, so a holiday on a Monday never yields the Sunday before.
    while (IsHolidayDate(*holidays, date))
        date.PreviousWeekday();
    return date;
}
