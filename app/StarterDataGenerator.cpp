#include "app/StarterDataGenerator.h"

#include "app/NyseHolidayRules.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace vexil {

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The calendar day after date.
StarterDate NextDay(StarterDate date)
{
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthDays = date.month == 2 && IsLeapYear(date.year) ? 29 : kMonthDays[date.month - 1];
    if (++date.day > monthDays)
    {
        date.day = 1;
        if (++date.month > 12)
        {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

bool IsAfter(StarterDate date, StarterDate other)
{
    if (date.year != other.year)
        return date.year > other.year;
    if (date.month != other.month)
        return date.month > other.month;
    return date.day > other.day;
}

// 0 for Sunday to 6 for Saturday (Sakamoto's method).
int DayOfWeek(StarterDate date)
{
    static constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int year = date.year - (date.month < 3 ? 1 : 0);
    return (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[date.month - 1] + date.day) % 7;
}

// The splitmix64 generator: fully specified, so the walk is the same everywhere.
class SplitMix64
{
public:
    explicit SplitMix64(uint64_t state) : mState(state) {}

    uint64_t Next()
    {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number in low..high (both included).
    int64_t Between(int64_t low, int64_t high)
    {
        return low + static_cast<int64_t>(Next() % static_cast<uint64_t>(high - low + 1));
    }

private:
    uint64_t mState;
};

// FNV-1a of the ticker text, so each ticker walks its own way under one seed.
uint64_t HashTicker(const char* text)
{
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char* p = text; *p != '\0'; ++p)
    {
        hash ^= static_cast<unsigned char>(*p);
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

constexpr int64_t kMinimumCents = 1;
constexpr int64_t kFloorCents = 100;
constexpr int64_t kBasisPoints = 10000;

// cents × (10000 + basis points) / 10000, rounded half up, never below the minimum.
int64_t Scale(int64_t cents, int64_t basisPoints)
{
    return std::max(kMinimumCents, (cents * (kBasisPoints + basisPoints) + kBasisPoints / 2) / kBasisPoints);
}

void AppendCents(std::string& out, int64_t cents)
{
    char text[32];
    std::snprintf(text, sizeof text, ",%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    out += text;
}

void AppendTicker(std::string& out, const StarterTickerEntry& entry, uint64_t seed, StarterDate first,
                  StarterDate last)
{
    SplitMix64 random(seed ^ HashTicker(entry.ticker));
    const bool index = entry.type == 3;
    int64_t close = index ? random.Between(100000, 150000) : random.Between(1000, 10000);
    const int64_t baseVolume = index ? random.Between(500000000, 1500000000) : random.Between(100000, 5000000);
    // The exchange is closed on the holidays the program installs: an audit with
    // that list must find no quotes on them.
    std::set<int> holidays;
    for (int year = std::max(first.year, kNyseHolidaysFirstYear); year <= std::min(last.year, kNyseHolidaysLastYear);
         ++year)
        for (const NyseHoliday& h : NyseHolidaysOf(year))
            holidays.insert(h.year * 10000 + h.month * 100 + h.day);
    int weekday = DayOfWeek(first);
    for (StarterDate date = first; !IsAfter(date, last); date = NextDay(date), weekday = (weekday + 1) % 7)
    {
        if (weekday == 0 || weekday == 6 || holidays.contains(date.year * 10000 + date.month * 100 + date.day))
            continue;
        // A small overnight gap, then a day's move: the sum of four uniform draws is
        // bell-shaped enough for a chart, with a slight upward drift.
        const int64_t open = Scale(close, random.Between(-50, 50));
        int64_t move = 2;
        for (int i = 0; i < 4; ++i)
            move += random.Between(-100, 100);
        close = Scale(open, move);
        // A walk that sinks to the floor bounces off it rather than dwindling to zero.
        if (close < kFloorCents)
            close = kFloorCents + random.Between(0, 50);
        const int64_t high = Scale(std::max(open, close), random.Between(0, 150));
        const int64_t low = Scale(std::min(open, close), -random.Between(0, 150));
        const int64_t volume = std::max<int64_t>(1, baseVolume * random.Between(50, 150) / 100);

        char day[48];
        std::snprintf(day, sizeof day, ",%02d/%02d/%04d", date.month, date.day, date.year);
        out += entry.ticker;
        out += index ? ",I" : ",S";
        out += day;
        AppendCents(out, open);
        AppendCents(out, high);
        AppendCents(out, low);
        AppendCents(out, close);
        out += ',';
        out += std::to_string(volume);
        out += '\n';
    }
}

} // namespace

std::string GenerateStarterData(std::span<const StarterTickerEntry> tickers, uint64_t seed, StarterDate first,
                                StarterDate last)
{
    std::string out = kStarterDataTags;
    for (const StarterTickerEntry& entry : tickers)
        AppendTicker(out, entry, seed, first, last);
    return out;
}

} // namespace vexil
