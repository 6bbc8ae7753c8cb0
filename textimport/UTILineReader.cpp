#include "textimport/UTILineReader.h"

#include "foundation/LStr255.h"

#include <algorithm>
#include <cstring>

namespace vexil {
namespace {

std::string_view Trimmed(std::string_view field)
{
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ')
        field.remove_suffix(1);
    while (!field.empty() && field.front() == '"')
        field.remove_prefix(1);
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
    mFields.reserve(16);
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
    const char* base = mText.data();
    const size_t size = mText.size();
    while (mPos < size)
    {
        while (mPos < size && (base[mPos] == '\r' || base[mPos] == '\n'))
            ++mPos;
        if (mPos >= size)
            break;
        const size_t start = mPos;
        // The next CR and LF are kept between lines, so a text with one kind of
        // line end is not searched to its end for the other on every line.
        if (mNextCR == kUnknown || mNextCR < start)
            mNextCR = FindFrom(start, '\r');
        if (mNextLF == kUnknown || mNextLF < start)
            mNextLF = FindFrom(start, '\n');
        const size_t end = std::min(mNextCR, mNextLF);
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
        mFields.clear();
        return true;
    }
    mLine = {};
    mFields.clear();
    return false;
}

void UTILineReader::SplitFields()
{
    if (mSplit)
        return;
    mSplit = true;
    std::string_view rest = mLine;
    while (true)
    {
        const size_t at = rest.find(mDelimiter);
        if (at == std::string_view::npos)
        {
            mFields.push_back(Trimmed(rest));
            break;
        }
        mFields.push_back(Trimmed(rest.substr(0, at)));
        rest.remove_prefix(at + 1);
    }
}

int32_t UTILineReader::CountLines(std::string_view text, const BSkipLineRules* skip, char delimiter)
{
    UTILineReader reader(text, skip, delimiter);
    while (reader.NextLine())
    {
    }
    return reader.LinesAccepted();
}

} // namespace vexil
