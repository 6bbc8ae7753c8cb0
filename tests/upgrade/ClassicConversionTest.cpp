// The translators and the conversions of old formula documents, on hand-made bytes.

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRecSpecs.h"
#include "charts/CLineStudy.h"
#include "foundation/BDataStream.h"
#include "foundation/ProcessContext.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/upgrade/ClassicBytes.h"
#include "indicators/engine/CIndicatorLineRec.h"
#include "upgrade/ClassicChartTranslators.h"
#include "upgrade/ClassicCodes.h"
#include "upgrade/ClassicFormulaConversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace vexil::test {
namespace {

// Copies the bytes over a zeroed value, so a shorter string is padded with zeros. std::copy does
// not check the destination, so the string must not be longer than an N8.
FB::N8 N8(const std::string& bytes)
{
    FB::N8 n{};
    std::copy(bytes.begin(), bytes.end(), n.begin());
    return n;
}

TEST(ClassicNumbers, PackedDecimals)
{
    const struct
    {
        FB::N4 bytes;
        double value;
    } cases[] = {
        {{0x02, 0x12, 0x50, 0x00}, 125.0},
        {{0x82, 0x12, 0x50, 0x00}, -125.0},
        {{0x7F, 0x50, 0x00, 0x00}, 0.5},
        {{0x00, 0x3A, 0x00, 0x00}, 3.0},   // a nibble above 9 ends the digits
        {{0x00, 0xA0, 0x00, 0x00}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ClassicNumber4ToDouble(c.bytes), c.value);
    EXPECT_DOUBLE_EQ(ClassicNumber8ToDouble(N8(kN8Pi)), 31.4159265359);
    // The 8-byte form has a two-byte head laid out the same way: FF FF is the sign bit with
    // exponent -1, so the digits 2.5 become -0.25. The explicit length of 8 keeps the zero bytes,
    // at which a plain C string would end.
    EXPECT_DOUBLE_EQ(ClassicNumber8ToDouble(N8(std::string("\xFF\xFF\x25\0\0\0\0\0", 8))), -0.25);
}

// The process locale's decimal comma must not change the numbers. The locale is
// built for the test, since a bare system has none with a comma.
TEST(ClassicNumbers, DecimalCommaLocale)
{
    const ScopedTestEnvironment environment;
    const auto dir = environment.Root() / "locale";
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    std::filesystem::create_directories(dir);
    // A failed localedef, or a system without one, skips the test, since nothing can be checked
    // without such a locale.
    if (std::system(build.c_str()) != 0)
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    ::setenv("LOCPATH", dir.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // Proves the comma locale is really in force; without this the next check could pass under the
    // plain C locale and show nothing.
    EXPECT_DOUBLE_EQ(std::strtod("1,5", nullptr), 1.5);
    EXPECT_DOUBLE_EQ(ClassicNumber8ToDouble(N8(kN8Pi)), 31.4159265359);
    // The locale belongs to the whole process, so it goes back to "C" before later tests in the
    // same run parse or print numbers.
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
}

TEST(ClassicCodes, ColoursAndCandlesticks)
{
    // Codes 0, 17 and -3 give black just as code 1 does. Or-ing the three channels yields 0 only
    // when each of them is 0.
    for (int16_t code : {1, 0, 17, -3})
    {
        const RGBColor c = ClassicColorToRGB(code);
        EXPECT_EQ(c.red | c.green | c.blue, 0) << code;
    }
    EXPECT_EQ(ClassicColorToRGB(2).red, 0xFFFE);
    EXPECT_EQ(ClassicColorToRGB(9).green, 0xFFFF);
    EXPECT_EQ(ClassicColorToRGB(16).blue, 0x5555);
    // Pairs of old code and expected new code. The last two rows expect 0 as the answer.
    const int16_t map[][2] = {{1, 3}, {9, 100}, {1226, 22}, {290, 30}, {321, 28}, {4, 0}, {0, 0}};
    for (const auto& m : map)
        EXPECT_EQ(ConvertClassicIndicatorCode(m[0]), m[1]) << m[0];
}

// An old line "name=expression" becomes an assignment with := when a later line uses the name, and
// each line holding code gains a semicolon. Lines are separated by a carriage return, not a
// newline.
TEST(ClassicFormulaText, Rewrite)
{
    // The rows that keep their = mark the limits of the rewrite: in A>=B it is part of an
    // operator, ABS is not taken as a variable, b is named by no later line, and "q" is quoted. A
    // semicolon already there is not recognised, hence ";;". With a trailing note the semicolon
    // goes before the note, and lines of only blanks or notes get none.
    const struct
    {
        const char* old;
        const char* converted;
    } cases[] = {
        {"", ""},
        {"C+1", "C+1;"},
        {"avg=MA(C,10)\ravg", "avg:=MA(C,10);\ravg;"},
        {"A>=B\rA", "A>=B;\rA;"},
        {"ABS=C\rABS", "ABS=C;\rABS;"},
        {"x:=C\rx", "x:=C;\rx;"},
        {"x=C;\rx", "x:=C;;\rx;"},
        {"x = C {the close}\r\r{only a note}\r  \rx", "x := C; {the close}\r\r{only a note}\r  \rx;"},
        {"{lone}  ", "{lone}  "},
        {"lvl=1\rb=lvl", "lvl:=1;\rb=lvl;"},
        {"\"q\"=1\rq", "\"q\"=1;\rq;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertClassicFormulaText(BCFString(c.old)).ToUTF8(), c.converted) << c.old;
}

TEST(ClassicFormulaDocuments, IndicatorKeepsNameDescriptionAndBounds)
{
    ProcessContext context;
    const ClassicBytes bytes = OldFormulaFile('g', "Smooth it", "smo=MA(C,3)\rsmo");
    BDataStream stream;
    // The stream reads from the vector inside bytes, which is declared first and so outlives it.
    stream.SetReadOnlyBuffer(bytes.b.data(), int32_t(bytes.Size()));
    FB::CustomIndicatorFile old;
    old.StreamIn(stream);
    CCustomIndicatorSpec spec;
    Rect bounds{};
    ConvertClassicCustomIndicator(old, BCFString("Smoother"), spec, bounds);
    EXPECT_EQ(spec.GetDocumentName().ToUTF8(), "Smoother");
    EXPECT_EQ(spec.displayParams.texts[1].ToUTF8(), "Smooth it");
    EXPECT_EQ(spec.GetFormulaText().ToUTF8(), "smo:=MA(C,3);\rsmo;");
    // The file stores its window as top, left, bottom, right (10, 20, 300, 400), so left is the
    // second number and right the fourth.
    EXPECT_EQ(bounds.left, 20);
    EXPECT_EQ(bounds.right, 400);
}

// Runs a hand-made file through the reader and then the conversion. The system is returned, while
// the window state comes back through the reference and is written anew by each call.
CTradingSystemRec ConvertSystem(int16_t orderType, CTradingSystemWindowStateRec& state)
{
    const ClassicBytes bytes = OldTradingSystem(orderType, "Secret", "C>O", "C<O");
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.b.data(), int32_t(bytes.Size()));
    FB::TradingSystemFile old;
    old.StreamIn(stream);
    CTradingSystemRec system;
    ConvertClassicTradingSystem(old, BCFString("Breakout"), system, state);
    return system;
}

// Old order types 4 (limit) and 5 (stop) both become OrderType 4; the UseLimit and UseStop flags
// now tell them apart. The file's single trigger of 2.5 goes to whichever side is in use.
TEST(ClassicFormulaDocuments, TradingSystemOrderTypes)
{
    CTradingSystemWindowStateRec state;
    const CTradingSystemRec limit = ConvertSystem(4, state);
    EXPECT_EQ(limit.EntryExecution.OrderType, 4);
    EXPECT_EQ(limit.EntryExecution.UseLimit, 1);
    EXPECT_EQ(limit.EntryExecution.UseStop, 0);
    EXPECT_EQ(limit.EntryExecution.LimitTriggerAmt, BPrice::FromDouble(2.5));
    EXPECT_EQ(limit.EntryExecution.LimitTriggerType, 1);
    EXPECT_EQ(limit.EntryExecution.LimitTriggerBasis, 3);

    const CTradingSystemRec stop = ConvertSystem(5, state);
    // A freshly built record supplies the expected values for the limit side, which a stop order
    // must leave untouched.
    const CTradingSystemExecutionRec defaults;
    EXPECT_EQ(stop.EntryExecution.OrderType, 4);
    EXPECT_EQ(stop.EntryExecution.UseStop, 1);
    EXPECT_EQ(stop.EntryExecution.StopTriggerAmt, BPrice::FromDouble(2.5));
    EXPECT_EQ(stop.EntryExecution.StopTriggerBasis, 3);
    EXPECT_EQ(stop.EntryExecution.UseLimit, 0);
    EXPECT_EQ(stop.EntryExecution.LimitTriggerAmt, defaults.LimitTriggerAmt);
    EXPECT_EQ(stop.EntryExecution.LimitTriggerType, defaults.LimitTriggerType);
    EXPECT_EQ(stop.EntryExecution.WhenTaken, 2);
    EXPECT_EQ(stop.EntryExecution.TriggerBool, 1);
    EXPECT_EQ(stop.EntryExecution.TriggerPeriods, 4);
    // The old file holds one order block for the whole system, so entry and exit must both receive
    // it.
    EXPECT_EQ(stop.ExitExecution, stop.EntryExecution);

    EXPECT_EQ(stop.GetRuleType(1), 1);
    // Rule numbers start at 1, so rule 4 is the last of the file's types 1, 1, 13, 13.
    EXPECT_EQ(stop.GetRuleType(4), 13);
    EXPECT_EQ(stop.GetRuleFormula(1).ToUTF8(), "C>O;");
    EXPECT_EQ(stop.GetRuleFormula(2).ToUTF8(), "C<O;");
    EXPECT_EQ(stop.Stops.LossStopBool, 1);
    EXPECT_EQ(stop.Stops.LossStopAmt, BPrice::FromDouble(31.4159265359));
    EXPECT_EQ(stop.Stops.LossStopType, 1);
    EXPECT_EQ(stop.ExtraText.ToUTF8(), "Breakout");
    EXPECT_EQ(stop.Name.ToUTF8(), "Breakout");
    EXPECT_EQ(stop.PasswordFlag, 1);
    // The file was written with "Secret"; the lower-case spelling must still open it, so the check
    // ignores case.
    EXPECT_TRUE(stop.Password.Verify(BCFString("secret")));
    // Read after the second conversion. Both files carry the same window, 5, 6, 500, 700, so the
    // order type makes no difference here.
    EXPECT_EQ(state.bounds.top, 5);
    EXPECT_EQ(state.bounds.right, 700);
    EXPECT_EQ(state.selectedItem, 2);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

// Codes 0 and 17 leave the style as it was, 2 to 8 set only the width, and 10 to 16 change both
// width and adornment. Code 9 is tried with the last argument true.
TEST(ClassicChartCodes, LinePatterns)
{
    const BRGBAColorRec white{1, 1, 1, 1};
    const BRGBAColorRec black{0, 0, 0, 1};
    const struct
    {
        int16_t pattern;
        bool second;
        double width;
        int32_t adornment;
    } cases[] = {
        {0, false, 1.5, 5},  {17, false, 1.5, 5}, {2, false, 1, 5},  {4, false, 2, 5},  {6, false, 3, 5},
        {8, false, 3, 5},    {9, true, 99, 5},    {10, false, 1, 17}, {12, false, 1, 15}, {13, false, 0, 17},
        {16, false, 0, 14},
    };
    for (const auto& c : cases)
    {
        // Three big-endian 16-bit colour channels, here pure red, followed by the pattern code
        // with its high byte first.
        const uint8_t pattern[8] = {0xFF, 0xFF, 0, 0, 0, 0, uint8_t(c.pattern >> 8), uint8_t(c.pattern)};
        IndicatorLineStyle style;
        // Width 1.5 and adornment 5 are set beforehand so that a code which should change neither
        // can be told from one that resets them.
        style.width = BPrice::FromDouble(1.5);
        style.adornment = 5;
        ConvertClassicLineStyle(style, pattern, white, c.second);
        EXPECT_EQ(style.width, BPrice::FromDouble(c.width)) << c.pattern;
        EXPECT_EQ(style.adornment, c.adornment) << c.pattern;
        // A light background fills the light halves; the dark ones stay.
        EXPECT_EQ(style.colors.light.red, 1.0f) << c.pattern;
        EXPECT_EQ(style.adornmentColors.light.green, 0.0f) << c.pattern;
        EXPECT_EQ(style.colors.dark.red, IndicatorLineStyle().colors.dark.red) << c.pattern;
    }
    // The opposite case: blue on a black background must land in the dark half of the colours.
    const uint8_t blue[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0, 1};
    IndicatorLineStyle dark;
    ConvertClassicLineStyle(dark, blue, black, false);
    EXPECT_EQ(dark.colors.dark.blue, 1.0f);
}

TEST(ClassicChartCodes, AxisBlock)
{
    ProcessContext context;
    FB::cwAxisRec old;
    // The sign of the multiplier is dropped: 12550 with -100 gives 125.5, and -50 gives -0.5, not
    // 0.5.
    old.priceMultiplier = -100;
    old.decimals = 6;
    old.scaleMode = 3;
    // Both bytes of the old flag are set, yet the converted value must be exactly 1.
    old.logScale = 0x0101;
    old.gridFrequency = 7;
    old.maximum = 12550;
    old.minimum = -50;
    old.location = 2;
    CChartYAxisRecSpecs axis;
    const CChartYAxisRecSpecs defaults;
    ConvertClassicAxisRec(old, axis);
    EXPECT_EQ(axis.decimals, 3);
    EXPECT_EQ(axis.location, 2);
    EXPECT_EQ(axis.logScale, 1);
    EXPECT_EQ(axis.rangeMode, 2);
    EXPECT_EQ(axis.maximum, BPrice::FromDouble(125.5));
    EXPECT_EQ(axis.minimum, BPrice::FromDouble(-0.5));
    EXPECT_EQ(axis.gridFrequency, 7);
    EXPECT_EQ(axis.topPadType, defaults.topPadType);

    // Together with the block above, this fixes the range modes: old 2 and 3 trade places, and 0
    // and 1 both become 1. Decimals 5, 0 and -1 pass unchanged, while 6 became 3.
    const struct
    {
        int16_t decimals, mode, expectedDecimals, expectedMode;
    } modes[] = {{5, 2, 5, 3}, {0, 1, 0, 1}, {-1, 0, -1, 1}};
    for (const auto& m : modes)
    {
        old.decimals = m.decimals;
        old.scaleMode = m.mode;
        ConvertClassicAxisRec(old, axis);
        EXPECT_EQ(axis.decimals, m.expectedDecimals);
        EXPECT_EQ(axis.rangeMode, m.expectedMode);
    }
    // No multiplier: the price division's own answer, never a crash.
    old.priceMultiplier = 0;
    ConvertClassicAxisRec(old, axis);
    // The expected value is computed with the same division, so the test ties the conversion to
    // BPrice's behaviour without naming a result.
    EXPECT_EQ(axis.maximum, BPrice::FromDouble(12550) / 0.0);
}

TEST(ClassicChartCodes, TrendLines)
{
    ProcessContext context;
    const BRGBAColorRec white{1, 1, 1, 1};
    FB::TLRec old;
    old.colour = RGBColor{0, 0, 0};
    old.linePattern = 4;
    old.date1 = kDay1;
    // Two weeks after a Wednesday, in seconds.
    old.date2 = kDay1 + 14 * 86400;
    old.price1 = 12550;
    old.price2 = -50;

    old.kind = 1002;
    const auto cycle = ConvertClassicTrendLine(old, BPrice::FromDouble(100), white);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->typeCode, FourCharCode("CycL"));
    // The cycle length counts weekdays: 14 calendar days hold two weekends, which leaves 10.
    EXPECT_EQ(cycle->integers[0], 10);   // 14 days
    EXPECT_EQ(cycle->lines[0].line.width, BPrice::FromDouble(2));

    old.kind = 1000;
    const auto trend = ConvertClassicTrendLine(old, BPrice::FromDouble(100), white);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->prices[0], BPrice::FromDouble(125.5));
    EXPECT_EQ(trend->prices[1], BPrice::FromDouble(-0.5));
    // Dates carry over unchanged, still as seconds since 1904; only prices are divided by the
    // multiplier.
    EXPECT_EQ(trend->dates[1], old.date2);
    EXPECT_EQ(trend->flags[0], 1);
    EXPECT_EQ(ConvertClassicTrendLine(old, BPrice(), white)->prices[0], BPrice::FromDouble(12550) / BPrice());

    old.kind = 1003;
    const auto fib = ConvertClassicTrendLine(old, BPrice::FromDouble(1), white);
    ASSERT_NE(fib, nullptr);
    EXPECT_FLOAT_EQ(fib->lines[2].line.colors.light.red, 0.5f);   // black halfway to the background
    EXPECT_EQ(fib->lines[4].lineShown, 1);

    old.kind = 1200;
    // A kind the conversion does not know yields a null pointer, so callers must test the result
    // before using it.
    EXPECT_EQ(ConvertClassicTrendLine(old, BPrice::FromDouble(1), white), nullptr);
}

TEST(ClassicChartCodes, TextPointers)
{
    ProcessContext context;
    const BRGBAColorRec black{0, 0, 0, 1};
    // Code 0 still sets the up arrow and its side but leaves it hidden; code 5 acts like code 1.
    const struct
    {
        int16_t code;
        UniChar symbol;
        int32_t side;
        uint8_t shown;
    } cases[] = {{0, 0x2191, 1, 0}, {1, 0x2191, 1, 1}, {5, 0x2191, 1, 1}, {6, 0x2190, 3, 1}, {7, 0x2193, 2, 1}};
    for (const auto& c : cases)
    {
        FB::cwTextRec old;
        // The codes are for text, fill and frame in that order. The 0 in the middle means no fill,
        // which is why fillShown is expected to be 0.
        old.colourCodes = {5, 0, 4};
        // The text is a count byte followed by its characters.
        old.text[0] = 2;
        old.text[1] = 'H';
        old.text[2] = 'i';
        old.pointerCode = c.code;
        old.verticalOffset = 36;
        old.horizontalOffset = 7;
        old.price = 250;
        const auto item = ConvertClassicTextItem(old, BPrice::FromDouble(10), black);
        EXPECT_EQ(item->symbol, c.symbol) << c.code;
        EXPECT_EQ(item->symbolSide, c.side) << c.code;
        EXPECT_EQ(item->symbolShown, c.shown) << c.code;
        EXPECT_EQ(item->text.ToUTF8(), "Hi");
        EXPECT_EQ(item->enclosure, kEnclosureRectangle);
        EXPECT_EQ(item->fillShown, 0);
        EXPECT_EQ(item->frameColor.dark.red, ClassicRGBToRGBA(ClassicColorToRGB(4)).red);
        EXPECT_EQ(item->textColor.dark.blue, 1.0f);
        EXPECT_EQ(item->price, BPrice::FromDouble(25));
        // The vertical offset of 36 is not carried over, while the horizontal 7 is kept as it
        // stands.
        EXPECT_EQ(item->yOffset, 0.0f);
        EXPECT_EQ(item->xOffset, 7.0f);
        EXPECT_EQ(item->anchored, 1);
    }
}

} // namespace
} // namespace vexil::test
