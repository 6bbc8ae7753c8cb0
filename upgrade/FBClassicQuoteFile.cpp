/*
 * Reads an old quote file front to back into the record: common start, header, field names, daily
 * lines, then the note. The line count and decimals are checked ahead of the loop, which turns
 * each stored line into a current one and inserts it into the series.
 */
#include "upgrade/FBClassicQuoteFile.h"

#include "foundation/BException.h"
#include "quotes/CQuoteLineRec.h"
#include "textimport/HQDQDocument.h"

#include <string>

namespace FB {

QuoteFile::QuoteFile(BStream& stream)
{
    StreamIn(stream);
}

void QuoteFile::StreamIn(BStream& stream)
{
    // Lines and note are cleared first because the loop adds to the series and a file without a
    // note never sets one, so a reused record would keep old data.
    lines = CQuoteLineSeries();
    note = BCFString("");
    start.StreamIn(stream);
    start.CheckKind('q');
    header.StreamIn(stream);
    for (auto& name : fieldNames)
        ReadStr(stream, name);
    SkipClassicBytes(stream, 34 + 110);

    const int32_t count = header.lineCount;
    CheckClassicCount(stream, count, kClassicQuoteLineSize);
    if (count > 0 && (header.decimals < 0 || header.decimals > 9))
        BException::Throw(vexil::kFileDamaged);
    lines.Reserve(count > 0 ? count : 0);
    for (int32_t i = 0; i < count; ++i)
    {
        HQDQqLineRec stored;
        stored.date = stream.ReadULong();
        stored.open = stream.ReadLong();
        stored.high = stream.ReadLong();
        stored.low = stream.ReadLong();
        stored.close = stream.ReadLong();
        stored.volume = stream.ReadLong();
        // Dropped, but it must be read: 24 bytes before it, these 2 and the 4 after it make up the
        // 30-byte line.
        stream.ReadShort();
        stored.openInterest = stream.ReadLong();
        CQuoteLineRec line;
        ConvertHQDQLineToQuoteLine(stored, header.decimals, line);
        lines.InsertLine(line);
    }

    if (stream.GetBytesLeft() > 0)
    {
        const int16_t length = stream.ReadShort();
        if (length > 0)
        {
            CheckClassicCount(stream, length, 1);
            std::string text(size_t(length), '\0');
            stream.ReadBytes(text.data(), length);
            note = BCFString::FromMacRoman(text);
        }
    }
}

} // namespace FB
