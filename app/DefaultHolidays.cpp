#include "app/DefaultHolidays.h"

#include "quotes/CHolidaysDB.h"
#include "quotes/HolidayText.h"

#include <QFile>

// The resource lives in a static library; naming its initialiser keeps it linked in.
// (At global scope: the initialiser is declared where this is called.)
static void InitHolidaysResource()
{
    Q_INIT_RESOURCE(DefaultHolidays);
}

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
