/*
 * Checks the price type against exact expected values: comparison, arithmetic, formatting,
 * parsing, the decimals menu, stored preferences and the streamed form. Prices hold their value
 * times 100000, so most checks read GetScaled and compare doubles for exact equality, while text
 * checks compare whole strings. Formatting is tested twice over, first against literal tables and
 * then by requiring the direct byte writers to agree with the general text path. Most formatting
 * tests pass their own preferences explicitly; the preferences test instead changes the
 * process-wide object, inside a scoped environment.
 */
#include "foundation/BPrice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/BVectorStream.h"
#include "foundation/ByteFormat.h"
#include "foundation/MenuModel.h"
#include "foundation/VectorStreamForms.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

// Builds a price from an ordinary number, so P(2.5) holds 250000 scaled units. Cases that need a
// precise fraction of a unit use FromScaled instead, which skips the multiplication.
BPrice P(double plain)
{
    return BPrice::FromDouble(plain);
}

std::string PriceUtf8(const BCFString& s)
{
    return s.ToUTF8();
}

// Marker and symbol sets shared by the formatting and menu tests. The constructor changes only
// what differs from the BPricePrefs defaults, so dot depends on those defaults being a point, a
// comma and a prefixed "$".
struct Prefs
{
    BPricePrefs dot;     // '.' and ','
    BPricePrefs comma;   // ',' and '.'
    BPricePrefs bare;    // '.' and no thousands marker
    BPricePrefs euro;    // "EUR" after the number
    Prefs()
    {
        comma.decimalMarker = ',';
        comma.thousandsMarker = '.';
        bare.thousandsMarker = 0;
        euro.currencyIsPrefixed = false;
        euro.currencySymbol = "EUR";
    }
};

