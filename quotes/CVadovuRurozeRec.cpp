/*
 * Fills a quote-file summary from an identity and moves it to and from its fixed 248-byte image.
 * StreamOut and StreamIn must go through the fields in the same order with the same padding, since
 * the image marks fields by position alone.
 */
#include "quotes/CVadovuRurozeRec.h"

#include "foundation/BCFString.h"
#include "foundation/BStream.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int32_t kMaxNameLength = 49;

void WriteLine(BStream& stream, const CQuoteLineRec& line)
{
    // Swaps a copy, so the caller's record keeps its own byte order after it is written.
    CQuoteLineRec swapped = line;
    swapped.SwapBytes();
    stream.WriteBytes(&swapped, int32_t(sizeof swapped));
}

void ReadLine(BStream& stream, CQuoteLineRec& line)
{
    stream.ReadBytes(&line, int32_t(sizeof line));
    line.SwapBytes();
}

} // namespace

void CVadovuRurozeRec::InitFromTickerID(const CTickerID& ticker)
{
    Clear();
    tickerID = ticker;
    const std::string_view text = ticker.GetTickerView();
    name[0] = uint8_t(text.size());
    // Starts at index 1 because byte 0 holds the length: the text "ABC" gives 3, 'A', 'B', 'C'.
    std::copy(text.begin(), text.end(), name.begin() + 1);
}

void CVadovuRurozeRec::InitFromQuoteFileSpec(const CTickerID& ticker, const CQFileRec& spec)
{
    Clear();
    tickerID = ticker;
    name = spec.name;
}

BCFString CVadovuRurozeRec::GetName() const
{
    // A length byte can hold up to 255, so the cap keeps the view inside the name's 49 text bytes.
    const size_t length = std::min<size_t>(name[0], kMaxNameLength);
    return BCFString::FromMacRoman(std::string_view(reinterpret_cast<const char*>(name.data() + 1), length));
}

void CVadovuRurozeRec::StreamOut(BStream& stream) const
{
    tickerID.StreamOut(stream);
    stream.WriteBytes(name.data(), int32_t(name.size()));
    stream.WriteZeros(2);
    WriteLine(stream, lastLine);
    WriteLine(stream, previousLine);
    WriteLine(stream, firstLine);
    stream.WriteLong(count);
    stream.WriteZeros(4);
}

void CVadovuRurozeRec::StreamIn(BStream& stream)
{
    tickerID.StreamIn(stream);
    stream.ReadBytes(name.data(), int32_t(name.size()));
    stream.SkipBytes(2);
    ReadLine(stream, lastLine);
    ReadLine(stream, previousLine);
    ReadLine(stream, firstLine);
    count = stream.ReadLong();
    stream.SkipBytes(4);
}
