/*
 * Tests a series of daily quote lines kept in date order: changes by day, lookup around a date,
 * position codes relative to today, text output and the big-endian file form. Small helpers build
 * dates, lines and whole series for the tests. For the file form, SeriesFileForm makes the bytes
 * and SeriesLineOfFile decodes one line alone, which is the reference that ReadFileLines is held
 * to. The position test swaps in its own clock and has to take it out again before it ends.
 */
#include "quotes/CQuoteLineSeries.h"

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BVectorStream.h"
#include "foundation/Clock.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

using SeriesTest = vexil::test::TestEnvironment;

// Gives midnight unless an hour or minute is passed, so results can be compared directly with the
// dates a series stores.
uint32_t SeriesDay(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0)
{
    BDate date;
    date.SetDate(year, month, day, hour, minute);
    return date.GetSeconds();
}

CQuoteLineRec SeriesLine(uint32_t date, double close)
{
    CQuoteLineRec line;
    line.date = date;
    line.close = BPrice::FromDouble(close);
    return line;
}

// Every weekday from 2024-09-02 to 2025-01-15 (a Wednesday).
CQuoteLineSeries SeriesWeekdays()
{
    // Both ends are included: 19 full weeks and three days, so 98 lines. Holidays such as 1
    // January 2025 have a line too.
    CQuoteLineSeries series;
    for (uint32_t d = SeriesDay(2024, 9, 2); d <= SeriesDay(2025, 1, 15); d += BDate::kSecondsPerDay)
        if (!BDate(d).IsWeekend())
            series.InsertLine(SeriesLine(d, 1.0));
    return series;
}

TEST_F(SeriesTest, InsertStoresMidnightAndReplacesTheDay)
{
    CQuoteLineSeries series;
    series.InsertLine(SeriesLine(SeriesDay(2025, 1, 3), 10.0));
    // Half past ten on a day already present: the line takes over index 0 with the new close, and
    // its date is cut back to midnight.
    EXPECT_EQ(series.InsertLine(SeriesLine(SeriesDay(2025, 1, 3, 10, 30), 11.0)), 0);
    ASSERT_EQ(series.GetCount(), 1);
    EXPECT_EQ(series[0].date, SeriesDay(2025, 1, 3));
    EXPECT_EQ(series[0].close, 11.0);

    // Date 0 is refused with -1 and leaves the series as it was.
    EXPECT_EQ(series.InsertLine(SeriesLine(0, 5.0)), -1);
    EXPECT_EQ(series.GetCount(), 1);

    // A plain copy shares its lines with the source, so the insert below shows through it even
    // though it is const; Clone has lines of its own and stays at one.
    const CQuoteLineSeries shared = series;
    const CQuoteLineSeries clone = series.Clone();
    series.InsertLine(SeriesLine(SeriesDay(2025, 1, 6), 12.0));
    EXPECT_EQ(shared.GetCount(), 2);
    EXPECT_EQ(clone.GetCount(), 1);
    series.RemoveLine(SeriesDay(2025, 1, 3));
    EXPECT_EQ(series.GetFirstLine().date, SeriesDay(2025, 1, 6));
    EXPECT_EQ(vexil::test::ThrownCode([&] { series.GetLineByDate(SeriesDay(2025, 1, 3)); }), 31203040);
}

