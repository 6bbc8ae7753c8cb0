#include "app/DefaultHolidays.h"

#include "foundation/BTextParserDelimitted.h"
#include "quotes/CHolidaysDB.h"

#include <QFile>

// The resource lives in a static library; naming its initialiser keeps it linked in.
// (At global scope: the initialiser is declared where this is called.)
static void InitHolidaysResource()
{
    Q_INIT_RESOURCE(DefaultHolidays);
}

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

void InstallDefaultHolidays()
{
    try
    {
        CHolidaysDB& database = CHolidaysDB::GetHolidaysDB();
        const BCFString name(vexil::kDefaultHolidaysName);
        if (database.HasHolidayFile(name))
            return;
        InitHolidaysResource();
        QFile resource(QString::fromUtf8(vexil::kDefaultHolidaysResource));
        if (!resource.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = resource.readAll();
        BVector<char> text;
        text.items.assign(bytes.begin(), bytes.end());
        CHolidaysDBRec file;
        file.name = BCFStringMut(name);
        file.holidays = vexil::ReadHolidayText(text);
        database.AddHolidayFile(file, false, nullptr, nullptr);
    }
    catch (...)
    {
    }
}
