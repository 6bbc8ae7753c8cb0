// The older product's readers over hand-made byte fixtures.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "tests/upgrade/ClassicBytes.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/FBClassicChartFile.h"
#include "upgrade/FBClassicFormulaFiles.h"
#include "upgrade/FBClassicListFiles.h"
#include "upgrade/FBClassicPortfolioFile.h"
#include "upgrade/FBClassicQuoteFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace vexil::test {
namespace {

// Reads a counted string: the first byte is the length and the characters follow. It takes the
// count as given, so the field must really hold that many bytes.
std::string Text(const uint8_t* p)
{
    return std::string(reinterpret_cast<const char*>(p) + 1, p[0]);
}

// Runs a reader over the bytes and gives the code of the BException it throws, or 0 when it
// finishes. Any other exception type is not caught and fails the test, so the damage tests accept
// only an orderly refusal.
template <typename Fn>
int32_t CodeOf(const ClassicBytes& bytes, Fn read)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.b.data(), int32_t(bytes.Size()));
    try
    {
        read(stream);
    }
    catch (const BException& e)
    {
        return e.GetCode();
    }
    return 0;
}

// Reads one record and expects the stream to be used up. This makes each fixture also a check of
// the record's size: a reader that skips or misses a field leaves bytes behind.
template <typename Record>
Record Read(const ClassicBytes& bytes)
{
    Record record;
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.b.data(), int32_t(bytes.Size()));
    // Chosen at compile time, since the portfolio reader takes a second argument and the others do
    // not. Passing false asks for the rows and trades as well as the header.
    if constexpr (std::is_same_v<Record, FB::PortfolioFile>)
        record.StreamIn(stream, false);
    else
        record.StreamIn(stream);
    EXPECT_EQ(stream.GetBytesLeft(), 0);
    return record;
}

