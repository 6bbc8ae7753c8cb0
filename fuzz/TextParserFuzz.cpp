// Feeds arbitrary bytes to the skip settings' stream form and to both parser
// forms (delimited from memory, fixed widths from a stream).

#include "containers/BVector.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BSkipLineRules.h"
#include "foundation/BTextParserDelimitted.h"
#include "foundation/BTextParserFixedWidths.h"
#include "foundation/BVectorStream.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

// Reads the text to its end, checking what every record must hold.
void Drain(BTextParser& parser, int32_t textSize)
{
    while (parser.NextRecord(true)) {
        if (parser.fieldCount < 1 || parser.fieldCount > BTextParser::kMaxFields)
            __builtin_trap();
        for (int32_t i = parser.fieldCount + 1; i <= BTextParser::kMaxFields; ++i)
            if (parser.fields[i].Length() != 0)
                __builtin_trap();
    }
    // Every byte is consumed and counted exactly once.
    if (!parser.endOfText || parser.totalCounts.chars != textSize)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > size_t(std::numeric_limits<int32_t>::max()))
        return 0;

    // The skip settings read from the front; they must survive a write and read back.
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    BSkipLineRules skip;
    try {
        skip.StreamIn(stream);
        BVectorStream out;
        skip.StreamOut(out);
        out.Rewind();
        BSkipLineRules back;
        back.StreamIn(out);
        if (!back.IsEqual(skip))
            __builtin_trap();
    } catch (const BException&) {
        skip.Clear();
        stream.Rewind();
    }

    // Options from the next bytes, the rest is the text.
    const int32_t at = stream.GetPosition();
    const int32_t left = int32_t(size) - at;
    if (left < 4)
        return 0;
    const uint8_t* options = data + at;
    const char delimiter = char(options[0] % 4 == 0 ? 0 : options[1]);
    int16_t widths[8];
    for (int i = 0; i < 8; ++i)
        widths[i] = int16_t(options[2] % 64 - 8 + i * (options[3] % 16));

    const BVector<char> text(std::vector<char>(data + at + 4, data + size), 1);
    const int32_t textSize = left - 4;
    BTextParserDelimitted delimited(text, &skip, delimiter, options[0] & 1, options[0] & 2);
    Drain(delimited, textSize);

    BDataStream textStream;
    textStream.SetReadOnlyBuffer(data + at + 4, textSize);
    BTextParserFixedWidths fixed(textStream, int16_t(1 + options[2] % 8), widths, &skip);
    Drain(fixed, textSize);
    return 0;
}
