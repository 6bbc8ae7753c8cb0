#include "formula/BuiltinFamilies.h"

#include "foundation/BDate.h"
#include "quotes/CQuoteLineRec.h"

#include <gtest/gtest.h>

namespace {

TEST(DateBuiltinsTest, CalendarFactsOfEachBar)
{
    struct Case
    {
        int32_t year, month, day;
        int32_t dayOfMonth, dayOfWeek;
    };
    const Case cases[] = {
        {2006, 3, 9, 9, 4},   // Thursday
        {2006, 3, 11, 11, 6}, // Saturday
        {2006, 3, 12, 12, 7}, // Sunday ends the formula week
        {2006, 3, 13, 13, 1}, // Monday starts it
        {1999, 12, 31, 31, 5},
    };
    CIndicatorData input;
    for (const Case& c : cases) {
        BDate date;
        date.SetDate(c.year, c.month, c.day);
        CQuoteLineRec line;
        line.date = date.GetSeconds();
        input.series.GetLines().items.push_back(line);
    }
    // A narrower valid range than the lines: the result keeps the input's range
    // and still has a value on every line.
    input.first = 1;
    input.last = 3;

    for (int32_t id = 87; id <= 90; ++id) {
        OutRec out;
        CallDateBuiltin(input, id, out);
        ASSERT_EQ(out.GetCount(), 5) << id;
        EXPECT_EQ(out.first, 1);
        EXPECT_EQ(out.last, 3);
        for (int32_t t = 0; t < 5; ++t) {
            const Case& c = cases[t];
            const int32_t expected = id == 87 ? c.dayOfMonth : id == 88 ? c.dayOfWeek : id == 89 ? c.month : c.year;
            EXPECT_EQ(out[t].Nearest(), BPrice::FromDouble(expected).Nearest()) << "id " << id << " line " << t;
        }
    }
}

} // namespace
