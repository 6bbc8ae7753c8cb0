/*
 * Keeps a text and a list of coloured run lengths side by side. Appends add to both, Mid cuts both
 * at the same places, and reading from a stream checks that they agree before either member is
 * replaced. Neighbouring runs are not merged, even when their colours are equal.
 */
#include "foundation/BColorString.h"

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"

#include <algorithm>
#include <cstdint>


void BColorStringRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(length);
    color.StreamOut(stream);
}

void BColorStringRec::StreamIn(BStream& stream)
{
    length = stream.ReadLong();
    color.StreamIn(stream);
}

BColorString::BColorString(const BCFString& text, const BRGBAColorRec& color)
{
    AppendColored(text, color);
}

void BColorString::Append(const BCFString& text)
{
    AppendColored(text, mRuns.empty() ? kOpaqueBlack : mRuns.back().color);
}

void BColorString::AppendColored(const BCFString& text, const BRGBAColorRec& color)
{
    if (text.GetLength() == 0)
        return;
    mText.Append(text);
    // Append passes a colour that lives inside mRuns; the new record copies it before push_back
    // can move the list.
    mRuns.push_back(BColorStringRec{text.GetLength(), color});
}

void BColorString::AppendColorString(const BColorString& other)
{
    // Copy first: other may be this string.
    const BCFString text = other.mText;
    const std::vector<BColorStringRec> runs = other.mRuns;
    mText.Append(text);
    mRuns.insert(mRuns.end(), runs.begin(), runs.end());
}

void BColorString::Clear()
{
    mText.Clear();
    mRuns.clear();
}

void BColorString::SetColor(const BRGBAColorRec& color)
{
    for (BColorStringRec& run : mRuns)
        run.color = color;
}

BColorString BColorString::Mid(int32_t start, int32_t n) const
{
    BColorString part;
    // The 64-bit sums keep start + n from overflowing. A negative start uses up part of n: start
    // -2 with n 5 gives units 0 to 2.
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(int64_t(start) + std::max<int64_t>(n, 0), mText.GetLength());
    int64_t runStart = 0;
    for (const BColorStringRec& run : mRuns) {
        // Keeps the overlap of the run and the wanted span. With runs of 3 and 4 units, Mid(2, 3)
        // takes unit 2 from the first and units 3 and 4 from the second.
        const int64_t from = std::max(first, runStart);
        const int64_t to = std::min(end, runStart + run.length);
        if (from < to)
            part.AppendColored(mText.Mid(int32_t(from), int32_t(to - from)), run.color);
        runStart += run.length;
    }
    return part;
}

void BColorString::SetColored(BColorString& target, const BCFString& text, const BRGBAColorRec& color)
{
    target.Clear();
    target.AppendColored(text, color);
}

void BColorString::StreamOut(BStream& stream) const
{
    mText.StreamOut(stream);
    StreamOutItems(mRuns, stream);
}

void BColorString::StreamIn(BStream& stream)
{
    // Both parts are read into locals, so an exception on the way leaves the members untouched.
    BCFString text;
    text.StreamIn(stream);
    std::vector<BColorStringRec> runs;
    StreamInItems(runs, stream);
    int64_t covered = 0;
    for (const BColorStringRec& run : runs) {
        // The total alone would not catch this: runs of 5 and -2 also add up to 3.
        if (run.length <= 0)
            BException::Throw(stream.ShortReadStatus());
        covered += run.length;
    }
    // Drawing cuts the text by the run lengths, so they must match it exactly.
    if (covered != text.GetLength())
        BException::Throw(stream.ShortReadStatus());
    mText = text;
    mRuns = std::move(runs);
}

bool BColorString::operator==(const BColorString& other) const
{
    // The cuts count as well: "ab" as one run of 2 differs from two runs of 1 in the same colour.
    return mText.View() == other.mText.View() && mRuns == other.mRuns;
}
