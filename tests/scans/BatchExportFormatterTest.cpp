/*
 * Checks the text that BatchExportFormatter writes for a security's quote lines, one text line per
 * quote line with its columns in the order of the spec's field codes. The tests fill a CQuoteFile
 * by hand, set up a CBatchProcessesExportRec and compare the output with literal text or with text
 * built another way, such as a date's own formatting or one column at a time. One test sends the
 * same securities into a plain string and into a BatchExportText, where worker and item numbers
 * decide the place of the text. The date tests change the settings object behind
 * BDatePrefs::Get(), which outlives a loop pass, so they set all five settings before building the
 * formatter for that pass.
 */
#include "scans/BatchExportFormatter.h"

#include "foundation/BCFString.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CSecurityType.h"
#include "scans/BatchExportText.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class BatchExportFormatterTest : public TestEnvironment
{
};

// The comma inside the name is written as it stands, neither quoted nor escaped, though the comma
// is also the delimiter here. The seven zero codes after the third column add no trailing
// delimiters.
TEST_F(BatchExportFormatterTest, NameIsWrittenAsItsRomanBytesWithItsDelimiters)
{
    CQuoteFile file;
    file.spec.ticker = MakeTickerIDFromText(BCFString("ABC"), 3);
    // The hex escape ends at the comma; a hex digit straight after it would be read as part of the
    // escape.
    const std::string name = "Caf\x8E, Inc";   // the Roman byte of e-acute
    // The name is length-prefixed: byte 0 holds the count, 9 here, and the characters follow from
    // byte 1.
    file.spec.name[0] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), file.spec.name.begin() + 1);
    CQuoteLineRec line;
    line.date = 3192393600u;   // 2005-02-28
    file.lines.InsertLine(line);

    CBatchProcessesExportRec spec;
    spec.delim = 44;
    spec.fields = {2048, 512, 1024, 0, 0, 0, 0, 0, 0, 0};
    // Text already in the string must survive, since AppendSecurity adds to its end.
    std::string text = "kept";
    BatchExportFormatter(spec).AppendSecurity(file, text);
    EXPECT_EQ(text, "keptCaf\x8E, Inc,ABC,I\n");
}

