#pragma once
// The holidays database: named holiday calendars, kept in the file "Holidays" of
// the "Utils" folder and written after every change. Every committed change is
// announced with the message 'VXLh' (size 0, no parameter). File form, all numbers
// big-endian:
//   short header ('VXLa', 'VXLh', version 1); int32 calendar count F; per calendar:
//   name (int32 UTF-8 byte count, bytes), int32 holiday count H, H x (uint32 date,
//   name as a counted UTF-8 text).
// Errors are BException values with only the code set (12345xx below).

#include "foundation/BCFStringMut.h"
#include "foundation/MacTypes.h"
#include "quotes/CHoliday.h"
#include "quotes/NamedListsDB.h"

#include <cstdint>
#include <memory>
#include <vector>

class BStream;

namespace vexil {
inline constexpr OSType kHolidaysFileType = FourCharCode("VXLh");
inline constexpr MessageT kHolidaysChangedMessage = FourCharCode("VXLh");
inline constexpr const char* kHolidaysFileName = "Holidays";
inline constexpr int32_t kHolidayFileNameEmpty = 1234567;
inline constexpr int32_t kHolidayFileNameTooLong = 1234568;
inline constexpr int32_t kHolidayFileExists = 1234569;
inline constexpr int32_t kHolidayNotFound = 1234570;   // also: the change would change nothing
inline constexpr int32_t kHolidayExists = 1234584;
} // namespace vexil

// One calendar: a name of 1 to 31 characters and its holidays in date order.
// Calendars order and compare by name ignoring case.
struct CHolidaysDBRec
{
    BCFStringMut name;
    CHolidayList holidays;

    friend bool operator<(const CHolidaysDBRec& a, const CHolidaysDBRec& b) { return a.name < b.name; }
    friend bool operator==(const CHolidaysDBRec& a, const CHolidaysDBRec& b) { return a.name == b.name; }
};

namespace vexil {
// What makes the shared named-lists core the holidays database.
struct HolidaysDBKind
{
    using Item = CHoliday;
    using File = CHolidaysDBRec;
    static constexpr int32_t kCodeBase = kHolidayFileNameEmpty;
    static constexpr OSType kFileType = kHolidaysFileType;
    static constexpr MessageT kMessage = kHolidaysChangedMessage;
    static constexpr const char* kFileName = kHolidaysFileName;
    // A calendar record takes at least its name's count and its holiday count.
    static constexpr int32_t kMinFileRecordSize = 8;
    // Adding several saves once one passed validation, even when none was added.
    static constexpr bool kSaveWhenOnlyAccepted = true;

    static void Validate(const CHoliday& holiday) { holiday.Validate(); }
    // Same date and exactly the same name (case respected).
    static bool IsSameItem(const CHoliday& a, const CHoliday& b);
    static CHolidayList& Items(CHolidaysDBRec& file) { return file.holidays; }
    static const CHolidayList& Items(const CHolidaysDBRec& file) { return file.holidays; }
    static void StreamOutItems(const CHolidayList& list, BStream& stream) { StreamOutHolidays(list, stream); }
    static void StreamInItems(CHolidayList& list, BStream& stream) { StreamInHolidays(list, stream); }
};
} // namespace vexil

class CHolidaysDB : public vexil::NamedListsDB<vexil::HolidaysDBKind>
{
public:
    // The database of the current process context; the first call makes it and
    // reads the file (a read error passes to the caller and leaves no database).
    static CHolidaysDB& GetHolidaysDB();
    // At quit: ends the database; nothing when none exists.
    static void DeleteHolidaysDB();

    // Replaces the calendars by the file's (none when there is no file); a read
    // error throws and keeps the calendars as they were.
    void Reload() { ReadDB(); }
    void ReadHolidaysDB() { ReadDB(); }
    // Saves every calendar atomically; a failure throws and leaves the old file.
    void WriteHolidaysDB() { WriteDB(); }

