/*
 * Turns a 32-bit count of seconds since the start of 1904 into calendar fields and texts, and
 * back. CivilFromDays splits the count into a date and DaysSince1904 serves the other direction.
 * Numeric dates are written by FormatDateBytes, following flags or a BDatePrefs; system dates and
 * times pass through ToTm and strftime and follow the locale. The current time comes from
 * GetClock(), while the offset from GMT comes from the C library.
 */
#include "foundation/BDate.h"

#include <langinfo.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/BCFString.h"
#include "foundation/BDatePrefs.h"
#include "foundation/ByteFormat.h"
#include "foundation/BStream.h"
#include "foundation/Clock.h"

namespace {

// Every year from 1904 to 2040 that divides by 4 is a leap year (2000 is one),
// so the representable range is made of whole 1461-day cycles starting with a
// leap year.
constexpr uint32_t kDaysPerCycle = 1461;

// Day of the year (0-based) on which each month starts, plain and leap years;
// entry 12 closes the last month.
constexpr uint16_t kMonthStart[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// A calendar date with the full year, month 1..12 and day 1..31.
struct Civil
{
    int32_t year;
    int32_t month;
    int32_t day;
};

// Day 1861 is cycle 1, rest 400. That is past the leap year's 366 days, so the year in the cycle
// is 1 and the rest 34, which gives 4 February 1909.
Civil CivilFromDays(uint32_t days)
{
    uint32_t cycle = days / kDaysPerCycle;
    uint32_t rest = days % kDaysPerCycle;
    uint32_t yearInCycle = 0;
    bool leap = true;
    // The leap year comes first in each cycle, so the three years after it can be divided evenly
    // by 365.
    if (rest >= 366)
    {
        yearInCycle = 1 + (rest - 366) / 365;
        rest = (rest - 366) % 365;
        leap = false;
    }
    const uint16_t* starts = kMonthStart[leap ? 1 : 0];
    // No month is shorter than 28 days, so rest / 32 is the month or the one before.
    uint32_t month = rest >> 5;
    // The guess is at most one month short. In a plain year rest 60 guesses February, but March
    // starts at 59, so the date is 2 March.
    if (rest >= starts[month + 1])
        ++month;
    return Civil{int32_t(1904 + cycle * 4 + yearInCycle), int32_t(month + 1), int32_t(rest - starts[month] + 1)};
}

// Days from 1904-01-01 to year-month-day for any proleptic Gregorian date
// (month 1..12); negative before 1904.
int64_t DaysSince1904(int64_t year, int32_t month, int32_t day)
{
    // Years are counted from March here, so that a leap day falls at the very end of its year and
    // shifts no month start.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down to their
    // era.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // The fraction yields the days before each month counted from March: April is month 1, and
    // (153 + 2) / 5 is 31. For 1904-01-01 the day of the year is 306, and the final sum comes to
    // 0.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1904-01-01 lies 24107 days before 1970-01-01, which is day 719468 of the era count.
    return era * 146097 + dayOfEra - 719468 + 24107;
}

// Writes value with zeros up to minDigits and returns the position after the last character. No
// terminator is written, and the minus sign is not counted as a digit: -5 with 2 digits gives
// "-05". The caller provides the room.
char* AppendNumber(char* out, int32_t value, int32_t minDigits)
{
    // Days, months and short years, the fields of nearly every date text.
    if (value >= 0 && value < 100 && minDigits <= 2)
    {
        if (value >= 10 || minDigits == 2)
            *out++ = char('0' + value / 10);
        *out++ = char('0' + value % 10);
        return out;
    }
    char digits[12];
    int32_t n = 0;
    // Negating in unsigned arithmetic also works for the smallest int32, whose positive value does
    // not fit in int32.
    uint32_t v = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do
    {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        *out++ = '-';
    for (int32_t i = n; i < minDigits; ++i)
        *out++ = '0';
    // The digits were collected from the lowest up, so they are written out backwards.
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

const BDatePrefs& DatePrefsOrGlobal(const BDatePrefs* prefs)
{
    return prefs != nullptr ? *prefs : BDatePrefs::Get();
}

std::tm ToTm(BDate date)
{
    vexil::DateTimeRec rec;
    date.GetDateTime(rec);
    std::tm tm{};
    // std::tm counts years from 1900, and months and weekdays from 0, while DateTimeRec holds the
    // full year, months from 1 and Sunday as 1.
    tm.tm_year = rec.year - 1900;
    tm.tm_mon = rec.month - 1;
    tm.tm_mday = rec.day;
    tm.tm_hour = rec.hour;
    tm.tm_min = rec.minute;
    tm.tm_sec = rec.second;
    tm.tm_wday = rec.dayOfWeek - 1;
    tm.tm_yday = int(DaysSince1904(rec.year, rec.month, rec.day) - DaysSince1904(rec.year, 1, 1));
    // A negative value tells the C library that daylight saving is unknown.
    tm.tm_isdst = -1;
    return tm;
}

BCFString FormatTm(const std::tm& tm, const char* format)
{
    char buffer[256];
    // strftime returns 0 when the result does not fit the buffer, and the text is then empty.
    size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return BCFString::FromUTF8(std::string_view(buffer, n));
}

} // namespace

void BDate::GetDateTime(vexil::DateTimeRec& out) const
{
    const uint32_t days = mSeconds / kSecondsPerDay;
    const uint32_t time = mSeconds % kSecondsPerDay;
    const Civil c = CivilFromDays(days);
    out.year = int16_t(c.year);
    out.month = int16_t(c.month);
    out.day = int16_t(c.day);
    out.hour = int16_t(time / 3600);
    out.minute = int16_t(time / 60 % 60);
    out.second = int16_t(time % 60);
    out.dayOfWeek = GetDayOfWeek();
}

int16_t BDate::GetYear() const
{
    return int16_t(CivilFromDays(mSeconds / kSecondsPerDay).year);
}

int16_t BDate::GetMonth() const
{
    return int16_t(CivilFromDays(mSeconds / kSecondsPerDay).month);
}

int16_t BDate::GetDay() const
{
    return int16_t(CivilFromDays(mSeconds / kSecondsPerDay).day);
}

int16_t BDate::GetHour() const
{
    return int16_t(mSeconds % kSecondsPerDay / 3600);
}

// Sunday is 1 and Saturday 7. Day 2, 3 January 1904, gives (2 + 5) % 7 + 1 = 1, a Sunday.
int16_t BDate::GetDayOfWeek() const
{
    // Day 0, 1904-01-01, was a Friday (6).
    return int16_t((mSeconds / kSecondsPerDay + 5) % 7 + 1);
}

bool BDate::IsWeekend() const
{
    const int16_t dow = GetDayOfWeek();
    return dow == 1 || dow == 7;
}

void BDate::SetDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    // Stays 0 when the input is refused below.
    mSeconds = 0;
    if (year < 1904 || year > 2040)
        return;
    // Months outside 1..12 carry into the year: month 14 of 2020 is February 2021, and month 0 is
    // December 2019. Subtracting 11 before dividing makes negative months round down.
    int64_t monthIndex = int64_t(month) - 1;
    int64_t fullYear = year + (monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12);
    monthIndex -= (fullYear - year) * 12;
    // The day is added to the first of the month, so 31 April becomes 1 May and day 0 is the last
    // day of the month before.
    const int64_t days = DaysSince1904(fullYear, int32_t(monthIndex + 1), 1) + int64_t(day) - 1;
    const int64_t total = days * kSecondsPerDay + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    // The year check alone is not enough, since 32 bits of seconds run out on 6 February 2040.
    if (total >= 0 && total <= int64_t(UINT32_MAX))
        mSeconds = uint32_t(total);
}

void BDate::SetToToday()
{
    SetToNow();
    StripTime();
}

void BDate::SetToNow()
{
    mSeconds = vexil::GetClock().NowSeconds();
}

BDate BDate::Now()
{
    return BDate(vexil::GetClock().NowSeconds());
}

int16_t BDate::GetCurrentYear()
{
    return Now().GetYear();
}

void BDate::StripTime()
{
    mSeconds -= mSeconds % kSecondsPerDay;
}

uint32_t BDate::GetTimeOfDay() const
{
    return mSeconds % kSecondsPerDay;
}

BDate& BDate::Add(int32_t seconds)
{
    // Unsigned addition wraps, so a negative argument subtracts: adding -60 goes back one minute.
    mSeconds += uint32_t(seconds);
    return *this;
}

void BDate::NextWeekday()
{
    mSeconds += kSecondsPerDay;
    // Two more steps are enough to leave a weekend: from Friday the date moves to Saturday,
    // Sunday, then Monday. The time of day is kept.
    for (int i = 0; i < 2 && IsWeekend(); ++i)
        mSeconds += kSecondsPerDay;
}

void BDate::PreviousWeekday()
{
    mSeconds -= kSecondsPerDay;
    for (int i = 0; i < 2 && IsWeekend(); ++i)
        mSeconds -= kSecondsPerDay;
}

BCFString BDate::Format(bool leadingZeros, bool showCentury, bool yearFirst, bool international,
                        char separator) const
{
    std::string bytes;
    AppendFormat(bytes, leadingZeros, showCentury, yearFirst, international, separator);
    return BCFString::FromMacRoman(bytes);
}

void BDate::AppendFormat(std::string& text, bool leadingZeros, bool showCentury, bool yearFirst, bool international,
                         char separator) const
{
    // FormatDateBytes does not check for room, so this buffer must hold the longest date. With
    // two-digit days and months, a four-digit year and two separators, that is 10 bytes.
    char buffer[vexil::kMaxDateBytes];
    char* end = vexil::FormatDateBytes(buffer, *this, leadingZeros, showCentury, yearFirst, international, separator);
    text.append(buffer, size_t(end - buffer));
}

char* vexil::FormatDateBytes(char* out, BDate date, bool leadingZeros, bool showCentury, bool yearFirst,
                             bool international, char separator)
{
    // A null date writes nothing, so callers see an empty text.
    if (date.IsNull())
        return out;
    const Civil c = CivilFromDays(date.GetSeconds() / BDate::kSecondsPerDay);
    int32_t year = c.year;
    // 1999 becomes 99 and 2005 becomes 5, which the two-digit minimum below turns into "05", even
    // when leadingZeros is off.
    if (!showCentury)
        year = year - 1900 >= 100 ? year - 2000 : year - 1900;
    const int32_t dayMonthDigits = leadingZeros ? 2 : 1;
    const int32_t yearDigits = showCentury ? 1 : 2;

    // Field order: month, day, year; year, month, day; day, month, year; year, day, month.
    int32_t fields[3];
    int32_t digits[3];
    const int32_t first = international ? c.day : c.month;
    const int32_t second = international ? c.month : c.day;
    if (yearFirst)
    {
        fields[0] = year, fields[1] = first, fields[2] = second;
        digits[0] = yearDigits, digits[1] = dayMonthDigits, digits[2] = dayMonthDigits;
    }
    else
    {
        fields[0] = first, fields[1] = second, fields[2] = year;
        digits[0] = dayMonthDigits, digits[1] = dayMonthDigits, digits[2] = yearDigits;
    }
    // For 5 March 2024 with leading zeros, century, international order and '/', the fields are 5,
    // 3, 2024 and the text is "05/03/2024".
    for (int i = 0; i < 3; ++i)
    {
        // A separator of 0 means none, so the fields then run together.
        if (i > 0 && separator != 0)
            *out++ = separator;
        out = AppendNumber(out, fields[i], digits[i]);
    }
    return out;
}

BCFString BDate::Format(const BDatePrefs* prefs) const
{
    const BDatePrefs& p = DatePrefsOrGlobal(prefs);
    return Format(p.zeroPadding, p.showCentury, p.yearComesFirst, p.intlDateOrdering, p.separator);
}

BCFString BDate::FormatMonthDay(bool leadingZeros, bool international, char separator) const
{
    BCFString full = Format(leadingZeros, false, false, international, separator);
    // The year was asked for last and with two digits, so the tail to cut has a known size:
    // "3/15/24" has 7 units, and keeping 4 gives "3/15". A null date gives an empty text and a
    // negative count.
    const CFIndex keep = full.GetLength() - (separator != 0 ? 3 : 2);
    return keep > 0 ? full.Left(keep) : BCFString();
}

BCFString BDate::FormatRange(BDate from, BDate to, const BDatePrefs* prefs)
{
    if (from.IsNull() && to.IsNull())
        return BCFString();
    const BDatePrefs& p = DatePrefsOrGlobal(prefs);
    // An open or equal end shows one date. A null start with a set end gives " - " followed by the
    // end date.
    if (to.IsNull() || from == to)
        return from.Format(&p);
    return from.Format(&p) + BCFString(" - ") + to.Format(&p);
}

BCFString BDate::GetTwoDigitYear() const
{
    // The value is 0..99 with two digits asked for, so exactly two bytes are written.
    char buffer[4];
    char* end = AppendNumber(buffer, GetYear() % 100, 2);
    return BCFString::FromMacRoman(std::string_view(buffer, size_t(end - buffer)));
}

BCFString BDate::GetSystemDateString(int16_t form) const
{
    const std::tm tm = ToTm(*this);
    switch (form)
    {
    case 1:
        // The hyphen in %-d is a C library extension that drops the padding, giving "March 5"
        // instead of "March 05".
        return FormatTm(tm, "%A, %B %-d, %Y");
    case 2:
        return FormatTm(tm, "%a, %b %-d, %Y");
    default:
        return FormatTm(tm, "%x");
    }
}

namespace vexil {

namespace {

// One piece of a strftime format: a directive ("%H", "%OS", "%%") or a run of plain text.
struct FormatPiece
{
    std::string text;
    bool directive = false;
};

// Joining the pieces in order gives the format back unchanged, which TimeFormatWithoutSeconds
// relies on. A lone '%' at the very end counts as plain text.
std::vector<FormatPiece> SplitFormat(std::string_view format)
{
    std::vector<FormatPiece> pieces;
    size_t i = 0;
    while (i < format.size())
    {
        if (format[i] == '%' && i + 1 < format.size())
        {
            size_t end = i + 2;
            // E and O are modifiers, so the directive is one character longer, as in "%OS".
            if ((format[i + 1] == 'E' || format[i + 1] == 'O') && end < format.size())
                ++end;
            // "%%" only prints a percent sign, so it is marked as plain text and the text after it
            // joins the same piece.
            pieces.push_back({std::string(format.substr(i, end - i)), format[i + 1] != '%'});
            i = end;
            continue;
        }
        if (pieces.empty() || pieces.back().directive)
            pieces.push_back({});
        pieces.back().text += format[i];
        ++i;
    }
    return pieces;
}

// The format with its composite time directives written out in their parts.
std::string ExpandTimeDirectives(std::string_view format, std::string_view twelveHourFormat)
{
    // A twelve-hour format that contains "%r" would expand into itself without end, so it is
    // replaced by the fixed one, as is an empty one. The nested call for "%r" gets a format
    // without it, so it goes one level deep.
    const bool usableTwelveHour =
        !twelveHourFormat.empty() && twelveHourFormat.find("%r") == std::string_view::npos;
    const std::string_view twelveHour = usableTwelveHour ? twelveHourFormat : std::string_view("%I:%M:%S %p");
    std::string expanded;
    // The seconds can only be removed once they stand as a directive of their own, and "%T" or
    // "%r" would hide them.
    for (const FormatPiece& piece : SplitFormat(format))
    {
        if (!piece.directive)
            expanded += piece.text;
        else if (piece.text == "%T" || piece.text == "%X" || piece.text == "%EX")
            expanded += "%H:%M:%S";
        else if (piece.text == "%R")
            expanded += "%H:%M";
        else if (piece.text == "%r")
            expanded += ExpandTimeDirectives(twelveHour, "%I:%M:%S %p");
        else
            expanded += piece.text;
    }
    return expanded;
}

// A word right after the seconds is their unit ("s", "秒"); a space or a mark is the
// separator of what follows.
bool StartsWithWord(const std::string& text)
{
    if (text.empty())
        return false;
    // std::isalpha is undefined for negative values, hence the unsigned cast. Bytes from 0x80 up
    // belong to multi-byte UTF-8 characters and count as letters.
    const auto c = static_cast<unsigned char>(text[0]);
    return c >= 0x80 || std::isalpha(c) != 0;
}

} // namespace

// Expands the format, then removes each seconds directive with the one neighbour that belongs to
// it. "%I:%M:%S %p" loses ":" and "%S" and becomes "%I:%M %p", keeping the space before the day
// half.
std::string TimeFormatWithoutSeconds(std::string_view format, std::string_view twelveHourFormat)
{
    std::vector<FormatPiece> pieces = SplitFormat(ExpandTimeDirectives(format, twelveHourFormat));
    // The index moves on only past pieces that stay, because an erase brings the next piece to the
    // current place.
    for (size_t i = 0; i < pieces.size();)
    {
        if (!pieces[i].directive || (pieces[i].text != "%S" && pieces[i].text != "%OS"))
        {
            ++i;
            continue;
        }
        const bool unitFollows = i + 1 < pieces.size() && !pieces[i + 1].directive && StartsWithWord(pieces[i + 1].text);
        const bool separatorBefore = i > 0 && !pieces[i - 1].directive;
        if (unitFollows && separatorBefore)
        {
            // "%M分%S秒": the seconds' unit goes, the minutes' stays.
            pieces.erase(pieces.begin() + std::ptrdiff_t(i), pieces.begin() + std::ptrdiff_t(i + 2));
        }
        else if (separatorBefore)
        {
            pieces.erase(pieces.begin() + std::ptrdiff_t(i - 1), pieces.begin() + std::ptrdiff_t(i + 1));
            // The piece before went too, so the next one to look at now sits one place earlier.
            --i;
        }
        else
        {
            pieces.erase(pieces.begin() + std::ptrdiff_t(i));
        }
    }
    std::string result;
    for (const FormatPiece& piece : pieces)
        result += piece.text;
    return result;
}

} // namespace vexil

BCFString BDate::GetTimeString(bool alwaysSeconds, bool neverSeconds) const
{
    const std::tm tm = ToTm(*this);
    // neverSeconds wins over alwaysSeconds. With neither set, seconds appear only when they are
    // not 0: with "%H:%M:%S", 14:30:00 shows as "14:30" and 14:30:05 in full.
    const bool withSeconds = !neverSeconds && (alwaysSeconds || tm.tm_sec != 0);
    if (withSeconds)
        return FormatTm(tm, nl_langinfo(T_FMT));
    const std::string format = vexil::TimeFormatWithoutSeconds(nl_langinfo(T_FMT), nl_langinfo(T_FMT_AMPM));
    return FormatTm(tm, format.c_str());
}

BCFString BDate::GetDateTimeString(int16_t form, bool withSeconds) const
{
    // Passing the flag and its opposite rules out the case where the seconds' value decides.
    return GetSystemDateString(form) + BCFString(", ") + GetTimeString(withSeconds, !withSeconds);
}

void BDate::StreamOut(BStream& stream) const
{
    stream.WriteULong(mSeconds);
}

void BDate::StreamIn(BStream& stream)
{
    mSeconds = stream.ReadULong();
}

uint64_t GetMicroseconds()
{
    return vexil::GetClock().Microseconds();
}

// The offset that holds now, daylight saving included, positive east of Greenwich: 3600 for one
// hour ahead. It is 0 when the local time cannot be found.
double GetSecondsFromGMT()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 0.0;
    return double(local.tm_gmtoff);
}

bool DropLocationIsTrash(const void*)
{
    return false;
}
