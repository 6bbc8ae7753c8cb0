/*
 * Builds, repairs, checks and streams single holidays, and looks them up by date in a sorted list.
 * The constructors and FixName cut a long name to the limit, while Validate changes nothing and
 * throws the code of the first rule broken. The look-ups rely on the list being in date order, so
 * reading a list ends with a step that restores that order.
 */
#include "quotes/CHoliday.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/SideDatabaseFiles.h"

#include <utility>

#include <vector>

namespace {

constexpr int32_t kUntitledString = 110001;

} // namespace

CHoliday::CHoliday(BDate date, const BCFString& name)
    : date(date), name(name.Left(vexil::kMaxHolidayNameLength))
{
}

CHoliday::CHoliday(const BCFString& dateText, const BCFString& name)
    : name(name.Left(vexil::kMaxHolidayNameLength))
{
    date.SetFromString(dateText);
}

bool CHoliday::IsValid() const
{
    const CFIndex length = name.GetLength();
    return !date.IsNull() && length >= 1 && length <= vexil::kMaxHolidayNameLength;
}

bool CHoliday::FixName()
{
    if (name.GetLength() == 0)
        name = GetCommonString(kUntitledString);
    else if (name.GetLength() > vexil::kMaxHolidayNameLength)
        name = name.Left(vexil::kMaxHolidayNameLength);
    // Only the name is repaired, so a holiday with a null date still gives false here.
    return IsValid();
}

int32_t CHoliday::Validate() const
{
    const CFIndex length = name.GetLength();
    if (length == 0)
        BException::Throw(vexil::kHolidayNameEmpty);
    if (length > vexil::kMaxHolidayNameLength)
        BException::Throw(vexil::kHolidayNameTooLong);
    if (date.IsNull())
        BException::Throw(vexil::kHolidayDateMissing);
    return int32_t(length);
}

BCFString CHoliday::GetText() const
{
    BCFStringMut text(date.Format());
    text.AppendChar('\t');
    text.Append(name);
    return text;
}

void CHoliday::StreamOut(BStream& stream) const
{
    // StreamIn reads the date and the name in this same order; the two must change together.
    date.StreamOut(stream);
    name.StreamOut(stream);
}

void CHoliday::StreamIn(BStream& stream)
{
    date.StreamIn(stream);
    name.StreamIn(stream);
}

bool IsHolidayDate(const CHolidayList& list, BDate date)
{
    // Holidays compare by date alone, so a probe with an empty name finds the entry whatever it is
    // called.
    return list.FindItem(CHoliday(date, BCFString())) >= 0;
}

BCFString GetHolidayName(const CHolidayList& list, BDate date)
{
    const int32_t index = list.FindItem(CHoliday(date, BCFString()));
    return index < 0 ? BCFString() : list[index].name;
}

void StreamOutHolidays(const CHolidayList& list, BStream& stream)
{
    StreamOutItems(list.items, stream);
}

void StreamInHolidays(CHolidayList& list, BStream& stream)
{
    // Items go into a separate vector first, so a throw while reading leaves the caller's list as
    // it was.
    std::vector<CHoliday> read;
    StreamInItems(read, stream);
    vexil::SetSortedFromFileOrder(list, std::move(read));
}