TEST_F(SeriesTest, OnOrBeforeAndOnOrAfter)
{
    CQuoteLineSeries series;
    // Inserted straight into the underlying lines, because InsertLine cuts dates to midnight and
    // these three seconds would not stay apart.
    for (uint32_t date : {2u, 5u, 9u})
        series.GetLines().Insert(SeriesLine(date, 1.0));
    // The indexes of the last line on or before the date and the first on or after it. Date 6
    // falls between 5 and 9, giving 1 and 2; where no such line exists the results are INT32_MIN
    // and INT32_MAX.
    struct Case { uint32_t date; int32_t ltoet; int32_t gtoet; };
    const Case cases[] = {
        {5, 1, 1}, {6, 1, 2}, {1, INT32_MIN, 0}, {10, 2, INT32_MAX}, {9, 2, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(series.GetLTOETRecNum(c.date), c.ltoet) << c.date;
        EXPECT_EQ(series.GetGTOETRecNum(c.date), c.gtoet) << c.date;
    }
    EXPECT_EQ(CQuoteLineSeries().GetLTOETRecNum(5), INT32_MIN);
    EXPECT_EQ(CQuoteLineSeries().GetGTOETRecNum(5), INT32_MAX);
}

TEST_F(SeriesTest, PositionCodes)
{
    const CQuoteLineSeries series = SeriesWeekdays();
    const int32_t count = series.GetCount();
    const auto at = [&](uint32_t date) { return series.FindDate(date); };
    // The date counts only for code 200 and is 0 in other rows; today is what the clock is set to.
    struct Case { int32_t code; bool nearest; uint32_t date; uint32_t today; int32_t expected; };
    // With nearest false, a target day without a line of its own can give -1. With nearest true
    // the search goes forward: for Saturday 4 January 2025 code 200 gives Monday the 6th, although
    // Friday the 3rd is closer. An unknown code such as 7 gives -1 even then.
    const Case cases[] = {
        {1, false, 0, SeriesDay(2025, 1, 15), count - 1},
        {2, false, 0, SeriesDay(2025, 1, 15), 0},
        {10, false, 0, SeriesDay(2025, 1, 15), count - 2},
        {11, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 8))},
        // 15 December 2024 is a Sunday: the Friday before it.
        {12, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 12, 13))},
        {13, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 10, 15))},
        {14, false, 0, SeriesDay(2025, 1, 15), -1},
        {14, true, 0, SeriesDay(2025, 1, 15), 0},
        {15, false, 0, SeriesDay(2025, 1, 15), -1},
        // Today a Sunday: the Friday nine days earlier; a Monday: three; a Saturday: eight.
        {100, false, 0, SeriesDay(2025, 1, 12), at(SeriesDay(2025, 1, 3))},
        {100, false, 0, SeriesDay(2025, 1, 13), at(SeriesDay(2025, 1, 10))},
        {100, false, 0, SeriesDay(2025, 1, 11), at(SeriesDay(2025, 1, 3))},
        {100, false, 0, SeriesDay(2025, 2, 1), -1},
        {101, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 12, 31))},
        {102, false, 0, SeriesDay(2024, 12, 20), at(SeriesDay(2024, 12, 2))},
        {103, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 12, 31))},
        {104, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 1))},
        {104, false, 0, SeriesDay(2026, 1, 15), -1},
        {200, false, SeriesDay(2025, 1, 4), SeriesDay(2025, 1, 15), -1},
        {200, true, SeriesDay(2025, 1, 4), SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 6))},
        {200, false, SeriesDay(2025, 1, 6), SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 6))},
        {7, true, 0, SeriesDay(2025, 1, 15), -1},
    };
    vexil::ManualClock clock;
    vexil::SetClock(&clock);
    for (const Case& c : cases)
    {
        // One in the morning rather than midnight, so the codes must work from the day and not the
        // exact second.
        clock.SetNowSeconds(c.today + 3600);
        EXPECT_EQ(series.GetRecNumForPosition(c.code, c.nearest, c.date), c.expected) << c.code;
        // An empty series has no position to give, whatever the code and even with nearest set.
        EXPECT_EQ(CQuoteLineSeries().GetRecNumForPosition(c.code, true, c.date), -1) << c.code;
    }
    // The clock is a local that was installed by address, so it must be removed before it goes out
    // of scope. The loop uses EXPECT, not ASSERT, so that a mismatch still reaches this line.
    vexil::SetClock(nullptr);
}

