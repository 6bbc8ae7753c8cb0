#include "textimport/UTILineReader.h"

#include "foundation/LStr255.h"
#include "foundation/QuotedField.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vexil {
namespace {

// leadingQuote is set when the field, after its blanks, begins with a double quote:
// only such a field can be a quoted one.
std::string_view Trimmed(std::string_view field, bool& leadingQuote)
{
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ')
        field.remove_suffix(1);
    if (!field.empty() && field.front() == '"')
    {
        leadingQuote = true;
        do
            field.remove_prefix(1);
        while (!field.empty() && field.front() == '"');
    }
    while (!field.empty() && field.back() == '"')
        field.remove_suffix(1);
    return field;
}

} // namespace

UTILineReader::UTILineReader(std::string_view text, const BSkipLineRules* skip, char delimiter)
    : mText(text), mDelimiter(delimiter)
{
    if (skip && skip->IsActive())
        mSkip = *skip;
}

UTILineReader::UTILineReader(PieceSource source, size_t pieceSize, const BSkipLineRules* skip, char delimiter)
    : UTILineReader(std::string_view(), skip, delimiter)
{
    mSource = std::move(source);
    mPieceSize = std::max<size_t>(pieceSize, 1);
    mAtEnd = false;
}

bool UTILineReader::ReadPiece(size_t keepFrom)
{
    if (mAtEnd)
        return false;
    if (!mBuffer)
        mBuffer.reset(new char[mPieceSize + kMaxLineLength]);
    // Of a line not ended yet only its first kMaxLineLength bytes are kept: the line
    // is cut there anyway, and they hold no line end, so its end is the first one
    // the new piece holds.
    const size_t kept = std::min(mText.size() - keepFrom, kMaxLineLength);
    if (kept > 0)
        std::memmove(mBuffer.get(), mText.data() + keepFrom, kept);
    mText = std::string_view(mBuffer.get(), kept);
    mLine = {};
    mPos = 0;
    mNextCR = kUnknown;
    mNextLF = kUnknown;
    const size_t got = mSource(mBuffer.get() + kept, mPieceSize);
    mText = std::string_view(mBuffer.get(), kept + std::min(got, mPieceSize));
    mAtEnd = got == 0;
    return got > 0;
}

bool UTILineReader::Skips(std::string_view line) const
{
    if (!mSkip)
        return false;
    const LStr255 text(line.data(), uint8_t(line.size()));
    return mSkip->ShouldSkip(text);
}

size_t UTILineReader::FindFrom(size_t start, char c) const
{
    const void* found = std::memchr(mText.data() + start, c, mText.size() - start);
    return found ? size_t(static_cast<const char*>(found) - mText.data()) : mText.size();
}

bool UTILineReader::NextLine()
{
    for (;;)
    {
        const char* base = mText.data();
        const size_t size = mText.size();
        while (mPos < size && (base[mPos] == '\r' || base[mPos] == '\n'))
            ++mPos;
        if (mPos >= size)
        {
            if (ReadPiece(size))
                continue;
            break;
        }
        const size_t start = mPos;
        // The next CR and LF are kept between lines, so a text with one kind of
        // line end is not searched to its end for the other on every line.
        if (mNextCR == kUnknown || mNextCR < start)
            mNextCR = FindFrom(start, '\r');
        if (mNextLF == kUnknown || mNextLF < start)
            mNextLF = FindFrom(start, '\n');
        const size_t end = std::min(mNextCR, mNextLF);
        if (end == size && !mAtEnd)
        {
            // The line may go on in the next piece.
            ReadPiece(start);
            continue;
        }
        mPos = end;
        std::string_view line(base + start, std::min(end - start, kMaxLineLength));
        if (Skips(line))
        {
            ++mSkipped;
            continue;
        }
        // A line of delimiters only (",,", a row of blanks or of tabs) holds no field,
        // as the delimited parser has it: no record, not counted.
        if (line.find_first_not_of(mDelimiter) == std::string_view::npos)
            continue;
        ++mAccepted;
        mLine = line;
        mSplit = false;
        mFieldCount = 0;
        return true;
    }
    mLine = {};
    mFieldCount = 0;
    return false;
}