TEST(BPriceCompare, WholeScaledUnits)
{
    // Comparison works on the nearest whole scaled unit: 1.000004 is 100000.4 units and rounds to
    // 100000, equal to 1.0, while 1.00001 is 100001 units and differs.
    EXPECT_TRUE(P(1.0) == P(1.000004));
    EXPECT_FALSE(P(1.0) == P(1.00001));
    EXPECT_TRUE(P(1.0) < P(1.00001));
    EXPECT_TRUE(P(1.000004) <= P(1.0));
    // Plain numbers on the right-hand side follow the same rounding as prices, for doubles and for
    // integers.
    EXPECT_TRUE(P(1.0) == 1.000004);
    EXPECT_TRUE(P(2.0) != 1);
    EXPECT_TRUE(P(2.0) > 1.99999);

    // Vector equality has to use the same rounding as the price operators and not compare raw
    // doubles: 100000.4 still matches 100000, but 100000.5 rounds up to 100001 and does not.
    BVector<BPrice> a, b;
    a.push_back(BPrice::FromScaled(100000.0));
    b.push_back(BPrice::FromScaled(100000.4));
    EXPECT_TRUE(a.IsEqual(b));
    b.items[0] = BPrice::FromScaled(100000.5);
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(BPriceArithmetic, ScalingAndDivisionByZero)
{
    // Multiplying two scaled values would apply the scale twice, so the product is divided by it
    // once: 250000 * 400000 / 100000 = 1000000, which is 10.0. A plain factor carries no scale and
    // needs no such division.
    EXPECT_EQ((P(2.5) * P(4.0)).GetScaled(), 1000000.0);
    EXPECT_EQ((P(2.5) * 4.0).GetScaled(), 1000000.0);
    EXPECT_EQ((4 * P(2.5)).GetScaled(), 1000000.0);
    // A plain number in a sum is scaled first, so 1 adds 100000 units and not a single unit.
    EXPECT_EQ((P(2.5) + 1).GetScaled(), 350000.0);
    EXPECT_EQ((1.0 - P(2.5)).GetScaled(), -150000.0);
    EXPECT_EQ((P(10.0) / P(4.0)).GetScaled(), 250000.0);
    EXPECT_EQ((10.0 / P(4.0)).GetScaled(), 250000.0);
    EXPECT_EQ((P(10.0) / 4).GetScaled(), 250000.0);

    // Division by zero yields this fixed scaled value instead of an infinity or a NaN. Prices,
    // doubles and integers as divisor, a plain dividend and the in-place operator must all give
    // the same result.
    const double sentinel = 9.9999999999999e18;
    EXPECT_EQ((P(1.0) / P(0.0)).GetScaled(), sentinel);
    EXPECT_EQ((P(1.0) / P(0.000004)).GetScaled(), sentinel);   // nearest whole unit is 0
    EXPECT_EQ((P(1.0) / 0.0).GetScaled(), sentinel);
    EXPECT_EQ((P(1.0) / 0).GetScaled(), sentinel);
    EXPECT_EQ((1.0 / P(0.0)).GetScaled(), sentinel);
    BPrice p = P(3.0);
    p /= 0;
    EXPECT_EQ(p.GetScaled(), sentinel);

    // The third argument of Ratio is returned when the divisor is zero, as a plain number: 7.0
    // becomes 700000 units. Log likewise returns its second argument for an input that has no
    // logarithm, here -1.0.
    EXPECT_EQ(BPrice::Ratio(1.0, 4.0, 7.0).GetScaled(), 25000.0);
    EXPECT_EQ(BPrice::Ratio(1.0, 0.0, 7.0).GetScaled(), 700000.0);
    EXPECT_EQ(BPrice::Log(-1.0, 2.0).GetScaled(), 200000.0);
    EXPECT_EQ(BPrice::Log(1.0, 2.0).GetScaled(), 0.0);

    BPrice c = P(5.0);
    c.Clamp(P(6.0), P(4.0));   // crossed limits: the maximum wins
    EXPECT_EQ(c, P(4.0));
    // Limits on both sides of the value must leave it unchanged, so the result of the crossed
    // case, 4.0, is still there.
    c.Clamp(P(1.0), P(9.0));
    EXPECT_EQ(c, P(4.0));
}

TEST(BPriceFormat, Styles)
{
    // The rows keep pointers to members of this object, so it must outlive them.
    const Prefs prefs;
    struct Row
    {
        double scaled;
        // Codes of zero and up fix the number of decimals. A small negative code sets a minimum
        // and shows further digits only if needed: -3 turns 1.2 into "1.200" but leaves 1.23456
        // whole. In these rows -99 and 999 both show just the digits needed, as in "12" and
        // "1,234.5".
        int16_t decimals;
        bool thousands, parentheses;
        const BPricePrefs* prefs;
        const char* expected;
    } rows[] = {
        {123450000.0, 2, true, false, &prefs.dot, "1,234.50"},
        {123450000.0, -99, true, false, &prefs.dot, "1,234.5"},
        {123450000.0, 999, true, false, &prefs.dot, "1,234.5"},
        {123450000.0, -2, true, false, &prefs.dot, "1,234.50"},
        {123450000.0, -6, true, false, &prefs.dot, "1,234.500000"},
        {1200000.0, -99, true, false, &prefs.dot, "12"},
        {120000.0, -3, false, false, &prefs.dot, "1.200"},
        {123456.0, -3, false, false, &prefs.dot, "1.23456"},
        {-123450000.0, 2, true, true, &prefs.dot, "(1,234.50)"},
        {-123450000.0, 2, true, false, &prefs.dot, "-1,234.50"},
        {123450000.0, 2, true, false, &prefs.comma, "1.234,50"},
        {123450000.0, 2, true, false, &prefs.bare, "1234.50"},
        {123450000.0, 2, false, false, &prefs.dot, "1234.50"},
        {-123456700000.0, 0, true, false, &prefs.dot, "-1,234,567"},
        {123456789100.0, 0, true, false, &prefs.dot, "1,234,568"},
        {99999999600.0, 2, true, false, &prefs.dot, "1,000,000.00"},   // rounds up across a group
        {99999.0, 2, true, false, &prefs.dot, "1.00"},
        // Half away from zero at the shown precision.
        {267500.0, 2, false, false, &prefs.dot, "2.68"},
        {-267500.0, 2, false, false, &prefs.dot, "-2.68"},
        {50000.0, 0, false, false, &prefs.dot, "1"},
        {-50000.0, 0, false, false, &prefs.dot, "-1"},
        {12345.67, 6, false, false, &prefs.dot, "0.123457"},
        {150000.0, 9, false, false, &prefs.dot, "1.500000000"},
        // A value shown as zero has no sign and no parentheses.
        {-100.0, 2, false, true, &prefs.dot, "0.00"},
        {-0.04, -99, false, true, &prefs.dot, "0"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(PriceUtf8(BPrice::FromScaled(r.scaled).Format(r.decimals, r.thousands, r.parentheses, r.prefs)),
                  r.expected);
        // The text starts non-empty to prove that AppendFormat adds to the caller's string and
        // does not replace it.
        std::string bytes = "|";
        BPrice::FromScaled(r.scaled).AppendFormat(bytes, r.decimals, r.thousands, r.parentheses, r.prefs);
        EXPECT_EQ(bytes, std::string("|") + r.expected);
    }
}

// The direct byte writers (one call, and a writer prepared for the settings) give
// the bytes of the general text path (a currency text with an empty symbol) for
// every decimals code, sign, marker and magnitude, including values past 64-bit
// units and decimal markers they leave to that path.
TEST(BPriceFormat, BytesMatchTheGeneralTextPath)
{
    BPricePrefs dot, comma, roman, digit;
    comma.decimalMarker = ',';
    comma.thousandsMarker = '.';
    roman.decimalMarker = ',';
    // The general path is compared as MacRoman, where this marker is a single byte. In UTF-8 it
    // would take two bytes and could not match what the writers emit.
    roman.thousandsMarker = char(0xCA);   // outside ASCII: the non-breaking space
    digit.decimalMarker = '7';
    digit.thousandsMarker = 0;
    // Values are in scaled units, and the finest fixed place of interest is a millionth, a tenth
    // of a unit. Hence 4.5e17 here means 4.5e18 millionths, and nextafter supplies the closest
    // double just below that edge.
    const double values[] = {0.0,           1.0,   -1.0,   49999.0, -50000.0, 123456789.0, -987654321.5, 12345.67,
                             -0.04,         99999999600.0, -5432150000.0, 12345678900.0, 1230.0, -4500.0, 6000.0,
                             1e17,          -1e17, 9.2e18, BPrice::kDivideByZero, -3.7e22, 1e300,
                             // Digit groups and trailing zeros at their edges.
                             100000000.0, 99999900000.0, -100000000000.0, 10000.0, 100.0, 0.1, 0.05, -0.049,
                             100010000.0, 1000001000.0,
                             // Whole parts at the edges of the groups written at once, a
                             // tie of the last place, and the edge of the units written
                             // without a staging text.
                             99999999999999.0, 100000000000000.0, -100000099999999.0, 123456789.05, -0.05,
                             4.5e17, std::nextafter(4.5e17, 0.0), -std::nextafter(4.5e17, 0.0)};
    const int16_t codes[] = {0, 1, 2, 5, 6, 9, -1, -3, -5, -6, BPrice::kFloat, BPrice::kDefault};
    for (BPricePrefs* p : {&dot, &comma, &roman, &digit})
    {
        // With an empty symbol, and no space requested below, FormatCurrency adds nothing around
        // the number, so its output can be compared byte for byte.
        p->currencySymbol.clear();
        for (double scaled : values)
            for (int16_t decimals : codes)
                for (int style = 0; style < 4; ++style)
                {
                    // The low bit of style selects thousands markers and the next bit parentheses,
                    // so 0 to 3 covers the four combinations.
                    const bool thousands = style & 1, parentheses = style & 2;
                    const BPrice price = BPrice::FromScaled(scaled);
                    std::string bytes;
                    price.AppendFormat(bytes, decimals, thousands, parentheses, p);
                    ASSERT_EQ(bytes, price.FormatCurrency(decimals, thousands, parentheses, false, p).ToMacRoman())
                        << scaled << " at " << decimals << " style " << style;
                    char room[vexil::kMaxPriceBytes];
                    // Write puts no terminator after the text; the returned end pointer gives the
                    // length. The buffer must hold kMaxPriceBytes, since the values go up to
                    // 1e300.
                    const char* end = vexil::PriceByteWriter(decimals, thousands, parentheses, *p).Write(room, price);
                    ASSERT_EQ(std::string(room, size_t(end - room)), bytes)
                        << scaled << " at " << decimals << " style " << style;
                }
    }
}

// The writer against the general text path over seeded values of every digit
// count, with trailing zeros, ties of the last place and values that round to
// zero, each under one of the codes, markers and styles.
TEST(BPriceFormat, WriterMatchesTheGeneralPathOverSeededValues)
{
    BPricePrefs dot, comma, roman, bare;
    comma.decimalMarker = ',';
    comma.thousandsMarker = '.';
    roman.decimalMarker = ',';
    roman.thousandsMarker = char(0xCA);
    bare.thousandsMarker = 0;
    BPricePrefs* prefs[] = {&dot, &comma, &roman, &bare};
    for (BPricePrefs* p : prefs)
        p->currencySymbol.clear();
    // kFloat is listed twice, so it is drawn in two of nine cases and gets more coverage than the
    // other codes.
    const int16_t codes[] = {BPrice::kFloat, BPrice::kFloat, -1, -3, -5, -6, 6, 2, BPrice::kDefault};
    // Offsets of the units past a whole number of them.
    const double offsets[] = {0.0, 0.5, 0.25, 0.75, 0.4999999, 0.5000001};
    // A fixed seed makes each run test the same sequence, so a failure can be repeated. Adding or
    // removing a draw changes the values that follow it.
    std::mt19937_64 random(51);
    char room[vexil::kMaxPriceBytes];
    for (int i = 0; i < 400000; ++i)
    {
        const uint64_t bits = random();
        // Units of a millionth with up to 19 digits, then up to 8 trailing zeros.
        const int digits = int(bits % 20);
        const int zeros = int(bits >> 8 & 7) * int(bits >> 11 & 1);
        // The remainder keeps units below 9e18, within a signed 64-bit integer too. Zero digits
        // gives zero without a second draw.
        uint64_t units = digits == 0 ? 0 : random() % 9000000000000000000u;
        // Each division drops one decimal digit. With digits = 3 it runs 16 times and leaves a
        // number below 900, so short numbers turn up as often as long ones.
        for (int d = digits; d < 19; ++d)
            units /= 10;
        for (int z = 0; z < zeros; ++z)
            units = units / 10 * 10;
        // Three in four values get no offset; the rest choose among all six. The division turns
        // millionths into scaled units: units 25 with offset 0.5 gives 2.55, or 0.0000255, a tie
        // at the sixth decimal. Above 2^53 a double has no room for the offset, and it is rounded
        // away.
        double scaled = (double(units) + offsets[bits >> 12 & 3 ? 0 : (bits >> 14) % 6]) / 10.0;
        if (bits >> 20 & 1)
            scaled = -scaled;
        const BPrice price = BPrice::FromScaled(scaled);
        const int16_t decimals = codes[(bits >> 24) % std::size(codes)];
        const BPricePrefs& pref = *prefs[bits >> 28 & 3];
        // Code, markers and style come from bit ranges of the first draw that are separate from
        // those picking the trailing zeros, offset and sign.
        const bool thousands = bits >> 30 & 1, parentheses = bits >> 31 & 1;
        const std::string general = price.FormatCurrency(decimals, thousands, parentheses, false, &pref).ToMacRoman();
        const char* end = vexil::PriceByteWriter(decimals, thousands, parentheses, pref).Write(room, price);
        // The failing value is printed in hexadecimal floating point, which gives the exact double
        // to reproduce it. ASSERT stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(std::string(room, size_t(end - room)), general)
            << std::hexfloat << scaled << " at " << decimals << " marker " << int(pref.decimalMarker) << " style "
            << thousands << parentheses;
    }
}

TEST(BPriceFormat, SignPercentAndCurrency)
{
    const Prefs prefs;
    const BPricePrefs* dot = &prefs.dot;
    struct Signed
    {
        // Plain value, not scaled units. An exact zero is shown with a plus, while a loss that
        // rounds to zero gets no sign at all, so "+0" and "0" mean different things. Ties go away
        // from zero: -1.5 without decimals is "-2".
        double value;
        const char* noDecimals;
        const char* twoDecimals;
    } signedCases[] = {
        {-0.001, "0", "0.00"},   // a loss that rounds to zero is not shown as a gain
        {0.0, "+0", "+0.00"},
        {0.004, "+0", "+0.00"},
        {-1.5, "-2", "-1.50"},
        {2.0, "+2", "+2.00"},
    };
    for (const Signed& c : signedCases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PriceUtf8(P(c.value).FormatWithSign(0, false, dot)), c.noDecimals);
        EXPECT_EQ(PriceUtf8(P(c.value).FormatWithSign(2, false, dot)), c.twoDecimals);
    }

    // The sign is decided on the digits shown, at every precision.
    struct Shown
    {
        // Also a plain value, scaled in the loop below. For example, -0.000004 keeps its minus at
        // six decimals, where a 4 is visible, and loses it at five. Negative zero counts as zero,
        // not as a loss, and gets the plus.
        double value;
        int16_t decimals;
        const char* text;
    } shownCases[] = {
        {-0.000004, 7, "-0.0000040"}, {-0.000004, 6, "-0.000004"}, {-0.000004, 5, "0.00000"},
        {-0.0000004, 6, "0.000000"},  {-0.0000004, 7, "-0.0000004"}, {0.0, 7, "+0.0000000"},
        {-0.00000004, 7, "0.0000000"},
        {0.0, 5, "+0.00000"},         {-0.0, 2, "+0.00"},           {0.0000004, 6, "+0.000000"},
        {1.5, 2, "+1.50"},            {-0.000005, 5, "-0.00001"},   {0.0, -99, "+0"},
    };
    for (const Shown& c : shownCases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(PriceUtf8(BPrice::FromScaled(c.value * 1e5).FormatWithSign(c.decimals, false, dot)), c.text);
    }

    // FormatPercent multiplies by 100, so 0.125 becomes 12.5%, whereas FormatPercentValue expects
    // a number that is already a percentage.
    EXPECT_EQ(PriceUtf8(P(0.125).FormatPercent(1, false, false, dot)), "12.5%");
    EXPECT_EQ(PriceUtf8(P(-0.125).FormatPercent(1, false, true, dot)), "(12.5%)");
    EXPECT_EQ(PriceUtf8(P(12.34).FormatPercent(0, true, false, dot)), "1,234%");
    EXPECT_EQ(PriceUtf8(P(12.5).FormatPercentValue(1, false, false, dot)), "12.5%");

    // The flags after the decimals are thousands markers, parentheses, and a space between symbol
    // and number. Parentheses enclose the symbol as well, but a minus stays next to the digits,
    // after a prefixed symbol.
    EXPECT_EQ(PriceUtf8(P(-5.0).FormatCurrency(2, false, true, false, dot)), "($5.00)");
    EXPECT_EQ(PriceUtf8(P(-5.0).FormatCurrency(2, false, false, false, dot)), "$-5.00");
    EXPECT_EQ(PriceUtf8(P(5.0).FormatCurrency(2, false, false, true, dot)), "$ 5.00");
    EXPECT_EQ(PriceUtf8(P(1234.5).FormatCurrency(2, true, false, true, &prefs.euro)), "1,234.50 EUR");
    EXPECT_EQ(PriceUtf8(P(-1234.5).FormatCurrency(2, true, true, false, &prefs.euro)), "(1,234.50EUR)");

    // The largest double: 304 integer digits, 101 markers, all decorations.
    BPricePrefs longSymbol;
    longSymbol.currencySymbol = "ABCDEFGHIJKLMNO";
    const std::string huge =
        PriceUtf8(BPrice::FromScaled(-1.7976931348623157e308).FormatCurrency(9, true, true, true, &longSymbol));
    // The opening parenthesis, 15 symbol characters and the space take 17 places; the first 13
    // digits with their four markers take the other 17.
    EXPECT_EQ(huge.substr(0, 34), "(ABCDEFGHIJKLMNO 1,797,693,134,862");
    // In order: opening parenthesis, symbol with its space, integer digits, thousands markers,
    // decimal marker with nine decimals, closing parenthesis. 304 digits need 303 / 3 = 101
    // markers.
    EXPECT_EQ(huge.size(), 1u + 16 + 304 + 101 + 10 + 1);

    // Only the integer digits are grouped; the leading symbol and the fraction pass through
    // unchanged.
    EXPECT_EQ(PriceUtf8(BPrice::InsertThousandsMarkers(BCFString("$1234567.5"), dot)), "$1,234,567.5");
    // The double nearest 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. The expected text rounds the decimal number as written.
    EXPECT_EQ(PriceUtf8(FormatDecimal(2.675, 2)), "2.68");
}

// Every text style, at every precision, over values around zero: a text carries
// at most one sign (a minus, a plus or the parentheses of a loss).
TEST(BPriceFormat, NoTextCarriesTwoSigns)
{
    const Prefs prefs;
    const BPricePrefs* dot = &prefs.dot;
    std::vector<double> values = {0.0, -0.0, 1.5};
    // The factors turn a leading 4 into 4, 5, 6 and 8, so at each magnitude there are values
    // below, at and above the rounding tie.
    for (double magnitude = 0.0000004; magnitude < 1.0; magnitude *= 10.0)
        for (double factor : {1.0, 1.25, 1.5, 2.0})
            values.push_back(magnitude * factor);
    // The count is taken before the negated copies are appended; looping to values.size() would
    // never catch up with the growing vector.
    const size_t positives = values.size();
    for (size_t i = 0; i < positives; ++i)
        values.push_back(-values[i]);

    using Style = BCFString (*)(BPrice, int16_t, const BPricePrefs*);
    const struct
    {
        const char* name;
        Style text;
    } styles[] = {
        {"plain", [](BPrice p, int16_t d, const BPricePrefs* f) { return p.Format(d, true, false, f); }},
        {"parentheses", [](BPrice p, int16_t d, const BPricePrefs* f) { return p.Format(d, true, true, f); }},
        {"sign", [](BPrice p, int16_t d, const BPricePrefs* f) { return p.FormatWithSign(d, true, f); }},
        {"percent", [](BPrice p, int16_t d, const BPricePrefs* f) { return p.FormatPercent(d, true, false, f); }},
        {"percent ()", [](BPrice p, int16_t d, const BPricePrefs* f) { return p.FormatPercent(d, true, true, f); }},
        {"value %", [](BPrice p, int16_t d, const BPricePrefs* f) { return p.FormatPercentValue(d, true, true, f); }},
        {"currency", [](BPrice p, int16_t d, const BPricePrefs* f) { return p.FormatCurrency(d, true, false, true, f); }},
        {"currency ()",
         [](BPrice p, int16_t d, const BPricePrefs* f) { return p.FormatCurrency(d, true, true, false, f); }},
    };
    for (const auto& style : styles)
        for (int16_t decimals = 0; decimals <= 7; ++decimals)
            for (double value : values)
            {
                const std::string text = PriceUtf8(style.text(P(value), decimals, dot));
                // Only the opening parenthesis is counted, so a pair counts as one sign.
                const auto signs = std::count_if(text.begin(), text.end(),
                                                 [](char c) { return c == '+' || c == '-' || c == '('; });
                EXPECT_LE(signs, 1) << style.name << " " << value << " at " << decimals << ": " << text;
            }
}

TEST(BPriceParse, Markers)
{
    struct Row
    {
        const char* text;
        char decimalMarker, thousandsMarker;
        // Expected scaled units, compared exactly. Parsing keeps fractions of a unit, so
        // "0.000004" gives 0.4 and not 0. Malformed text gives 0, which a caller cannot tell from
        // a real zero. Spaces around the number are accepted, but one between digits fails unless
        // it is the thousands marker.
        double scaled;
    } rows[] = {
        {"654.3", '.', ',', 65430000.0},   // one rounding: exactly 65430000
        {"-3.5", '.', ',', -350000.0},
        {"+.5", '.', ',', 50000.0},
        {"7.", '.', ',', 700000.0},
        {" 1,234.5 ", '.', ',', 123450000.0},
        {"1.234,50", ',', '.', 123450000.0},
        {"1.5", ',', ' ', 150000.0},   // a point reads as the point whatever the marker
        {"0.1234567", '.', ',', 12345.67},
        {"0.000004", '.', ',', 0.4},
        {"", '.', ',', 0.0},
        {"   ", '.', ',', 0.0},
        {"abc", '.', ',', 0.0},
        {"12a", '.', ',', 0.0},
        {"1.2.3", '.', ',', 0.0},
        {"-", '.', ',', 0.0},
        {".", '.', ',', 0.0},
        {"1-2", '.', ',', 0.0},
        {"--1", '.', ',', 0.0},
        {"12%", '.', ',', 0.0},
        {"1 234", '.', ',', 0.0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        // The byte parser and the string parser must agree on each row, bad input included.
        EXPECT_EQ(BPrice::ParseBytes(r.text, r.decimalMarker, r.thousandsMarker).GetScaled(), r.scaled);
        EXPECT_EQ(BPrice::ParseWith(BCFString(r.text), r.decimalMarker, r.thousandsMarker).GetScaled(), r.scaled);
    }
}

TEST(BPriceParse, Styles)
{
    struct Row
    {
        const char* text;
        // Style 2 uses point for thousands and comma for decimals, 3 a space for thousands, 4 an
        // apostrophe; 0 and 7 both read comma and point. The last row shows the effect of a
        // mismatch: under style 2 the comma in "1,234.5" starts the decimals and the point is
        // dropped, giving 1.2345.
        int16_t style;
        double scaled;
    } rows[] = {
        {"1.234,5", 2, 123450000.0}, {"1 234,5", 3, 123450000.0}, {"1'234.5", 4, 123450000.0},
        {"1,234.5", 0, 123450000.0}, {"1,234.5", 7, 123450000.0}, {"1,234.5", 2, 123450.0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(BPrice::ParseBytesWithStyle(r.text, r.style).GetScaled(), r.scaled);
    }
}

TEST(BPriceMenu, DecimalsBothWays)
{
    struct Row
    {
        // Menu items count from 1. Without the default entry, items 1 to 6 stand for 0 to 5
        // decimals, 7 is a separator and 8 is Float. The default entry and its separator shift
        // these by two, so item 3 means 0 decimals. Separators and out-of-range items map to -99.
        int16_t item;
        bool withDefault;
        int16_t code;
    } fromItem[] = {
        {1, false, 0}, {6, false, 5},   {7, false, -99}, {8, false, -99}, {0, false, -99},
        {1, true, 999}, {2, true, -99}, {3, true, 0},    {8, true, 5},    {10, true, -99}, {11, true, -99},
    };
    for (const Row& r : fromItem)
        EXPECT_EQ(BPrice::DecimalsFromMenuItem(r.item, r.withDefault), r.code) << r.item << r.withDefault;

    // Here the item is the expected result and the code the input. A code without an entry in the
    // menu must still select something: 999 falls back to item 1 when there is no default entry,
    // and 7 decimals selects Float.
    Row fromCode[] = {
        {1, false, 0},  {1, false, 999}, {2, false, 1}, {6, false, 5}, {8, false, -99}, {8, false, 7},
        {1, true, 999}, {3, true, 0},    {5, true, 2},  {10, true, -99},
    };
    for (const Row& r : fromCode)
        EXPECT_EQ(BPrice::MenuItemFromDecimals(r.code, r.withDefault), r.item) << r.code << r.withDefault;
}

TEST(BPriceMenu, Items)
{
    const Prefs prefs;
    const vexil::MenuModel menu = BPrice::MakeDecimalsMenu(true, &prefs.comma);
    // An empty string stands for a separator, whose text is empty too. These indexes start at 0,
    // unlike the item numbers above.
    const char* expected[] = {"Default", "", "0", "0,0", "0,00", "0,000", "0,0000", "0,00000", "", "Float"};
    // ASSERT ends the test on a wrong count, before the loop dereferences items that may not
    // exist.
    ASSERT_EQ(menu.GetCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.GetItem(i)->separator, *expected[i] == 0);
        EXPECT_EQ(PriceUtf8(menu.GetItem(i)->text), expected[i]);
    }
    // Leaving out the default entry also removes the separator after it, hence two fewer items.
    EXPECT_EQ(BPrice::MakeDecimalsMenu(false, &prefs.dot).GetCount(), 8);
}

TEST(BPricePrefs, LoadSaveAndProcessWide)
{
    // Comes before the first Get, so that the process-wide preferences changed here belong to this
    // environment.
    vexil::test::ScopedTestEnvironment env;
    BPricePrefs& prefs = BPricePrefs::Get();
    prefs.Load();   // nothing stored: the defaults
    EXPECT_EQ(prefs.decimalMarker, '.');
    EXPECT_EQ(prefs.thousandsMarker, ',');
    EXPECT_TRUE(prefs.currencyIsPrefixed);
    EXPECT_EQ(prefs.currencySymbol, "$");

    prefs.decimalMarker = ',';
    prefs.thousandsMarker = '.';
    prefs.currencyIsPrefixed = false;
    prefs.currencySymbol = "EUR";
    prefs.Save();
    // StringToPrice takes no markers, so this passes only if it reads the process-wide ones just
    // changed.
    EXPECT_EQ(StringToPrice(BCFString("1.234,5")).GetScaled(), 123450000.0);
    ASSERT_TRUE(BUPrefs::Synchronize());

    env.RecreateContext();
    // Fetched again after the context was recreated, instead of using the earlier reference. Load
    // has to be called explicitly before the saved values appear.
    BPricePrefs& loaded = BPricePrefs::Get();
    EXPECT_EQ(loaded.decimalMarker, '.');   // a new process starts with the defaults
    loaded.Load();
    EXPECT_EQ(loaded.decimalMarker, ',');
    EXPECT_EQ(loaded.thousandsMarker, '.');
    EXPECT_FALSE(loaded.currencyIsPrefixed);
    EXPECT_EQ(loaded.currencySymbol, "EUR");

    // A stored symbol longer than 15 characters is cut on loading.
    BUPrefs::SaveString(BCFString("BPriceCurrencySymbol"), BCFString("ABCDEFGHIJKLMNOPQRST"));
    loaded.Load();
    EXPECT_EQ(loaded.currencySymbol, "ABCDEFGHIJKLMNO");
}

TEST(BPriceVector, ItemFormAndByteSwap)
{
    BVector<BPrice> prices;
    prices.push_back(P(1.0));
    BVectorStream stream;
    StreamOutItems(prices, stream);
    const unsigned char expected[] = {
        0x00, 0x00, 0x00, 0x01,                           // count
        0x40, 0xF8, 0x6A, 0x00, 0x00, 0x00, 0x00, 0x00,   // 100000.0, big-endian double
    };
    ASSERT_EQ(stream.GetData().items.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(stream.GetData().items.data(), expected, sizeof expected), 0);
    // Reading back starts from the first byte, so the count is read before the item.
    stream.Rewind();
    BVector<BPrice> back;
    StreamInItems(back, stream);
    EXPECT_TRUE(back.IsEqual(prices));

    BPrice swapped = P(1.0);
    BPrice::SwapDoubleBytes(swapped);
    // The swapped bytes are still held as a double, here a tiny subnormal number that is
    // meaningless as a price. They are copied out with memcpy to inspect the representation
    // itself.
    double raw = swapped.GetScaled();
    unsigned char bytes[8];
    std::memcpy(bytes, &raw, 8);
    EXPECT_EQ(std::memcmp(bytes, expected + 4, 8), 0);   // host order is little-endian
    // Swapping twice restores the original value, so the same call serves both directions.
    BPrice::SwapDoubleBytes(swapped);
    EXPECT_EQ(swapped.GetScaled(), 100000.0);
}

} // namespace
