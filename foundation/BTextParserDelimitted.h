#pragma once
// A text parser that cuts each line at one delimiter character, detected from
// the text when not given. Quotes do not protect delimiters, unless quoted
// fields are asked for.

#include "foundation/BTextParser.h"

class BTextParserDelimitted : public BTextParser
{
public:
    // The base parser over that source, then the options; delimiter 0 is
    // replaced by DetectDelimiter. trimSpaces drops leading and trailing blanks
    // of each field, then stripQuotes its leading and trailing double quotes.
    BTextParserDelimitted(BFile& file, const BSkipLineRules* settings, int32_t maxBytes, bool openFile, char delimiter,
                          bool trimSpaces, bool stripQuotes);
    BTextParserDelimitted(const BVector<char>& bytes, const BSkipLineRules* settings, char delimiter, bool trimSpaces,
                          bool stripQuotes);
    BTextParserDelimitted(const BCFString& text, const BSkipLineRules* settings, char delimiter, bool trimSpaces,
                          bool stripQuotes);

    // One field per delimiter-ended run plus the rest of the line; a line ending
    // with the delimiter has a last empty field. An empty line gives no fields;
    // a line of delimiters only gives no record (false).
    bool SplitLine() override;
    // From now on a field that begins with a double quote runs to its closing
    // quote (foundation/QuotedField.h); other fields are cut and trimmed as before.
    void UseQuotedFields() { mQuotedFields = true; }
    // The delimiter in use (after detection).
    char GetDelimiter() const { return mDelimiter; }
    // Counts tabs and commas in up to 500 characters from the middle of the
    // text: tab when tabs >= 2 and commas <= 2 x tabs; else comma when commas
    // outnumber tabs; else tab when there is a tab; else the blank. Rewinds the
    // source, so reading starts again at the first line.
    char DetectDelimiter();

private:
    void SetOptions(char delimiter, bool trimSpaces, bool stripQuotes);

    char mDelimiter = 0;
    bool mTrimSpaces = false;
    bool mStripQuotes = false;
    bool mQuotedFields = false;
};