void UTILineReader::SplitFields()
{
    if (mSplit)
        return;
    mSplit = true;
    // One pass over the line, eight bytes at a time where it can: the delimiters of
    // a word are found together and each closes its field, so a field costs neither
    // a search call nor a guess per byte.
    const char* const begin = mLine.data();
    const char* const end = begin + mLine.size();
    const char delimiter = mDelimiter;
    // Quoted fields are rare: the plain cut notes a field beginning with a quote as
    // it trims it, and only such a line is cut again the quoted way. The plain cut and
    // the quoted one agree on every field up to the first quoted one, so a line the
    // plain cut leaves alone is cut as the quoted way would cut it.
    bool leadingQuote = false;
    const char* start = begin;
    int32_t count = 0;
    const char* p = begin;
    if constexpr (std::endian::native == std::endian::little)
    {
        constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
        const uint64_t pattern = 0x0101010101010101ull * uint8_t(delimiter);
        for (; end - p >= 8; p += 8)
        {
            uint64_t word;
            std::memcpy(&word, p, 8);
            const uint64_t x = word ^ pattern;
            // The top bit of each byte of x that is zero, exactly (no carries across bytes).
            uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7);
            while (found != 0)
            {
                const char* const at = p + (std::countr_zero(found) >> 3);
                mFields[size_t(count++)] = Trimmed(std::string_view(start, size_t(at - start)), leadingQuote);
                start = at + 1;
                found &= found - 1;
            }
        }
    }
    for (; p != end; ++p)
    {
        if (*p == delimiter)
        {
            mFields[size_t(count++)] = Trimmed(std::string_view(start, size_t(p - start)), leadingQuote);
            start = p + 1;
        }
    }
    mFields[size_t(count++)] = Trimmed(std::string_view(start, size_t(end - start)), leadingQuote);
    if (leadingQuote)
    {
        SplitQuotedFields();
        return;
    }
    mFieldCount = count;
}

void UTILineReader::SplitQuotedFields()
{
    // A quoted field's text, without its quotes and with doubled quotes made one,
    // goes to mUnquoted; together the fields never outgrow the line.
    const char* const end = mLine.data() + mLine.size();
    const char* start = mLine.data();
    char* out = mUnquoted.data();
    int32_t count = 0;
    for (;;)
    {
        const std::string_view rest(start, size_t(end - start));
        const char* stop;
        if (const std::optional<QuotedField> quoted = ReadQuotedField(rest, mDelimiter, out))
        {
            mFields[size_t(count++)] = std::string_view(out, quoted->length);
            out += quoted->length;
            stop = start + quoted->end;
        }
        else
        {
            // Without its closing quote a field is cut at the next delimiter, as any other.
            const void* hit = std::memchr(start, mDelimiter, rest.size());
            stop = hit ? static_cast<const char*>(hit) : end;
            bool unclosedQuote = false;
            mFields[size_t(count++)] = Trimmed(std::string_view(start, size_t(stop - start)), unclosedQuote);
        }
        if (stop == end)
            break;
        start = stop + 1;
    }
    mFieldCount = count;
}

int32_t UTILineReader::CountLines(std::string_view text, const BSkipLineRules* skip, char delimiter)
{
    UTILineReader reader(text, skip, delimiter);
    while (reader.NextLine())
    {
    }
    return reader.LinesAccepted();
}

int32_t UTILineReader::CountLines(PieceSource source, size_t pieceSize, const BSkipLineRules* skip, char delimiter)
{
    UTILineReader reader(std::move(source), pieceSize, skip, delimiter);
    while (reader.NextLine())
    {
    }
    return reader.LinesAccepted();
}

} // namespace vexil
