#pragma once
// The holidays window's side of the file-database editor: its table, the new
// holiday, the pasted-text reader and the calls into the holidays database.

#include "quotes/CHolidaysDB.h"
#include "quotes/FileDBEditorKind.h"

namespace vexil {

// The holidays window's error codes of its own.
inline constexpr int32_t kHolidaysEditAbandoned = 876543;
inline constexpr int32_t kHolidaysNoSingleFile = 49875;

struct HolidayEditorKind
{
    using Item = CHoliday;
    using File = CHolidaysDBRec;

    static const FileDBEditorTable& Table();
    // Today at midnight, a day later while the file lists that date, "Untitled".
    static CHoliday MakeNewItem(const BCFString& file);
    // Tab- or comma-separated lines of a date (date-order preferences) and a name;
    // reading stops at the first line of fewer than two fields, a line whose date
    // does not parse is skipped, an empty name becomes "Untitled". Text order,
    // duplicates kept.
    static BVector<CHoliday> ParseText(const BCFString& text);
    // The holiday's date under the date display preferences.
    static BCFString ItemKeyText(const CHoliday& holiday) { return holiday.date.Format(); }

    static void AddItem(const BCFString& file, const CHoliday& item, bool replace, CHoliday* old, bool* replaced)
    {
        CHolidaysDB::GetHolidaysDB().AddHoliday(file, item, replace, old, replaced, true);
    }
    static void AddItems(const BCFString& file, const BVector<CHoliday>& items, bool replace,
                         BVector<CHoliday>* replaced)
    {
        CHolidaysDB::GetHolidaysDB().AddHolidays(file, items, replace, replaced);
    }
    static void EditItem(const BCFString& file, const CHoliday& from, const CHoliday& to, bool replace,
                         CHoliday* old, bool* replaced)
    {
        CHolidaysDB::GetHolidaysDB().EditHoliday(file, from, to, replace, old, replaced);
    }
    static void RemoveItem(const BCFString& file, const CHoliday& item)
    {
        CHolidaysDB::GetHolidaysDB().RemoveHoliday(file, item);
    }
    static void RemoveItems(const BCFString& file, const BVector<CHoliday>& items)
    {
        CHolidaysDB::GetHolidaysDB().RemoveHolidays(file, items);
    }
    static void AddFile(const CHolidaysDBRec& file, bool replace, CHolidaysDBRec* old, bool* replaced)
    {
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(file, replace, old, replaced);
    }
    static void AddFiles(const BVector<CHolidaysDBRec>& files, bool replace)
    {
        CHolidaysDB::GetHolidaysDB().AddHolidayFiles(files, replace, nullptr);
    }
    static void GetFiles(const BVector<BCFStringMut>& names, BVector<CHolidaysDBRec>& out)
    {
        CHolidaysDB::GetHolidaysDB().GetHolidayFiles(names, out);
    }
    static void RemoveFile(const BCFString& name) { CHolidaysDB::GetHolidaysDB().RemoveHolidayFile(name); }
    static void RemoveFiles(const BVector<BCFStringMut>& names) { CHolidaysDB::GetHolidaysDB().RemoveHolidayFiles(names); }
    static void RenameFile(const BCFString& from, const BCFString& to, bool replace, CHolidaysDBRec* old,
                           bool* replaced)
    {
        CHolidaysDB::GetHolidaysDB().RenameHolidayFile(from, to, replace, old, replaced);
    }
    static void DuplicateFile(const BCFString& from, const BCFString& to)
    {
        CHolidaysDB::GetHolidaysDB().DuplicateHolidayFile(from, to);
    }
    static void GetFileNames(BVector<BCFStringMut>& out) { CHolidaysDB::GetHolidaysDB().GetHolidayFileNames(out); }
    // A copy of the file's holidays in date order; none for an absent file.
    static BVector<CHoliday> GetItemsOf(const BCFString& name)
    {
        auto list = CHolidaysDB::GetHolidaysDB().GetHolidays(name);
        return list ? BVector<CHoliday>(list->items, 1) : BVector<CHoliday>(1);
    }
};

} // namespace vexil

namespace vexil {
// How the holidays window stores a selected holiday's date in its preferences:
// month first, with the century, '/' between, no zero padding, whatever the
// date display preferences say, so the stored selection survives their change.
BCFString FormatHolidaySelectionDate(BDate date);
// The date of such a text (0 when it is none).
BDate ParseHolidaySelectionDate(const BCFString& text);
} // namespace vexil
