/*
 * Fills a series with one calendar part of each input line's date, chosen by the built-in's id.
 */
#include "formula/BuiltinFamilies.h"

#include "foundation/BDate.h"

void CallDateBuiltin(CIndicatorData input, int32_t id, OutRec& out)
{
    InitSeriesRecFromData(out, input);
    const int32_t count = out.GetCount();
    // Runs over every line held, including those outside the input's first to last range.
    for (int32_t t = 0; t < count; ++t) {
        vexil::DateTimeRec when;
        BDate(input.series[t].date).GetDateTime(when);
        int32_t value = 0;
        switch (id) {
        case 87:
            value = when.day;
            break;
        case 88:
            // Formulas number the week from Monday (1) to Sunday (7); the calendar
            // counts from Sunday (1).
            value = when.dayOfWeek - 1;
            // Sunday arrives as 1 and drops to 0, so it becomes 7; Monday's 2 is already 1.
            if (value == 0)
                value = 7;
            break;
        case 89:
            value = when.month;
            break;
        case 90:
            value = when.year;
            break;
        default:
            break;
        }
        out[t] = BPrice::FromDouble(double(value));
    }
}