TEST_F(BatchExportFormatterTest, DatesReadAsTheirDateTextsUnderEverySetting)
{
    // Every day from 2003-12-20 to 2004-03-05 (a year's end, a 29th of February),
    // then jumps within a month, over one and over several.
    CQuoteFile file;
    std::vector<BDate> days;
    BDate day;
    day.SetDate(2003, 12, 20);
    BDate stop;
    stop.SetDate(2004, 3, 5);
    // Adds a day's seconds at a time and includes the stop day, which gives 77 days.
    for (; day <= stop; day = BDate(day.GetSeconds() + BDate::kSecondsPerDay))
        days.push_back(day);
    // Only the first pair names its type, and the others take it from there. The dates go on
    // rising, so the order of days stays that of the dates, which the expected text relies on.
    for (const auto& [month, dayOfMonth] : {std::pair{3, 27}, {4, 2}, {5, 31}, {6, 1}, {7, 30}, {10, 3}}) {
        day.SetDate(2004, month, dayOfMonth);
        days.push_back(day);
    }
    for (const BDate& d : days) {
        CQuoteLineRec line;
        line.date = d.GetSeconds();
        file.lines.InsertLine(line);
    }
    CBatchProcessesExportRec spec;
    spec.fields = {kQuoteFieldDate, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    BDatePrefs& prefs = BDatePrefs::Get();
    // The low four bits are the flags and setting / 16 picks the separator. Setting 37 is 32 + 4 +
    // 1: zero padding and year first, with separator 2, the hyphen.
    for (int32_t setting = 0; setting < 48; ++setting) {
        prefs.zeroPadding = (setting & 1) != 0;
        prefs.showCentury = (setting & 2) != 0;
        prefs.yearComesFirst = (setting & 4) != 0;
        prefs.intlDateOrdering = (setting & 8) != 0;
        // The middle separator is the zero character itself; indexing the literal reaches past it
        // to the hyphen.
        prefs.separator = "/\0-"[setting / 16];
        std::string expected;
        for (const BDate& d : days)
            expected += d.Format(&prefs).ToMacRoman() + "\n";
        std::string text;
        BatchExportFormatter(spec).AppendSecurity(file, text);
        EXPECT_EQ(text, expected) << "setting " << setting;
    }
}

TEST_F(BatchExportFormatterTest, SecuritiesLargerThanABlockReadAsTheOneStringDoes)
{
    // Wide lines (the longest name seven times) make the large security fill more than
    // one of the text's blocks, and it starts where a small one ended.
    const auto makeFile = [](const char* ticker, int32_t lines) {
        CQuoteFile file;
        file.spec.ticker = MakeTickerIDFromText(BCFString(ticker), 3);
        // One less than the array's size, because byte 0 is taken by the length.
        const std::string name(file.spec.name.size() - 1, 'N');
        file.spec.name[0] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), file.spec.name.begin() + 1);
        BDate day;
        day.SetDate(2000, 1, 1);
        for (int32_t i = 0; i < lines; ++i) {
            CQuoteLineRec line;
            // Dates are unsigned 32-bit seconds counted from 1904, so from 2000-01-01 there is
            // room for 14,646 further days. 12,000 lines fit, while a much larger count would wrap
            // round to early dates.
            line.date = day.GetSeconds() + uint32_t(i) * BDate::kSecondsPerDay;
            line.close = BPrice::FromDouble(0.37 * i - 40);
            file.lines.InsertLine(line);
        }
        return file;
    };
    const CQuoteFile small = makeFile("SM", 3);
    const CQuoteFile large = makeFile("LARGE", 12000);
    CBatchProcessesExportRec spec;
    spec.fields = {kQuoteFieldDate, 2048, 2048, 2048, 2048, 2048, 2048, 2048, kQuoteFieldClose, 512};
    const BatchExportFormatter formatter(spec);
    std::string expected;
    for (const CQuoteFile* file : {&small, &large, &small})
        formatter.AppendSecurity(*file, expected);
    // Guards the premise of the test: with 12,006 lines in all, a line must average about 350
    // bytes to pass 4 MiB. Shorter lines might never cross from one block to the next.
    ASSERT_GT(expected.size(), size_t(4) << 20);

    BatchExportText text;
    for (int run = 0; run < 2; ++run) {   // the second reuses the first's blocks
        text.Start(2, 3);
        // The last two arguments are worker and item. Worker 0 writes items 0 and 1 one after the
        // other, worker 1 writes item 2, and the joined text must follow item order.
        formatter.AppendSecurity(small, text, 0, 0);
        formatter.AppendSecurity(large, text, 0, 1);
        formatter.AppendSecurity(small, text, 1, 2);
        text.Finish(3);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
        EXPECT_TRUE(text.ToString() == expected) << "run " << run;
    }
}