TEST_F(SeriesTest, FieldsAndText)
{
    CQuoteLineRec line;
    line.date = SeriesDay(2025, 1, 3);
    line.open = BPrice::FromDouble(0);
    line.high = BPrice::FromDouble(12.75);
    line.low = BPrice::FromDouble(11.5);
    line.close = BPrice::FromDouble(12.0);
    // With no field selected the maximum stays at its starting value, -1e16 in scaled units.
    EXPECT_EQ(line.GetMaxOfFields(0, false).GetScaled(), -1e16 * BPrice::kScale);
    // Mask 30 is 2 + 4 + 8 + 16: open, high, low and close. The open is 0 here, so the minimum is
    // 0 unless the last argument tells it to pass over zeros, and then it is 11.5.
    EXPECT_EQ(line.GetMaxOfFields(30, false), 12.75);
    EXPECT_EQ(line.GetMinOfFields(30, false), 0.0);
    EXPECT_EQ(line.GetMinOfFields(30, true), 11.5);
    EXPECT_EQ(line.GetField(1), 0.0);
    EXPECT_EQ(GetQuoteFieldBitByIndex(6), 64);
    EXPECT_EQ(GetQuoteFieldIndexByBit(16), 4);
    // 3 has two bits set, so it names no single field and gives 0.
    EXPECT_EQ(GetQuoteFieldIndexByBit(3), 0);
    EXPECT_EQ(GetQuoteFieldNamesList(1 | 16 | 64), BCFString("Date, Close, Open Interest"));

    CQuoteLineSeries series;
    series.InsertLine(line);
    series.InsertLine(SeriesLine(SeriesDay(2025, 1, 6), 13.25));
    const BCFString first = BDate(SeriesDay(2025, 1, 3)).Format();
    const BCFString second = BDate(SeriesDay(2025, 1, 6)).Format();
    // The arguments are a field mask, then the first and last index, both included. The date is
    // written even when the mask is 0.
    EXPECT_EQ(series.GetLinesAsText(0, 0, 1), first + BCFString("\n") + second + BCFString("\n"));
    EXPECT_EQ(series.GetLinesAsText(4 | 16, 0, 0), first + BCFString("\t12.75\t12\n"));
    // A first index beyond the last gives empty text.
    EXPECT_EQ(series.GetLinesAsText(16, 1, 0), BCFString());
    EXPECT_EQ(CQuoteLineRec().GetText(','), BCFString("n/a"));
}

// The file form of lines dated `dates` (big-endian, as stored): every other
// byte differs from line to line and from place to place within a line.
vexil::test::Bytes SeriesFileForm(const std::vector<uint32_t>& dates)
{
    vexil::test::Bytes bytes;
    for (size_t i = 0; i < dates.size(); ++i) {
        for (const int shift : {24, 16, 8, 0})
            bytes.push_back(uint8_t(dates[i] >> shift));
        for (size_t b = 4; b < sizeof(CQuoteLineRec); ++b)
            bytes.push_back(uint8_t(i * 59 + b * 7 + 1));
    }
    return bytes;
}

// Line i of a file form, decoded field by field.
CQuoteLineRec SeriesLineOfFile(const vexil::test::Bytes& bytes, size_t i)
{
    CQuoteLineRec line;
    // Copied out rather than cast in place, since the byte buffer promises no alignment for a
    // record.
    std::memcpy(&line, bytes.data() + i * sizeof line, sizeof line);
    line.SwapBytes();
    return line;
}

TEST_F(SeriesTest, FileLinesDecodeAsEachLineAloneAndWriteBackUnchanged)
{
    // Lines are decoded several at a time: every count up to three groups of the
    // widest, and the remainders after them, against one line at a time.
    for (uint32_t count = 0; count <= 13; ++count) {
        std::vector<uint32_t> dates;
        for (uint32_t i = 0; i < count; ++i)
            dates.push_back(SeriesDay(2024, 1, 1) + i * BDate::kSecondsPerDay);
        const vexil::test::Bytes bytes = SeriesFileForm(dates);
        BVectorStream stream = vexil::test::StreamOf(bytes);
        CQuoteLineSeries series;
        series.ReadFileLines(stream, int32_t(count));
        ASSERT_EQ(series.GetCount(), int32_t(count));
        for (uint32_t i = 0; i < count; ++i) {
            const CQuoteLineRec expected = SeriesLineOfFile(bytes, i);
            // Compares whole records, so a wrong byte in any field fails, not only in the date or
            // prices.
            EXPECT_EQ(std::memcmp(&series[int32_t(i)], &expected, sizeof expected), 0) << count << " line " << i;
        }
        BVectorStream out;
        series.StreamOut(out);
        const vexil::test::Bytes written = vexil::test::BytesOf(out);
        // StreamOut puts 9 bytes ahead of the lines, also when there are none. This must be an
        // ASSERT: the comparison below would otherwise read past the end of a short result.
        ASSERT_EQ(written.size(), 9 + bytes.size()) << count;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), written.begin() + 9)) << count;
    }
}

