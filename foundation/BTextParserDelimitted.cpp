/*
 * Cuts each line the base parser leaves in fields[0] into fields at one delimiter character. The
 * constructors let the base class set up the source first, because SetOptions may need to sample
 * it to find the delimiter. SplitLine then serves NextRecord, where answering false makes it try
 * the next line while text is left.
 */
#include "foundation/BTextParserDelimitted.h"

#include "foundation/BStream.h"
#include "foundation/QuotedField.h"

#include <algorithm>
#include <cstring>
#include <string_view>

BTextParserDelimitted::BTextParserDelimitted(BFile& file, const BSkipLineRules* settings, int32_t maxBytes,
                                             bool openFile, char delimiter, bool trimSpaces, bool stripQuotes)
    : BTextParser(file, settings, maxBytes, openFile)
{
    SetOptions(delimiter, trimSpaces, stripQuotes);
}

BTextParserDelimitted::BTextParserDelimitted(const BVector<char>& bytes, const BSkipLineRules* settings,
                                             char delimiter, bool trimSpaces, bool stripQuotes)
    : BTextParser(bytes, settings)
{
    SetOptions(delimiter, trimSpaces, stripQuotes);
}

BTextParserDelimitted::BTextParserDelimitted(const BCFString& text, const BSkipLineRules* settings, char delimiter,
                                             bool trimSpaces, bool stripQuotes)
    : BTextParser(text, settings)
{
    SetOptions(delimiter, trimSpaces, stripQuotes);
}

void BTextParserDelimitted::SetOptions(char delimiter, bool trimSpaces, bool stripQuotes)
{
    mTrimSpaces = trimSpaces;
    mStripQuotes = stripQuotes;
    mDelimiter = delimiter != 0 ? delimiter : DetectDelimiter();
}

char BTextParserDelimitted::DetectDelimiter()
{
    constexpr int32_t kSample = 500;
    BStream& source = Source();
    // A text of 2000 characters is sampled from 750; one shorter than the sample gives a negative
    // start, which is raised to 0.
    source.SetPosition(std::max(int32_t(0), (source.GetLength() - kSample) / 2));
    char sample[kSample];
    const int32_t n = source.ReadSome(sample, kSample);
    RewindSource();

    const auto tabs = std::count(sample, sample + n, '\t');
    const auto commas = std::count(sample, sample + n, ',');
    // With 3 tabs, 6 commas still give the tab but 7 give the comma; 1 tab and 1 comma fall
    // through to the tab below.
    if (tabs >= 2 && commas <= 2 * tabs)
        return '\t';
    if (commas > tabs)
        return ',';
    if (tabs >= 1)
        return '\t';
    return ' ';
}

bool BTextParserDelimitted::SplitLine()
{
    ClearFields(1);
    fieldCount = 0;
    const LStr255& line = fields[0];
    const size_t length = line.Length();
    // ReadLine leaves an empty line only at the end of the text; true with fieldCount 0 makes
    // NextRecord return false.
    if (length == 0)
        return true;

    const unsigned char* chars = line.ConstTextPtr() + 1;
    const auto delimiter = static_cast<unsigned char>(mDelimiter);
    // Fields past the last entry are counted (a line of delimiters only must be
    // recognised) but dropped.
    int32_t count = 0;
    size_t pos = 0;
    unsigned char unquoted[kMaxFields];
    // A line without a double quote holds no quoted field: it is cut as it always was,
    // without a look at each field's start.
    const bool quotedFields = mQuotedFields && std::memchr(chars, '"', length) != nullptr;
    while (pos < length) {
        if (quotedFields) {
            const std::string_view rest(reinterpret_cast<const char*>(chars + pos), length - pos);
            if (const auto quoted = vexil::ReadQuotedField(rest, mDelimiter, reinterpret_cast<char*>(unquoted))) {
                if (++count <= kMaxFields)
                    fields[count].AssignBytes(unquoted, int32_t(quoted->length));
                // The end offset counts from pos, and the extra 1 steps over the delimiter.
                pos += quoted->end + 1;
                continue;
            }
        }
        const void* hit = std::memchr(chars + pos, delimiter, length - pos);
        const size_t stop = hit ? size_t(static_cast<const unsigned char*>(hit) - chars) : length;
        if (++count <= kMaxFields)
            AssignField(fields[count], chars + pos, stop - pos, mTrimSpaces, mStripQuotes);
        pos = stop + 1;
    }
    // The loop ends without seeing the empty field after a final delimiter: "a,b," gives two
    // fields there and the third here.
    if (chars[length - 1] == delimiter)
        ++count;

    fieldCount = int16_t(std::min(count, int32_t(kMaxFields)));
    // Each field found in the loop uses up at least one character, so count exceeds length only
    // when all are delimiters: ",,," gives 4 for length 3, while "a,," gives 3 and is kept.
    if (size_t(count) > length) {
        ClearFields(1);
        fieldCount = 0;
        return false;
    }
    return true;
}