TEST_F(BatchExportFormatterTest, EveryDayReadsAsItsDateTextUnderEverySetting)
{
    // Every day a date can fall on, 1904-01-02 to 2040-02-06 (every month's and
    // year's roll-over), after a first line on 1904-01-01 itself and with one at
    // midday, over a range that takes them all. Every setting of the flags, each
    // separator under a third of them.
    CQuoteFile file;
    CQuoteLineRec line;
    line.date = 1;
    file.lines.InsertLine(line);
    // 4294967295 / 86400 gives 49710, the last day whose midnight fits in 32 bits.
    const uint32_t lastDay = UINT32_MAX / BDate::kSecondsPerDay;
    for (uint32_t day = 1; day <= lastDay; ++day)
    {
        // Day 36525 is 2004-01-01. Its half day must not change the date written, and it fits
        // there, whereas on the last day only 23,295 seconds are left before overflow.
        line.date = day * BDate::kSecondsPerDay + (day == 36525 ? BDate::kSecondsPerDay / 2 : 0);
        // Goes straight into the list without InsertLine, so the loop itself has to supply the
        // lines in date order.
        file.lines.GetLines().items.push_back(line);
    }
    CBatchProcessesExportRec spec;
    spec.fields = {kQuoteFieldDate, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The range starts at the very second of the first line and ends at the largest date value, so
    // no line falls outside it.
    spec.begDate = BDate(1);
    spec.endDate = BDate(UINT32_MAX);
    BDatePrefs& prefs = BDatePrefs::Get();
    for (int32_t setting = 0; setting < 16; ++setting)
    {
        prefs.zeroPadding = (setting & 1) != 0;
        prefs.showCentury = (setting & 2) != 0;
        prefs.yearComesFirst = (setting & 4) != 0;
        prefs.intlDateOrdering = (setting & 8) != 0;
        prefs.separator = "/\0-"[setting % 3];
        std::string expected;
        for (const CQuoteLineRec& quote : file.lines.GetLines().items)
        {
            BDate(quote.date).AppendFormat(expected, prefs.zeroPadding, prefs.showCentury, prefs.yearComesFirst,
                                           prefs.intlDateOrdering, prefs.separator);
            expected += '\n';
        }
        std::string text;
        BatchExportFormatter(spec).AppendSecurity(file, text);
        ASSERT_TRUE(text == expected) << "setting " << setting;
    }
}

TEST_F(BatchExportFormatterTest, ColumnsInAnyOrderReadAsEachColumnAlone)
{
    // Lines whose prices take every path of the price writer: fractions, thousands
    // markers, a billion and more, losses, zero and values past the fast range.
    const double values[] = {12.345678, 0.5, 1234567.25, -3.75, 0.0, 987654321.125, 4.5e12, -0.0000004, 2e15, 100.0};
    CQuoteFile file;
    for (size_t i = 0; i < std::size(values); ++i)
    {
        CQuoteLineRec line;
        BDate day;
        day.SetDate(2009, 12, 29 + int32_t(i));
        line.date = day.GetSeconds();
        line.open = BPrice::FromDouble(values[i]);
        line.high = BPrice::FromDouble(values[(i + 1) % std::size(values)]);
        line.low = BPrice::FromDouble(values[(i + 2) % std::size(values)]);
        line.close = BPrice::FromDouble(values[(i + 3) % std::size(values)]);
        line.volume = BPrice::FromDouble(values[(i + 4) % std::size(values)]);
        line.openInterest = BPrice::FromDouble(values[(i + 5) % std::size(values)]);
        file.lines.InsertLine(line);
    }
    const auto setName = [&file](const std::string& name) {
        // Clearing the array first leaves no characters of a longer earlier name behind the new
        // one.
        file.spec.name = {};
        file.spec.name[0] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), file.spec.name.begin() + 1);
    };
    // The text of one column of a line through the general paths; a comma
    // delimiter leaves out the thousands marker of the same character.
    const auto column = [&file](int32_t code, const CQuoteLineRec& quote, int16_t delim) {
        std::string text;
        BPricePrefs markers;
        markers.thousandsMarker = delim == 44 ? 0 : BPricePrefs::Get().thousandsMarker;
        const BDatePrefs& dates = BDatePrefs::Get();
        const std::pair<int32_t, BPrice> prices[] = {{kQuoteFieldOpen, quote.open},   {kQuoteFieldHigh, quote.high},
                                                     {kQuoteFieldLow, quote.low},     {kQuoteFieldClose, quote.close},
                                                     {kQuoteFieldVolume, quote.volume},
                                                     {kQuoteFieldOpenInterest, quote.openInterest}};
        for (const auto& [field, price] : prices)
            if (code == field)
                price.AppendFormat(text, BPrice::kFloat, true, false, &markers);
        if (code == kQuoteFieldDate)
            BDate(quote.date).AppendFormat(text, dates.zeroPadding, dates.showCentury, dates.yearComesFirst,
                                           dates.intlDateOrdering, dates.separator);
        if (code == kExportTickerColumn)
            text = std::string(file.spec.ticker.GetTickerView());
        if (code == kExportSecTypeColumn)
            text = std::string(1, CSecurityType::GetSecTypeLetter(file.spec.ticker.GetSecType()));
        if (code == kExportNameColumn)
            text = std::string(reinterpret_cast<const char*>(file.spec.name.data()) + 1, file.spec.name[0]);
        // A code that none of the comparisons matches leaves the text empty, which stands for an
        // empty column.
        return text;
    };
    // Lists shorter than ten are filled up with zeros. The layouts cover repeated columns, gaps
    // between columns, a single column in the last place and no columns at all.
    const std::array<int32_t, 10> layouts[] = {
        CBatchProcessesExportRec{}.fields,
        {kQuoteFieldClose, kQuoteFieldOpen, kQuoteFieldDate, kExportTickerColumn},
        {kQuoteFieldDate, kQuoteFieldDate, kQuoteFieldVolume, kQuoteFieldDate},
        {kExportNameColumn, kQuoteFieldDate, kExportNameColumn, kQuoteFieldHigh, kExportTickerColumn,
         kQuoteFieldOpenInterest, kExportSecTypeColumn, kExportNameColumn, kExportNameColumn, kQuoteFieldLow},
        {kQuoteFieldLow, 0, 0, kQuoteFieldDate, 128, kExportSecTypeColumn},
        {kExportTickerColumn, kExportSecTypeColumn},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, kQuoteFieldVolume},
        {},
    };
    file.spec.ticker = MakeTickerIDFromText(BCFString("LONGTICK"), 2);
    // Two names, two delimiters (tab and comma) and eight layouts make 32 comparisons.
    for (const std::string& name : {std::string("Short"), std::string(file.spec.name.size() - 1, 'N')})
        for (const int16_t delim : {int16_t(9), int16_t(44)})
            for (size_t l = 0; l < std::size(layouts); ++l)
            {
                setName(name);
                CBatchProcessesExportRec spec;
                spec.delim = delim;
                spec.fields = layouts[l];
                // The expected text takes its column count from the formatter's own helper, which
                // the last test checks separately. For the empty layout it is -1, so the column
                // loop does not run and each quote gives a bare newline.
                const int32_t lastField = BatchExportFormatter::GetLastField(spec.fields);
                std::string expected;
                for (const CQuoteLineRec& quote : file.lines.GetLines().items)
                {
                    // Zero codes before the last used column still get their delimiters: the
                    // layout with only its tenth code set gives nine delimiters and then the
                    // volume.
                    for (int32_t c = 0; c <= lastField; ++c)
                        expected += (c > 0 ? std::string(1, char(delim)) : std::string()) +
                                    column(spec.fields[size_t(c)], quote, delim);
                    expected += '\n';
                }
                std::string text;
                BatchExportFormatter(spec).AppendSecurity(file, text);
                EXPECT_EQ(text, expected) << "layout " << l << " delimiter " << delim << " name " << name.size();
            }
}

// The result is an index, not a count, so -1 means no columns and 9 means that the last slot is
// used. Zeros in front of a used slot do not stop the search.
TEST_F(BatchExportFormatterTest, LastFieldIsTheLastNonZeroCode)
{
    EXPECT_EQ(BatchExportFormatter::GetLastField({}), -1);
    EXPECT_EQ(BatchExportFormatter::GetLastField({1, 16, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(BatchExportFormatter::GetLastField({0, 0, 0, 0, 0, 0, 0, 0, 0, 128}), 9);
}

} // namespace
} // namespace vexil::test