TEST_F(SeriesTest, LinesOutOfOrderAreSortedKeepingTheFirstOfEachDate)
{
    // Each case against a stable sort of the file's lines by date, the first of
    // each date kept and date 0 dropped.
    const uint32_t day = BDate::kSecondsPerDay;
    const uint32_t base = SeriesDay(2024, 1, 1);
    // The case number in a failure message tells its kind: below 24, c / 3 is the place k and c %
    // 3 picks swapped, repeated or blank; 24 is the reversed file, 25 and 26 the long ones.
    std::vector<std::vector<uint32_t>> cases;
    std::vector<uint32_t> ascending;
    for (uint32_t i = 0; i < 9; ++i)
        ascending.push_back(base + i * day);
    // A break at every place of a group of lines decoded together.
    for (size_t k = 0; k + 1 < ascending.size(); ++k) {
        std::vector<uint32_t> swapped = ascending;
        std::swap(swapped[k], swapped[k + 1]);
        cases.push_back(swapped);
        std::vector<uint32_t> repeated = ascending;
        // Day k + 1 is lost and day k appears twice, so eight of the nine lines should remain.
        repeated[k + 1] = repeated[k];
        cases.push_back(repeated);
        std::vector<uint32_t> blank = ascending;
        blank[k] = 0;
        cases.push_back(blank);
    }
    cases.push_back(std::vector<uint32_t>(ascending.rbegin(), ascending.rend()));
    // Long files with blank lines and repeated dates: few repeats, and so many
    // that most lines go.
    for (const uint32_t days : {1000u, 300u}) {
        uint32_t state = days;
        std::vector<uint32_t> shuffled;
        for (int i = 0; i < 3000; ++i) {
            // A fixed seed gives the same dates on each run, and unsigned overflow simply wraps.
            // The low 8 bits are shifted out below because they repeat in short cycles in such a
            // generator.
            state = state * 1664525u + 1013904223u;
            shuffled.push_back((state >> 8) % 700 == 0 ? 0 : base + (state >> 8) % days * day);
        }
        cases.push_back(shuffled);
    }
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::vector<uint32_t>& dates = cases[c];
        std::vector<size_t> kept(dates.size());
        std::iota(kept.begin(), kept.end(), size_t(0));
        std::stable_sort(kept.begin(), kept.end(), [&](size_t a, size_t b) { return dates[a] < dates[b]; });
        kept.erase(std::unique(kept.begin(), kept.end(), [&](size_t a, size_t b) { return dates[a] == dates[b]; }),
                   kept.end());
        // Date 0 sorts to the front and unique has left at most one, so a single erase is enough.
        if (!kept.empty() && dates[kept.front()] == 0)
            kept.erase(kept.begin());

        const vexil::test::Bytes bytes = SeriesFileForm(dates);
        BVectorStream stream = vexil::test::StreamOf(bytes);
        CQuoteLineSeries series;
        series.ReadFileLines(stream, int32_t(dates.size()));
        ASSERT_EQ(series.GetCount(), int32_t(kept.size())) << "case " << c;
        for (size_t i = 0; i < kept.size(); ++i) {
            // The filler bytes show which of several lines with the same date survived, which the
            // date alone could not.
            const CQuoteLineRec expected = SeriesLineOfFile(bytes, kept[i]);
            ASSERT_EQ(std::memcmp(&series[int32_t(i)], &expected, sizeof expected), 0) << "case " << c << " line " << i;
        }
    }
}

} // namespace
