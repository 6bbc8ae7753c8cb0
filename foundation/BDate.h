#pragma once
// The one date and time type: local seconds since 1904-01-01 00:00:00 in an
// unsigned 32-bit count, 0 meaning "no date". Calendar arithmetic is civil
// (no time zone inside the count); "now" comes from the clock seam.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"

class BCFString;
class BDatePrefs;
class BStream;

namespace vexil {

// A date's calendar breakdown; dayOfWeek 1 = Sunday ... 7 = Saturday.
struct DateTimeRec
{
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    int16_t dayOfWeek = 0;
};

// A strftime time format with the seconds taken out: %T, %R, %r and %X (and %EX)
// are first written out (%r as twelveHourFormat, the locale's 12-hour format, or
// "%I:%M:%S %p" when that is empty or itself refers to %r), then each %S or %OS goes
// with the separator before it, or with its unit when a word follows it directly
// ("%H:%M:%S %p" -> "%H:%M %p", "%Hh%Mm%Ss" -> "%Hh%Mm").
std::string TimeFormatWithoutSeconds(std::string_view format, std::string_view twelveHourFormat = {});

} // namespace vexil

class BDate
{
public:
    // Seconds in a day; quote dates are whole multiples of it.
    static constexpr uint32_t kSecondsPerDay = 86400;

    constexpr BDate() = default;
    // The date of a raw count (0 = no date).
    constexpr explicit BDate(uint32_t seconds) : mSeconds(seconds) {}

    // The raw count of seconds since 1904-01-01 00:00:00.
    constexpr uint32_t GetSeconds() const { return mSeconds; }
    constexpr void SetSeconds(uint32_t seconds) { mSeconds = seconds; }
    constexpr bool IsNull() const { return mSeconds == 0; }

    // Calendar fields of the count (0 itself reads as 1904-01-01 00:00:00, a Friday).
    void GetDateTime(vexil::DateTimeRec& out) const;
    int16_t GetYear() const;
    int16_t GetMonth() const;   // 1..12
    int16_t GetDay() const;     // 1..31
    int16_t GetHour() const;    // 0..23
    int16_t GetDayOfWeek() const;   // 1 = Sunday ... 7 = Saturday
    // True on Saturday and Sunday.
    bool IsWeekend() const;

    // Sets the count of that local moment. A year outside 1904..2040, or a moment
    // past the last representable second, gives 0. Month, day and time fields
    // outside their ranges roll over (2/30 is March 1 or 2).
    void SetDate(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                 int32_t second = 0);
    // Today at 00:00:00 / the current moment, from the clock seam.
    void SetToToday();
    void SetToNow();
    static BDate Now();
    static int16_t GetCurrentYear();

    // Keeps year, month and day; the time becomes 00:00:00.
    void StripTime();
    // Seconds since the date's midnight (0..86399).
    uint32_t GetTimeOfDay() const;

    // Raw-count arithmetic (modulo 2^32, as the count itself).
    BDate& Add(int32_t seconds);
    BDate operator+(const BDate& other) const { return BDate(mSeconds + other.mSeconds); }
    // This minus other, in signed seconds.
    int32_t operator-(const BDate& other) const { return int32_t(mSeconds - other.mSeconds); }
    // Negative, 0 or positive as this is earlier than, equal to or later than other.
    int32_t Compare(const BDate& other) const
    {
        return mSeconds < other.mSeconds ? -1 : (mSeconds > other.mSeconds ? 1 : 0);
    }
    // Ordering and equality are those of the unsigned count.
    friend constexpr bool operator==(BDate a, BDate b) = default;
    friend constexpr auto operator<=>(BDate a, BDate b) = default;

    // Adds one day, skipping Saturday and Sunday (Friday..Sunday go to Monday).
    void NextWeekday();
    // Subtracts one day, skipping Saturday and Sunday (Saturday..Monday go to Friday).
    void PreviousWeekday();

    // The display text: month, day and year joined by the separator in the order
    // the flags choose; a separator of 0 joins with nothing. Empty for date 0.
    BCFString Format(bool leadingZeros, bool showCentury, bool yearFirst, bool international,
                     char separator) const;
    // The Mac Roman bytes of that Format appended to text (nothing for date 0).
    void AppendFormat(std::string& text, bool leadingZeros, bool showCentury, bool yearFirst, bool international,
                      char separator) const;
    // Format with the settings of prefs (the process-wide display settings when null).
    BCFString Format(const BDatePrefs* prefs = nullptr) const;
    // "12/25", or "25/12" when international: Format without the year.
    BCFString FormatMonthDay(bool leadingZeros, bool international, char separator) const;
    // "" when both are 0; the start alone when to is 0 or equal; else "from - to".
    static BCFString FormatRange(BDate from, BDate to, const BDatePrefs* prefs = nullptr);
    // The year modulo 100 as two digits ("07").
    BCFString GetTwoDigitYear() const;

    // The C library's locale texts: form 0 short, 1 long, 2 abbreviated date.
    BCFString GetSystemDateString(int16_t form) const;
    // Time of day; seconds shown when alwaysSeconds, or when not neverSeconds and not 0.
    BCFString GetTimeString(bool alwaysSeconds, bool neverSeconds) const;
    // The system date text, ", ", then the time (with or without seconds).
    BCFString GetDateTimeString(int16_t form, bool withSeconds) const;

    // "Jan".."Dec" or "JAN".."DEC" from the localised "BDate" table; empty outside 1..12.
    static BCFString GetMonthName(int16_t month, bool upperCase);
    // The English full name ("September"), cut to length when length > 0,
    // upper-cased when asked; empty outside 1..12.
    static BCFString GetEnglishMonthName(int16_t month, int16_t length, bool upperCase);
    // Futures month letter of "FGHJKMNQUVXZ"; 0 outside 1..12.
    static char GetFuturesMonthCode(int16_t month);

    // Sets the date (at 00:00:00) of a length-prefixed text; 0 when it is not a date.
    void Parse(ConstStr255Param text, bool international, bool yearFirst);
    // Parse of a string converted to Mac Roman; a text over 255 bytes gives 0.
    void ParseFromString(const BCFString& text, bool international, bool yearFirst);
    // ParseFromString with the ordering flags of the process-wide display settings.
    void SetFromString(const BCFString& text);
    // The parser over raw Mac Roman bytes (at most 255 are read); never allocates.
    // Reads the clock only for a text without a year.
    static BDate ParseBytes(std::string_view text, bool international, bool yearFirst);

    // Month 1..12 of a month text (digit, futures letter, 10-12, short or English
    // name prefix of four or more letters); 0 when none.
    static int16_t ParseMonth(const BCFString& text);
    static int16_t ParseMonthBytes(std::string_view text);
    // Seconds since midnight of a time text ("14:05", "2:05:09 PM"); 0 when not a time.
    static uint32_t ParseTime(const BCFString& text);
    // The same, with nothing for a text that is not a time ("0715", "25:00"), so a
    // typed midnight and a typing error can be told apart.
    static std::optional<uint32_t> ReadTime(const BCFString& text);

    // The count as a big-endian uint32.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

private:
    uint32_t mSeconds = 0;
};

template <>
struct vexil::StreamMinSize<BDate>
{
    static constexpr int32_t value = 4;
};

// The date of a typed text with the display settings' ordering; 0 when not a date.
BDate StringToDate(const BCFString& text);

// The microsecond counter of the clock seam.
uint64_t GetMicroseconds();
// The local time zone's offset from GMT now, in seconds.
double GetSecondsFromGMT();
// A drop never lands on a desktop trash here: always false.
bool DropLocationIsTrash(const void* drag);
