/*
 * Turns quote lines into tab-separated text for the clipboard and back. Formatting works on a
 * sorted copy; parsing goes record by record, builds a line from the date and up to six prices,
 * and keeps one line per date. Dates and prices are read under the current preferences, so the
 * same text can parse differently after those change.
 */
#include "quotes/QuoteClipboardText.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/LineEnds.h"
#include "foundation/BTextParserDelimitted.h"

#include <algorithm>
#include <string_view>

namespace vexil {

BCFString FormatQuoteLinesText(const BVector<CQuoteLineRec>& lines)
{
    std::vector<CQuoteLineRec> sorted = lines.items;
    // Sorts the copy, so the caller's order stays untouched; lines that compare equal keep their
    // order.
    std::stable_sort(sorted.begin(), sorted.end());
    BCFStringMut text;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (i > 0)
            text.AppendChar(kLineEnd);
        text.Append(sorted[i].GetText('\t'));
    }
    return text;
}

CQuoteLineVector ParseQuoteLinesText(const BCFString& text)
{
    CQuoteLineVector lines;
    const BDatePrefs& datePrefs = BDatePrefs::Get();
    const BPricePrefs& pricePrefs = BPricePrefs::Get();
    BTextParserDelimitted parser(text, nullptr, 0, true, true);
    while (parser.NextRecord(true) && parser.fieldCount >= 2)
    {
        // A date past the last one a quote line can hold is refused as an import
        // refuses it, never moved onto that last date.
        const std::string_view dateText(reinterpret_cast<const char*>(parser.fields[1].ConstTextPtr() + 1),
                                        parser.fields[1].Length());
        bool pastLast = false;
        const BDate date =
            ParseDateBytesWithoutCap(dateText, datePrefs.intlDateOrdering, datePrefs.yearComesFirst, pastLast);
        if (date.IsNull())
            continue;
        CQuoteLineRec line;
        line.date = date.GetSeconds();
        // Value index n sits in field n + 1 because field 1 is the date. With four fields, indexes
        // 1 to 3 are read and the loop stops at 4, leaving the other values as the new line had
        // them.
        for (int32_t index = 1; index <= 6; ++index)
        {
            if (index + 1 > parser.fieldCount)
                break;
            line.SetField(GetQuoteFieldBitByIndex(index),
                          BPrice::ParseWithMarkers(parser.fields[index + 1], pricePrefs.decimalMarker,
                                                   pricePrefs.thousandsMarker));
        }
        const int32_t at = lines.FindItem(line);
        if (at >= 0)
            lines[at] = line;
        else
            lines.Insert(line);
    }
    return lines;
}

} // namespace vexil
