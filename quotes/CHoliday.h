#pragma once
// One holiday of a calendar: a date at midnight and a name of 1 to 63 characters.
// Holidays order and compare by their date alone, so a calendar holds one
// holiday per date. Streamed as the uint32 date, then the name as a BCFString.

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

namespace vexil {
// The longest holiday name, in UTF-16 units.
inline constexpr int32_t kMaxHolidayNameLength = 63;
// Validation codes of a holiday.
inline constexpr int32_t kHolidayNameEmpty = 1234581;
inline constexpr int32_t kHolidayNameTooLong = 1234582;
inline constexpr int32_t kHolidayDateMissing = 1234583;
} // namespace vexil

class CHoliday
{
public:
    // Date 0 and the empty name (not valid).
    CHoliday() = default;
    // The name is cut to its first 63 characters.
    CHoliday(BDate date, const BCFString& name);
    // The date parsed from text with the date-order preferences (0 when it is not a
    // date); the name cut as above.
    CHoliday(const BCFString& dateText, const BCFString& name);

    BDate date;
    BCFString name;

    // Date not 0 and a name of 1 to 63 characters.
    bool IsValid() const;
    // An empty name becomes "Untitled", a longer one is cut to 63; then IsValid.
    bool FixName();
    // Throws 1234581 (empty name), 1234582 (64 or more characters) or 1234583
    // (date 0), name checks first; returns the name's length.
    int32_t Validate() const;
    // The date under the date display preferences, a tab, the name.
    BCFString GetText() const;

    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    friend bool operator<(const CHoliday& a, const CHoliday& b) { return a.date < b.date; }
    friend bool operator==(const CHoliday& a, const CHoliday& b) { return a.date == b.date; }
};

template <>
struct vexil::StreamMinSize<CHoliday>
{
    static constexpr int32_t value = 8;
};

// A calendar's holidays in date order, one per date.
using CHolidayList = BVectorSorted<CHoliday>;

// Bisection by date over a list in date order; no lock, so workers test a copy.
bool IsHolidayDate(const CHolidayList& list, BDate date);
// The name of the holiday on that date; empty when there is none.
BCFString GetHolidayName(const CHolidayList& list, BDate date);
// The holiday part of a calendar record: int32 count, then each holiday's date and
// name. Reading replaces the list's items, puts each holiday in its place (a later
// one of the same date wins) and refuses a count the bytes left cannot hold.
void StreamOutHolidays(const CHolidayList& list, BStream& stream);
void StreamInHolidays(CHolidayList& list, BStream& stream);
