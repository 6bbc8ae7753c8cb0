// The date parser, month texts and time-of-day texts of BDate.

#include "foundation/BDate.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/BCFString.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "foundation/CommonStrings.h"

namespace {

// The first three letters of each name are the lookup keys for the localised table, and the whole
// names serve English output and prefix matching, so changing the spelling here affects all three
// uses.
constexpr const char* kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
// The position gives the month: 'F' at index 0 is January, 'Z' at index 11 is December.
constexpr char kFuturesLetters[] = "FGHJKMNQUVXZ";
constexpr size_t kMaxDateText = 255;

bool IsDateBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only ASCII letters change. An accented Mac Roman byte passes through as it is, so such bytes
// match only when they are identical.
char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The short month names of the localised "BDate" table, filled once (thread-safe
// static initialisation): as strings for display and as upper-cased Mac Roman
// bytes for the allocation-free parser.
struct MonthNames
{
    std::array<BCFString, 24> names;   // "Jan".."Dec", then "JAN".."DEC"
    // Same index order as names. Both halves are kept because UpperAscii can't raise an accented
    // letter, so the table's own upper-case text may differ from the raised mixed-case one.
    std::array<std::string, 24> upperBytes;

    MonthNames()
    {
        for (int i = 0; i < 12; ++i)
        {
            const std::string mixed = std::string(kEnglishMonths[i], 3);
            std::string upper = mixed;
            for (char& c : upper)
                c = UpperAscii(c);
            names[size_t(i)] = LocalizedString("BDate", mixed.c_str());
            names[size_t(i) + 12] = LocalizedString("BDate", upper.c_str());
        }
        for (size_t i = 0; i < 24; ++i)
        {
            std::string bytes = names[i].ToMacRoman();
            for (char& c : bytes)
                c = UpperAscii(c);
            upperBytes[i] = std::move(bytes);
        }
    }
};

const MonthNames& GetMonthNames()
{
    // Built on the first call and kept for the rest of the process, so the localised table is read
    // just once.
    static const MonthNames names;
    return names;
}

std::string_view TrimDateBlanks(std::string_view text)
{
    while (!text.empty() && IsDateBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsDateBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A number field with its blanks dropped; -1 when nothing is left or anything
// but digits is there (so a sign, a stray separator or an empty field never
// passes as a year either).
int32_t ReadField(std::string_view field)
{
    int32_t value = 0;
    bool any = false;
    for (char c : field)
    {
        // Blanks are skipped even between digits, so "1 2" reads as 12.
        if (IsDateBlank(c))
            continue;
        if (c < '0' || c > '9')
            return -1;
        any = true;
        // Once the value reaches nine digits, further digits are dropped. The largest result is
        // 999999999, which fits an int32_t and is still refused as a year, month or day.
        value = value < 100000000 ? value * 10 + (c - '0') : value;
    }
    return any ? value : -1;
}

// A year read from a field of any length but 4: below 40 is 20YY, else 19YY.
int32_t TwoDigitYear(int32_t value)
{
    // Keeps the failure mark: without this test, -1 would count as below 40 and turn into 1999.
    // Otherwise 39 gives 2039 and 40 gives 1940.
    if (value < 0)
        return -1;
    return value < 40 ? 2000 + value : 1900 + value;
}

struct Reading
{
    int32_t year = -1;
    int32_t month = -1;
    int32_t day = -1;

    // A day past its month's end is no date: text from outside never rolls into the
    // next month (02/30 is an error, not 1 March).
    bool IsValid() const
    {
        // The month range must be tested before DaysInMonth, which uses the month as an array
        // index. Years up to 2999 pass so that callers can tell a date past 2039 from a text that
        // is no date.
        return month >= 1 && month <= 12 && year >= 1904 && year <= 2999 && day >= 1 && day <= DaysInMonth();
    }

    int32_t DaysInMonth() const
    {
        static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        return month == 2 && leap ? 29 : kDays[month - 1];
    }
};

// Month and day from two fields, day first when international.
Reading MonthDay(int32_t year, std::string_view a, std::string_view b, bool international)
{
    Reading r;
    r.year = year;
    r.month = ReadField(international ? b : a);
    r.day = ReadField(international ? a : b);
    return r;
}

Reading ParseCompact(std::string_view s, bool international, bool yearFirst)
{
    if (s.size() == 8)
    {
        // Year, then month and day; then month and day, then year.
        Reading r = MonthDay(ReadField(s.substr(0, 4)), s.substr(4, 2), s.substr(6, 2), international);
        // With month first, "12252007" fails here because 1225 is below 1904, and the second
        // reading gives month 12, day 25, year 2007.
        if (r.IsValid())
            return r;
        return MonthDay(ReadField(s.substr(4, 4)), s.substr(0, 2), s.substr(2, 2), international);
    }
    if (s.size() == 6)
    {
        const Reading yearMonthDay =
            MonthDay(TwoDigitYear(ReadField(s.substr(0, 2))), s.substr(2, 2), s.substr(4, 2), international);
        const Reading monthDayYear =
            MonthDay(TwoDigitYear(ReadField(s.substr(4, 2))), s.substr(0, 2), s.substr(2, 2), international);
        const Reading& firstTry = yearFirst ? monthDayYear : yearMonthDay;
        return firstTry.IsValid() ? firstTry : (yearFirst ? yearMonthDay : monthDayYear);
    }
    return Reading();
}

Reading ParseSeparated(std::string_view s, char separator, bool international, bool yearFirst)
{
    const size_t p1 = s.find(separator);
    // The caller has already found this separator in the text, so p1 is a real position. An empty
    // first field or nothing after the separator is refused.
    if (s.size() < 3 || p1 == 0 || p1 == s.size() - 1)
        return Reading();
    const size_t p2 = s.find(separator, p1 + 1);
    // One separator means month and day only, and this is the one path that asks for the current
    // year. "2/29" is therefore a date only in a leap year.
    if (p2 == std::string_view::npos)
        return MonthDay(BDate::GetCurrentYear(), s.substr(0, p1), s.substr(p1 + 1), international);
    if (p2 == s.size() - 1 || p2 == p1 + 1)
        return Reading();
    const std::string_view f1 = s.substr(0, p1);
    const std::string_view f2 = s.substr(p1 + 1, p2 - p1 - 1);
    const std::string_view f3 = s.substr(p2 + 1);
    // A four-character field at either end is taken as the full year, and yearFirst then has no
    // say. A third separator would end up inside f3, where ReadField refuses it.
    if (f1.size() == 4)
        return MonthDay(ReadField(f1), f2, f3, international);
    if (f3.size() == 4)
        return MonthDay(ReadField(f3), f1, f2, international);
    const Reading yearAtStart = MonthDay(TwoDigitYear(ReadField(f1)), f2, f3, international);
    const Reading yearAtEnd = MonthDay(TwoDigitYear(ReadField(f3)), f1, f2, international);
    const Reading& firstTry = yearFirst ? yearAtStart : yearAtEnd;
    // The other order is tried only when the preferred one is no date. With both flags off,
    // "25/12/07" fails as month 25 and is then read as 2025, month 12, day 7.
    return firstTry.IsValid() ? firstTry : (yearFirst ? yearAtEnd : yearAtStart);
}

// "25-Dec-2007", "25/dec/07", "25 Dec 2007": the day always first.
Reading ParseMonthName(std::string_view s, char separator)
{
    const size_t p1 = s.find(separator);
    if (p1 != 1 && p1 != 2)
        return Reading();
    // The middle field must be exactly three characters wide: in "25-Dec-2007", p1 is 2 and p2 is
    // 6. A missing second separator fails the same test.
    const size_t p2 = s.find(separator, p1 + 1);
    if (p2 != p1 + 4)
        return Reading();
    Reading r;
    r.day = ReadField(s.substr(0, p1));
    // An unknown name gives month 0, which IsValid refuses later; nothing is checked here.
    r.month = BDate::ParseMonthBytes(s.substr(p1 + 1, 3));
    const std::string_view yearText = s.substr(p2 + 1);
    r.year = yearText.size() == 2 ? TwoDigitYear(ReadField(yearText)) : ReadField(yearText);
    return r;
}

// A text that is too long is refused, not cut, yet out has been filled by then, so callers must
// look at the result before using the bytes.
bool DateTextToMacRoman(const BCFString& text, std::string& out)
{
    out = text.ToMacRoman();
    return out.size() <= kMaxDateText;
}

} // namespace

BCFString BDate::GetMonthName(int16_t month, bool upperCase)
{
    if (month < 1 || month > 12)
        return BCFString();
    return GetMonthNames().names[size_t(month - 1 + (upperCase ? 12 : 0))];
}

BCFString BDate::GetEnglishMonthName(int16_t month, int16_t length, bool upperCase)
{
    if (month < 1 || month > 12)
        return BCFString();
    std::string name = kEnglishMonths[month - 1];
    // A length of 0 or less, or one beyond the name, leaves it whole. Month 9 with length 3 and
    // upperCase gives "SEP".
    if (length > 0 && size_t(length) < name.size())
        name.resize(size_t(length));
    if (upperCase)
        for (char& c : name)
            c = UpperAscii(c);
    return BCFString::FromMacRoman(name);
}

char BDate::GetFuturesMonthCode(int16_t month)
{
    return month >= 1 && month <= 12 ? kFuturesLetters[month - 1] : char(0);
}

int16_t BDate::ParseMonthBytes(std::string_view text)
{
    text = TrimDateBlanks(text.substr(0, kMaxDateText));
    const size_t n = text.size();
    if (n == 0)
        return 0;
    if (n == 1)
    {
        const char c = UpperAscii(text[0]);
        if (c >= '1' && c <= '9')
            return int16_t(c - '0');
        for (int16_t i = 0; i < 12; ++i)
            if (kFuturesLetters[i] == c)
                return int16_t(i + 1);
        return 0;
    }
    if (n == 2)
    {
        // Two characters must start with '1', so "07" gives 0 although "7" alone gives July.
        const int32_t value = text[0] == '1' ? ReadField(text) : -1;
        return value >= 10 && value <= 12 ? int16_t(value) : int16_t(0);
    }
    if (n == 3)
    {
        const MonthNames& names = GetMonthNames();
        for (size_t i = 0; i < 24; ++i)
        {
            const std::string& name = names.upperBytes[i];
            if (name.size() == 3 && UpperAscii(text[0]) == name[0] && UpperAscii(text[1]) == name[1] &&
                UpperAscii(text[2]) == name[2])
                return int16_t(i % 12 + 1);
        }
        return 0;
    }
    // Four or more characters are compared with the start of the English names. No two of these
    // share their first four letters, so "Sept" can only be 9, and the order of the search doesn't
    // matter.
    for (int16_t m = 0; m < 12; ++m)
    {
        const std::string_view name = kEnglishMonths[m];
        if (n > name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = UpperAscii(text[i]) == UpperAscii(name[i]);
        if (same)
            return int16_t(m + 1);
    }
    return 0;
}

int16_t BDate::ParseMonth(const BCFString& text)
{
    std::string bytes;
    return DateTextToMacRoman(text, bytes) ? ParseMonthBytes(bytes) : int16_t(0);
}

namespace {

Reading ReadDateBytes(std::string_view text, bool international, bool yearFirst)
{
    const std::string_view s = TrimDateBlanks(text.substr(0, kMaxDateText));
    if (s.empty() || s.find_first_of(".,") != std::string_view::npos)
        return Reading();
    // A dash wins over a slash when both occur, and the slash left inside a field then makes the
    // reading fail. A blank stands for "neither found".
    const char separator =
        s.find('-') != std::string_view::npos ? '-' : (s.find('/') != std::string_view::npos ? '/' : ' ');

    Reading r = separator == ' ' ? ParseCompact(s, international, yearFirst)
                                 : ParseSeparated(s, separator, international, yearFirst);
    // The shortest text with a month name, "5-Dec-07", has 8 characters. "25 Dec 2007" also
    // arrives here, since ParseCompact takes only 6 or 8 characters.
    if (!r.IsValid() && s.size() >= 8)
        r = ParseMonthName(s, separator);
    return r;
}

constexpr int32_t kLastTypableYear = 2039;

// Callers pass only valid readings up to kLastTypableYear, which keeps the date within the years
// SetDate accepts.
BDate DateOf(const Reading& r)
{
    BDate date;
    date.SetDate(r.year, r.month, r.day);
    return date;
}

} // namespace

BDate BDate::ParseBytes(std::string_view text, bool international, bool yearFirst)
{
    Reading r = ReadDateBytes(text, international, yearFirst);
    if (!r.IsValid())
        return BDate();
    // Capped only after the validity test: "1/1/2050" becomes 2039-12-31, while "2/30/2050" has
    // already given the null date.
    if (r.year > kLastTypableYear)
        r = Reading{kLastTypableYear, 12, 31};
    return DateOf(r);
}

namespace {

BDate UncappedDateOf(const Reading& r, bool& pastLast)
{
    // Written on every call, so a flag left over from an earlier text is cleared here.
    pastLast = r.IsValid() && r.year > kLastTypableYear;
    return r.IsValid() && !pastLast ? DateOf(r) : BDate();
}

bool IsDigit(char c)
{
    // The cast turns characters below '0' into large values ('/' gives 255), so one comparison
    // checks both ends of the range.
    return static_cast<unsigned char>(c - '0') < 10;
}

} // namespace

BDate vexil::ParseDateBytesWithoutCap(std::string_view text, bool international, bool yearFirst, bool& pastLast)
{
    return UncappedDateOf(ReadDateBytes(text, international, yearFirst), pastLast);
}

bool vexil::ParsePlainDateBytes(std::string_view text, bool international, BDate& date, bool& pastLast)
{
    // Only the shapes whose reading the general parser settles at once: with no
    // blanks, no other separator and a four-digit year, it reads the fields the same
    // way whichever order the year is preferred in, and never falls back to a
    // month name (that needs a three-letter middle field).
    const char* s = text.data();
    const size_t n = text.size();
    if (n == 8 && std::all_of(s, s + 8, IsDigit))
    {
        date = UncappedDateOf(ParseCompact(text, international, false), pastLast);
        return true;
    }
    // The shortest shape, "1/2/2007", has 8 characters and the longest, "12/25/2007", has 10. The
    // lower limit also keeps the fixed-offset reads that follow inside the text.
    if (n < 8 || n > 10 || !IsDigit(s[0]))
        return false;
    const size_t p1 = s[1] == '/' ? 1 : (IsDigit(s[1]) && s[2] == '/' ? 2 : 0);
    if (p1 == 0 || !IsDigit(s[p1 + 1]))
        return false;
    const size_t p2 = s[p1 + 2] == '/' ? p1 + 2 : (IsDigit(s[p1 + 2]) && s[p1 + 3] == '/' ? p1 + 3 : 0);
    // The length test comes before the digit tests, so s[p2 + 4] is known to be the last
    // character.
    if (p2 == 0 || n != p2 + 5 || !IsDigit(s[p2 + 1]) || !IsDigit(s[p2 + 2]) || !IsDigit(s[p2 + 3]) ||
        !IsDigit(s[p2 + 4]))
        return false;
    // Digits only, so each field's value is what ReadField makes of it.
    const auto number = [s](size_t from, size_t to) {
        int32_t value = 0;
        for (size_t i = from; i < to; ++i)
            value = value * 10 + (s[i] - '0');
        return value;
    };
    const int32_t first = number(0, p1);
    const int32_t second = number(p1 + 1, p2);
    Reading r;
    r.year = number(p2 + 1, n);
    r.month = international ? second : first;
    r.day = international ? first : second;
    date = UncappedDateOf(r, pastLast);
    // True means the shape was recognised, not that the date exists: "13/45/2007" returns true
    // with the null date.
    return true;
}

// The first byte holds the length, at most 255, so ParseBytes never cuts such a text. A null
// pointer gives date 0.
void BDate::Parse(ConstStr255Param text, bool international, bool yearFirst)
{
    *this = text == nullptr ? BDate()
                            : ParseBytes(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]),
                                         international, yearFirst);
}

void BDate::ParseFromString(const BCFString& text, bool international, bool yearFirst)
{
    std::string bytes;
    *this = DateTextToMacRoman(text, bytes) ? ParseBytes(bytes, international, yearFirst) : BDate();
}

BDate vexil::ParseTypedDate(const BCFString& text, bool& pastLast)
{
    // Needed for the early return below, which would otherwise leave the caller's flag unset.
    pastLast = false;
    std::string bytes;
    if (!DateTextToMacRoman(text, bytes))
        return BDate();
    const BDatePrefs& prefs = BDatePrefs::Get();
    return ParseDateBytesWithoutCap(bytes, prefs.intlDateOrdering, prefs.yearComesFirst, pastLast);
}

BDate vexil::ParseTypedDateOr(const BCFString& text, const BDate& before)
{
    bool pastLast = false;
    const BDate date = ParseTypedDate(text, pastLast);
    // Only a date past the limit keeps the earlier value; a text that is no date still gives the
    // null date.
    return pastLast ? before : date;
}

void BDate::SetFromString(const BCFString& text)
{
    // The settings are fetched on each call, so a changed ordering applies from the next text on.
    const BDatePrefs& prefs = BDatePrefs::Get();
    ParseFromString(text, prefs.intlDateOrdering, prefs.yearComesFirst);
}

BDate StringToDate(const BCFString& text)
{
    BDate date;
    date.SetFromString(text);
    return date;
}

uint32_t BDate::ParseTime(const BCFString& text)
{
    return ReadTime(text).value_or(0);
}

std::optional<uint32_t> BDate::ReadTime(const BCFString& text)
{
    std::string bytes;
    if (!DateTextToMacRoman(text, bytes))
        return std::nullopt;
    std::string_view s = TrimDateBlanks(bytes);
    // Hours, minutes and optional seconds separated by ':', then an optional AM/PM.
    int32_t parts[3] = {0, 0, 0};
    int32_t count = 0;
    size_t i = 0;
    while (count < 3)
    {
        const size_t start = i;
        int32_t value = 0;
        // At most two digits go into a part. "0715" stops after 07 with no ':' following, leaving
        // one part, which the count test refuses.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 2)
            value = value * 10 + (s[i++] - '0');
        if (i == start)
            return std::nullopt;
        parts[count++] = value;
        if (i < s.size() && s[i] == ':')
            ++i;
        else
            break;
    }
    if (count < 2)
        return std::nullopt;
    const std::string_view rest = TrimDateBlanks(s.substr(i));
    int32_t hour = parts[0];
    if (!rest.empty())
    {
        const bool pm = rest.size() == 2 && UpperAscii(rest[0]) == 'P' && UpperAscii(rest[1]) == 'M';
        const bool am = rest.size() == 2 && UpperAscii(rest[0]) == 'A' && UpperAscii(rest[1]) == 'M';
        if ((!am && !pm) || hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives hour 0, 12 PM
        // gives 12 and 2 PM gives 14.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    // "2:05:09 PM" gives 50400 + 300 + 9 = 50709; the range tests above keep the result at 86399
    // or less.
    return uint32_t(hour * 3600 + parts[1] * 60 + parts[2]);
}