TEST(ClassicQuoteFile, LinesNoteAndTail)
{
    // Each case builds the same file header with its own lines, and then appends whatever should
    // follow the last line. The count is the number of lines expected to survive the reading.
    struct Case
    {
        const char* what;
        std::vector<OldLine> lines;
        std::function<void(ClassicBytes&)> tail;
        int32_t count;
        const char* note;
    };
    // A note is an int16 length followed by its bytes. "Hi \xAA!" has length 5 because the
    // trademark sign is one byte in the old file, though it is three in the UTF-8 result. A length
    // of 0 or below means no note, but its two bytes must still be consumed. kDay1 + 3600 falls on
    // the same day as kDay1, so the two lines collapse into one.
    const std::vector<Case> cases = {
        {"ends after the lines", {{kDay1, 1234}, {kDay2, 1250}}, [](ClassicBytes&) {}, 2, ""},
        {"with a note", {{kDay1, 1234}}, [](ClassicBytes& f) { f.I16(5).Raw("Hi \xAA!"); }, 1, "Hi ™!"},
        {"trailing int16 0", {{kDay1, 1234}}, [](ClassicBytes& f) { f.I16(0); }, 1, ""},
        {"trailing int16 < 0", {{kDay1, 1234}}, [](ClassicBytes& f) { f.I16(-4); }, 1, ""},
        {"a date-0 line is dropped", {{0, 99}, {kDay1, 1234}}, [](ClassicBytes&) {}, 1, ""},
        {"a duplicate day leaves one", {{kDay1, 1234}, {kDay1 + 3600, 1300}}, [](ClassicBytes&) {}, 1, ""},
        {"a note without lines", {}, [](ClassicBytes& f) { f.I16(2).Raw("ok"); }, 0, "ok"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClassicBytes f = OldQuoteFile("ACME", 1, c.lines);
        c.tail(f);
        const auto file = Read<FB::QuoteFile>(f);
        EXPECT_EQ(Text(file.header.ticker.data()), "ACME");
        EXPECT_EQ(Text(file.header.name.data()), "Acme Corp");
        EXPECT_EQ(file.header.secType, 1);
        EXPECT_EQ(file.header.decimals, 2);
        EXPECT_EQ(Text(file.fieldNames[5].data()), "F5");
        EXPECT_EQ(file.lines.GetCount(), c.count);
        EXPECT_EQ(file.note.ToUTF8(), c.note);
    }
    // Prices are in hundredths at decimals 2; volume and open interest whole.
    const auto file = Read<FB::QuoteFile>(OldQuoteFile("ACME", 1, {{kDay1, 1234}}));
    EXPECT_EQ(file.lines[0].date, kDay1);
    // The stored 1234 means 12.34, and the scaled form is 100,000 times the value: 12.34 gives
    // 1,234,000. By the same factor the volume of 100,000,000 stands for 1,000.
    EXPECT_DOUBLE_EQ(file.lines[0].close.GetScaled(), 1234000.0);
    EXPECT_DOUBLE_EQ(file.lines[0].volume.GetScaled(), 100000000.0);
}

TEST(ClassicQuoteFile, DamageIsRefused)
{
    ClassicBytes wrongKind = OldQuoteFile("ACME", 1, {{kDay1, 1}});
    // Index 4 is the kind letter. A wrong letter has its own code, so a file of another kind can
    // be told from a damaged one.
    wrongKind.b[4] = 'c';
    ClassicBytes tooManyLines = OldQuoteFile("ACME", 1, {{kDay1, 1}});
    // This is the high byte of the count, so 1 turns into 0x7F01, or 32,513 lines.
    tooManyLines.b[62] = 0x7F;   // line count 32,5xx with one line present
    ClassicBytes longNote = OldQuoteFile("ACME", 1, {{kDay1, 1}});
    // The note claims 400 bytes and only five follow, so the reader has to compare the length with
    // what is left.
    longNote.I16(400).Raw("short");
    ClassicBytes badDecimals = OldQuoteFile("ACME", 1, {{kDay1, 1}});
    badDecimals.b[57] = 40;
    // The record reads itself in its constructor here, so the exception comes out of the
    // declaration.
    const auto read = [](BStream& s) { FB::QuoteFile f(s); };
    EXPECT_EQ(CodeOf(wrongKind, read), kClassicWrongKind);
    EXPECT_EQ(CodeOf(tooManyLines, read), kFileDamaged);
    EXPECT_EQ(CodeOf(longNote, read), kFileDamaged);
    EXPECT_EQ(CodeOf(badDecimals, read), kFileDamaged);
}

// A chart record: start, reference, the fixed part with a few fields set by
// record offset, one plot (type 10, 42 data bytes), one text and one trend line.
ClassicBytes OldChart(int16_t n, const std::string& reference)
{
    // Holds record offsets 20 to 7031. Everything not poked stays zero.
    std::vector<uint8_t> fixed(7012, 0);
    // Writes the low w bytes of v at record offset r, high byte first. The fixed part starts at
    // record offset 20, hence the subtraction: the date at 400 fills fixed[380] to fixed[383].
    const auto poke = [&](int r, int32_t v, int w) {
        for (int i = 0; i < w; ++i)
            fixed[size_t(r - 20 + i)] = uint8_t(uint32_t(v) >> (8 * (w - 1 - i)));
    };
    poke(20, 3, 2);              // security type
    poke(38, 0xFFFF, 2);         // background red
    poke(56, 0x1234, 2);         // first colour red
    poke(68, 2, 1);              // chart text length
    fixed[69 - 20] = 'H';
    fixed[70 - 20] = 'i';
    poke(400, int32_t(kDay1), 4);
    poke(480, 1, 2);             // panes in use
    poke(482, 1, 2);             // plots
    poke(484, 1, 2);             // texts
    poke(486, 1, 2);             // trend lines
    // Panes start at 488 and are 540 bytes each, so the second begins at 1028. The axes start 304
    // bytes into a pane and the decimals are 4 further on, which puts those of the first axis at
    // 796.
    poke(488 + 2, 5000, 2);      // pane 1 bottom
    poke(488 + 304 + 4, 3, 2);   // pane 1 first axis decimals
    poke(488 + 540, 5000, 2);    // pane 2 top
    poke(6532, 6, 2);            // chart flags
    ClassicBytes f;
    // The count is written as given and not derived from the reference, so the caller must keep
    // its absolute value equal to the reference's length. Otherwise each later field would be read
    // from the wrong place.
    f.Start('c').I16(n).Raw(reference);
    f.b.insert(f.b.end(), fixed.begin(), fixed.end());
    f.I16(1).I16(1).I16(10).I32(0).I32(0).Zeros(21);                               // plot
    f.I16(1).I16(1).I16(0).I16(0).I16(0).Str("note", 256).Zeros(10).I16(1).Zeros(4) // text
        .I32(kDay2).I32(4200).Zeros(54);
    f.I16(1).I16(1).I16(2).I16(0).I16(0).I16(0).I16(0).I16(3).I32(kDay1).I32(kDay2).Zeros(8) // trend line
        .I32(100).I32(200).Zeros(88);
    // Plot data is not stored with its plot record: it comes after the plots, texts and trend
    // lines. The 42 bytes have no length in front of them, so the reader must know the size from
    // plot type 10.
    f.Raw(std::string(42, '\x07'));                                                // plot data
    return f;
}

// An old version-2 alias record: user type, size, version, then the target's
// name as a counted string at offset 50.
std::string OldAlias(int16_t version, const std::string& name)
{
    // The numbers are two bytes wide, high byte first, and small enough here for the low byte
    // alone: the size at 4 to 5 and the version at 6 to 7.
    std::string alias(114, '\0');
    alias[5] = 114;
    alias[7] = char(version);
    alias[50] = char(name.size());
    // Replaces as many characters as it inserts, so the record stays 114 bytes long. The name can
    // have at most 63 characters before it would run past the end.
    alias.replace(51, name.size(), name);
    return alias;
}

TEST(ClassicChartFile, ReferenceKinds)
{
    struct Case
    {
        int16_t n;
        std::string reference;
        const char* ticker;
    };
    // The sign of n tells the kind of reference: negative for a ticker string of -n bytes,
    // positive for an alias of n bytes, 0 for none. In the first case 5 + 7 + 2 bytes make 14, and
    // the ticker is only the first four letters. A string claiming 5 characters with two present
    // gives an empty ticker, not a partial one.
    const std::vector<Case> cases = {
        {-14, std::string("\x04IBMX") + std::string(7, 'z') + "ab", "IBMX"},   // more bytes after the Str11
        {0, "", ""},
        {6, "\x01\x02\x03\x04\x05\x06", ""},   // too short for an alias record
        {114, OldAlias(2, "International"), "Internation"},   // the target's name, cut to 11
        {114, OldAlias(3, "IBM"), ""},         // another alias layout
        {-3, "\x05XY", ""},                    // a Str11 cut short holds no ticker
        {-3, "\x02XY", "XY"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        // The checks after the reference are the same for all cases, so they show that a reference
        // of any of these lengths leaves the following fields in place.
        const auto chart = Read<FB::ChartFile>(OldChart(c.n, c.reference));
        EXPECT_EQ(Text(chart.chartTicker.data()), c.ticker);
        // The raw reference is kept at full length even where no ticker could be taken from it.
        EXPECT_EQ(chart.reference.size(), c.reference.size());
        EXPECT_EQ(chart.secType, 3);
        EXPECT_EQ(chart.background.red, 0xFFFF);
        EXPECT_EQ(chart.colours[0].red, 0x1234);
        EXPECT_EQ(Text(chart.text.data()), "Hi");
        EXPECT_EQ(chart.axisDate1, kDay1);
        EXPECT_EQ(chart.paneCount, 1);
        EXPECT_EQ(chart.panes[0].bottom, 5000);
        EXPECT_EQ(chart.panes[0].axes[0].decimals, 3);
        EXPECT_EQ(chart.panes[1].top, 5000);
        EXPECT_EQ(chart.chartFlags, 6);
        // Stops the test if the list has another size, since the next line indexes it. The other
        // lists are guarded likewise.
        ASSERT_EQ(chart.plots.size(), 1u);
        EXPECT_EQ(chart.plots[0].typeId, 10);
        ASSERT_EQ(chart.texts.size(), 1u);
        EXPECT_EQ(Text(chart.texts[0].text.data()), "note");
        EXPECT_EQ(chart.texts[0].flag, 1);
        EXPECT_EQ(chart.texts[0].date, kDay2);
        EXPECT_EQ(chart.texts[0].price, 4200);
        ASSERT_EQ(chart.trendLines.size(), 1u);
        EXPECT_EQ(chart.trendLines[0].linePattern, 3);
        EXPECT_EQ(chart.trendLines[0].date2, kDay2);
        EXPECT_EQ(chart.trendLines[0].price2, 200);
        ASSERT_EQ(chart.plotInfos.size(), 1u);
        EXPECT_EQ(chart.plotInfos[0].data, std::vector<uint8_t>(42, 7));
    }
}

TEST(ClassicChartFile, SuiteOfTwoAndDamage)
{
    ClassicBytes suite;
    // A suite has its own start and chart count, then one int32 for each chart, before the charts.
    suite.Start('s').I16(2).I32(11).I32(22);
    const ClassicBytes a = OldChart(-5, "\x04" "AAAA");
    const ClassicBytes b = OldChart(0, "");
    // Each chart in a suite is a complete chart file with its own start, so the fixtures can be
    // joined as they are.
    suite.b.insert(suite.b.end(), a.b.begin(), a.b.end());
    suite.b.insert(suite.b.end(), b.b.begin(), b.b.end());
    const auto file = Read<FB::ChartSuiteFile>(suite);
    ASSERT_EQ(file.charts.size(), 2u);
    EXPECT_EQ(Text(file.charts[0]->chartTicker.data()), "AAAA");
    EXPECT_EQ(Text(file.charts[1]->chartTicker.data()), "");

    ClassicBytes unknownPlot = OldChart(0, "");
    // The start takes 8 bytes and the reference count 2, then comes the fixed part. The plot type
    // is 4 bytes into the plot record, and the last 1 picks its low byte, turning 10 into 11.
    // Without a known size the reader cannot tell where the data ends, so it has to refuse.
    unknownPlot.b[10 + 7012 + 4 + 1] = 11;   // plot type 11 has no known data size
    ClassicBytes manyTexts = OldChart(0, "");
    // With an empty reference the fixed part starts at byte 10, so record offset 484 is byte 474.
    // Setting its high byte turns a count of 1 into 0x4001.
    manyTexts.b[10 + 484 - 20] = 0x40;       // 16,385 texts
    ClassicBytes manyCharts;
    // Claims 30,000 charts but holds one int32 after the count, far too little for the list.
    manyCharts.Start('s').I16(30000).I32(0);
    const auto chart = [](BStream& s) { FB::ChartFile().StreamIn(s); };
    EXPECT_EQ(CodeOf(unknownPlot, chart), kFileDamaged);
    EXPECT_EQ(CodeOf(manyTexts, chart), kFileDamaged);
    EXPECT_EQ(CodeOf(manyCharts, [](BStream& s) { FB::ChartSuiteFile().StreamIn(s); }), kFileDamaged);
    ClassicBytes wrongKind = OldChart(0, "");
    wrongKind.b[4] = 's';
    EXPECT_EQ(CodeOf(wrongKind, chart), kClassicWrongKind);
}

// Builds the header alone, so a caller can state more rows and trades than it appends. The pieces
// add up to 4358 bytes: 192 before the column blocks, 21 blocks of 150, and 1016 at the end.
ClassicBytes OldPortfolioHeader(const char* tag, int16_t rows, int16_t trades)
{
    ClassicBytes f;
    // The length of 6 is explicit because the tag ends in a zero byte, which a plain C string
    // conversion would drop, shifting all that follows by one.
    f.Raw(std::string(tag, 6)).I16(1).Zeros(96);
    f.I16(4).I16(1).Zeros(6).Zeros(5 * 10);   // sort slot 1: column 4, order 1
    f.Zeros(2).I16(7).I16(8).I16(9).Zeros(2).I16(rows).Zeros(8).I16(trades).Zeros(4).I16(1);
    f.Zeros(150);   // block 0
    f.I16(12).Zeros(8).I16(1).I16(0).I16(14).I32(kDay1).I16(0).Zeros(4).I16(2).I16(0).Zeros(2).I16(0).I16(0)
        .Str("Mine", 32).I16(1).Zeros(2).Str("RSI Cross", 34).Zeros(44);   // block 1
    f.Zeros(19 * 150 + 1016);
    return f;
}

TEST(ClassicPortfolioFile, HeaderRowsAndTrades)
{
    ClassicBytes empty = OldPortfolioHeader("\x04vXLt\0", 0, 0);
    EXPECT_EQ(empty.Size(), 4358u);
    // With no rows and no trades the reader still has to take two zero int16 values after the
    // header, as Read fails on bytes left over.
    empty.I16(0).I16(0);
    const auto file = Read<FB::PortfolioFile>(empty);
    EXPECT_TRUE(file.rows.empty());
    EXPECT_EQ(file.sortSlots[0].column, 4);
    EXPECT_EQ(file.formatCode, 7);
    EXPECT_EQ(file.formatWord3, 9);
    EXPECT_EQ(file.columns[1].kind, 12);
    EXPECT_EQ(file.columns[1].period, 14);
    EXPECT_EQ(file.columns[1].options[0], 2);
    EXPECT_EQ(Text(file.columns[1].customTitle.data()), "Mine");
    EXPECT_EQ(Text(file.columns[1].documentName.data()), "RSI Cross");

    // Odd bytes 1..3 do not matter; only the kind letter does.
    ClassicBytes full = OldPortfolioHeader("\x04zzzt\0", 1, 1);
    // A row is 30 bytes: the ticker field, security type, trade number and 14 more. The trade
    // appended next is 300 bytes and starts right behind it.
    full.Str("IBM", 12).I16(1).I16(1).Zeros(14);
    full.I32(kDay1).Raw("\x01\x02\x03\x04").Zeros(8).Zeros(2).I32(0).Zeros(12).Str("bought", 102).Zeros(4)
        .Raw("\x09\x08\x07\x06").Zeros(156);
    const auto portfolio = Read<FB::PortfolioFile>(full);
    ASSERT_EQ(portfolio.rows.size(), 1u);
    EXPECT_EQ(Text(portfolio.rows[0].ticker.data()), "IBM");
    EXPECT_EQ(portfolio.rows[0].tradeNumber, 1);
    ASSERT_EQ(portfolio.trades.size(), 1u);
    EXPECT_EQ(portfolio.trades[0].purchaseDate, kDay1);
    EXPECT_EQ(portfolio.trades[0].shares, (FB::N4{1, 2, 3, 4}));
    EXPECT_EQ(Text(portfolio.trades[0].comment.data()), "bought");
    EXPECT_EQ(portfolio.trades[0].multiplier, (FB::N4{9, 8, 7, 6}));

    // A view needs its header only.
    const ClassicBytes view = OldPortfolioHeader("\x04vXLt\0", 3, 3);
    BDataStream stream;
    stream.SetReadOnlyBuffer(view.b.data(), int32_t(view.Size()));
    FB::PortfolioFile header;
    header.StreamIn(stream, true);
    EXPECT_EQ(header.rowCount, 3);

    const auto rowsAndTrades = [](BStream& s) { FB::PortfolioFile().StreamIn(s, false); };
    EXPECT_EQ(CodeOf(view, rowsAndTrades), kFileDamaged);
    EXPECT_EQ(CodeOf(OldPortfolioHeader("\x04vXLc\0", 0, 0), rowsAndTrades), kClassicWrongKind);
}

TEST(ClassicListFiles, HolidaysAndMappings)
{
    ClassicBytes holidays;
    // Each holiday takes 38 bytes, a date and a 34-byte name field, straight after the count.
    holidays.Start('d').I16(2).I32(kDay1).Str("Good Friday", 34).I32(kDay2).Str("Other", 34);
    const auto file = Read<FB::HolidaysFile>(holidays);
    ASSERT_EQ(file.holidays.size(), 2u);
    EXPECT_EQ(file.holidays[1].date, kDay2);
    EXPECT_EQ(Text(file.holidays[0].name.data()), "Good Friday");

    ClassicBytes mappings;
    // Mappings begin with the count, without a start or kind letter.
    mappings.I16(1).Str("IBM.N", 12).Str("IBM", 12).I16(1).Zeros(12);
    std::vector<FB::mapEntry> entries;
    BDataStream stream;
    // The stream is set up by hand because the mappings are read by a free function into a vector,
    // which the Read helper cannot call.
    stream.SetReadOnlyBuffer(mappings.b.data(), int32_t(mappings.Size()));
    ReadClassicMappings(entries, stream);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Text(entries[0].source.data()), "IBM.N");
    EXPECT_EQ(Text(entries[0].ticker.data()), "IBM");
    EXPECT_EQ(entries[0].secType, 1);

    ClassicBytes manyHolidays;
    // Three holidays are claimed and one is present, so the count must not be believed beyond the
    // bytes that are left.
    manyHolidays.Start('d').I16(3).I32(kDay1).Str("x", 34);
    EXPECT_EQ(CodeOf(manyHolidays, [](BStream& s) { FB::HolidaysFile().StreamIn(s); }), kFileDamaged);
    ClassicBytes manyMappings;
    manyMappings.I16(2).Str("A", 12).Str("B", 12).I16(1).Zeros(12);
    EXPECT_EQ(CodeOf(manyMappings, [](BStream& s) {
                  std::vector<FB::mapEntry> e;
                  ReadClassicMappings(e, s);
              }),
              kFileDamaged);
}

TEST(ClassicFormulaFiles, IndicatorScanAndSystem)
{
    ClassicBytes indicator;
    // The zeros cover the 388 bytes before the description. After it come the four window bounds
    // and then the formula length, 4, which is separated from the formula itself by another 290
    // bytes.
    indicator.Start('g').Zeros(4 + 16 + 22 + 2 + 170 + 40 + 34 + 8 + 92).Str("Smooth", 102).I16(1).I16(2).I16(3)
        .I16(4).I16(4).Zeros(290).Raw("C+1|");
    const auto ci = Read<FB::CustomIndicatorFile>(indicator);
    EXPECT_EQ(Text(ci.description.data()), "Smooth");
    EXPECT_EQ(ci.windowBounds.right, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ci.formula.data())), "C+1|");
    // Four characters were stored and five are held: the reader adds a terminating zero, which is
    // what lets the line above treat the data as a C string.
    EXPECT_EQ(ci.formula.size(), 5u);

    ClassicBytes scan;
    // The 3 after the ten zeros is the formula length. It is at byte 162, from 8 + 34 + 102 + 8 +
    // 10, the place the damaged copy below changes.
    scan.Start('e').Zeros(34).Str("Cross", 102).I16(1).I16(2).I16(3).I16(4).Zeros(10).I16(3).Zeros(290).Raw("C>O");
    const auto sc = Read<FB::ScanFile>(scan);
    EXPECT_EQ(Text(sc.description.data()), "Cross");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sc.formula.data())), "C>O");

    ClassicBytes system;
    system.Start('z').Zeros(856).Str("Breakout", 102).I16(0).I16(0).I16(0).I16(0).I16(0);
    // The four rule types come first, then the four formula lengths 2, 0, 0 and 3.
    system.I16(1).I16(2).I16(3).I16(4).I16(2).I16(0).I16(0).I16(3);   // rule types, lengths
    system.I16(5).I16(6).Raw("\x11\x11\x11\x11\x11\x11\x11\x11").I16(7).I16(8).I16(9).I16(10).I16(1);
    // Every stop gets its own fill byte and type so that a mix-up shows: the loss stop has type 20
    // and the fourth is filled with 0x23. The int16 after the fourth stop is read as the flag of
    // the inactivity stop, which is why only that one is 1.
    for (int i = 0; i < 4; ++i)   // loss, profit, trailing, trailing trigger-after
        system.Raw(std::string(8, char(0x20 + i))).I16(20 + i).I16(i == 3 ? 1 : 0);
    system.I16(15).Raw(std::string(8, '\x30')).I16(30).I16(1).Str("secret", 32).Zeros(500);
    // The formulas follow each other with nothing between them, so only the lengths tell where
    // "ab" ends and "xyz" begins.
    system.Raw("ab").Raw("xyz");
    const auto ts = Read<FB::TradingSystemFile>(system);
    EXPECT_EQ(Text(ts.description.data()), "Breakout");
    EXPECT_EQ(ts.ruleTypes[3], 4);
    EXPECT_EQ(ts.orderType, 5);
    EXPECT_EQ(ts.triggerPeriods, 10);
    EXPECT_EQ(ts.lossStop.type, 20);
    EXPECT_EQ(ts.trailingTriggerAfter.amount[0], 0x23);
    EXPECT_EQ(ts.inactivityStopFlag, 1);
    EXPECT_EQ(ts.inactivityPeriod, 15);
    EXPECT_EQ(ts.inactivityStop.type, 30);
    EXPECT_EQ(ts.lockFlag, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ts.formulas[0].data())), "ab");
    // An empty formula still holds its terminating zero, so its size is 1 and its data can be read
    // as a C string.
    EXPECT_EQ(ts.formulas[1].size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ts.formulas[3].data())), "xyz");

    ClassicBytes longFormula = scan;
    // Changes the high byte only, so the length 3 becomes 0x1003.
    longFormula.b[162] = 0x10;   // 4,099 bytes claimed, 3 present
    EXPECT_EQ(CodeOf(longFormula, [](BStream& s) { FB::ScanFile().StreamIn(s); }), kFileDamaged);
    ClassicBytes wrongKind = indicator;
    // The content is still a full indicator, so nothing but the kind letter can cause the refusal.
    wrongKind.b[4] = 'e';
    EXPECT_EQ(CodeOf(wrongKind, [](BStream& s) { FB::CustomIndicatorFile().StreamIn(s); }), kClassicWrongKind);
}

TEST(ClassicIndicatorData, SizesAndFlips)
{
    EXPECT_EQ(GetClassicIndicatorDataSize(15), 42);
    EXPECT_EQ(GetClassicIndicatorDataSize(261), 66);
    EXPECT_EQ(GetClassicIndicatorDataSize(700), 856);
    // A type that is not known has size 0. This is the answer behind the refusal of plot type 11
    // in the chart test.
    EXPECT_EQ(GetClassicIndicatorDataSize(11), 0);
    // Flipping swaps the two bytes of each 16-bit member and leaves the members in their places,
    // so 0x0102 becomes 0x0201. The rectangle is changed in place.
    Rect r{0x0102, 0x0304, 0x0506, 0x0708};
    FlipRect(r);
    EXPECT_EQ(r.top, 0x0201);
    EXPECT_EQ(r.right, 0x0807);
    RGBColor c{0xFF00, 0x0001, 0x1234};
    // The colour is checked through the return value, unlike the rectangle above.
    EXPECT_EQ(FlipRGBColor(c).blue, 0x3412);
}

} // namespace
} // namespace vexil::test