    // Whether a calendar of that name (ignoring case) exists; never throws.
    bool HasHolidayFile(const BCFString& name) { return HasFile(name); }
    // Index of the calendar in name order; 1234570 when absent.
    int32_t FindHolidayFileIndex(const BCFString& name) { return FindFileIndex(name); }
    // False also when the calendar does not exist.
    bool IsHoliday(const BCFString& name, BDate date) { return HasItem(name, CHoliday(date, BCFString())); }
    // The weekday before date, stepped back one calendar day at a time while it is
    // a holiday of the calendar.
    BDate GetLastTradingDayBefore(const BCFString& name, BDate date);
    // A snapshot of the calendar's holidays; nullptr when it does not exist.
    std::unique_ptr<CHolidayList> GetHolidays(const BCFString& name) { return GetItems(name); }
    void GetHolidayPointers(const BCFString& name, std::vector<std::unique_ptr<CHoliday>>& out)
    {
        GetItemPointers(name, out);
    }
    // Calendar names in name order, through out's Insert (out is emptied first).
    void GetHolidayFileNames(BVector<BCFStringMut>& out) { GetFileNames(out); }
    void GetHolidayFileNamePointers(std::vector<std::unique_ptr<BCFStringMut>>& out) { GetFileNamePointers(out); }
    // Copies of the calendars of the given names that exist.
    void GetHolidayFiles(const BVector<BCFStringMut>& names, BVector<CHolidaysDBRec>& out) { GetFiles(names, out); }

    // 123458x for an invalid holiday, 1234570 for an absent calendar, 1234584 for
    // a taken date unless replace (then the old holiday is reported). Writes the file
    // only when save is set; broadcasts either way.
    void AddHoliday(const BCFString& name, const CHoliday& holiday, bool replace, CHoliday* oldOut,
                    bool* replacedOut, bool save)
    {
        AddItem(name, holiday, replace, oldOut, replacedOut, save);
    }
    // Errors of single holidays are swallowed; 1234570 when none is valid. Writes
    // once when one was valid; one broadcast per holiday added.
    void AddHolidays(const BCFString& name, const BVector<CHoliday>& holidays, bool replace,
                     BVector<CHoliday>* replacedOut)
    {
        AddItems(name, holidays, replace, replacedOut);
    }
    // 1234570 for an identical date and name or an absent old holiday; 1234584 when
    // the new date is taken (the old holiday's own date included) unless replace.
    void EditHoliday(const BCFString& name, const CHoliday& oldHoliday, const CHoliday& newHoliday, bool replace,
                     CHoliday* oldOut, bool* replacedOut)
    {
        EditItem(name, oldHoliday, newHoliday, replace, oldOut, replacedOut);
    }
    // By date; 1234570 when absent (for the list: when none was removed).
    void RemoveHoliday(const BCFString& name, const CHoliday& holiday) { RemoveItem(name, holiday); }
    void RemoveHolidays(const BCFString& name, const BVector<CHoliday>& holidays) { RemoveItems(name, holidays); }

    // 1234567 empty, 1234568 of 32 characters or more.
    static void CheckFileName(const BCFString& name) { NamedListsDB::CheckFileName(name); }
    // 1234569 when the name is taken unless replace (then the old one is reported).
    void AddHolidayFile(const CHolidaysDBRec& file, bool replace, CHolidaysDBRec* oldOut, bool* replacedOut)
    {
        AddFile(file, replace, oldOut, replacedOut);
    }
    void AddHolidayFiles(const BVector<CHolidaysDBRec>& files, bool replace, BVector<CHolidaysDBRec>* replacedOut)
    {
        AddFiles(files, replace, replacedOut);
    }
    void RemoveHolidayFile(const BCFString& name) { RemoveFile(name); }
    void RemoveHolidayFiles(const BVector<BCFStringMut>& names) { RemoveFiles(names); }
    void DuplicateHolidayFile(const BCFString& oldName, const BCFString& newName) { DuplicateFile(oldName, newName); }
    void RenameHolidayFile(const BCFString& oldName, const BCFString& newName, bool replace, CHolidaysDBRec* oldOut,
                           bool* replacedOut)
    {
        RenameFile(oldName, newName, replace, oldOut, replacedOut);
    }

private:
    CHolidaysDB() = default;
};
