#pragma once
// The import job's reader: lines of a text in memory, or of a file read in pieces
// into one reused buffer, each cut into fields at one delimiter, as views into the
// text, or into the reader for a quoted field (nothing is cleared per line). Lines
// end at CR and LF in any mix; empty lines and lines of delimiters only vanish; a
// line is cut at 255 bytes; the skip rules, when given, drop lines by length or text. A field that begins
// with a double quote runs to its closing quote, delimiters included (foundation/QuotedField.h); other
// fields, and one whose quote never closes, end at the next delimiter and lose leading and trailing
// blanks, then leading and trailing double quotes. A line end always ends the line.

#include "foundation/BSkipLineRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace vexil {

class UTILineReader
{
public:
    static constexpr size_t kMaxLineLength = 255;
    // A few MiB: large enough that reading costs few calls, small enough that the
    // memory of an import does not grow with its file.
    static constexpr size_t kDefaultPieceSize = size_t(4) << 20;

    // Puts up to size bytes of the text's next bytes at into; the count put, 0 at
    // the end of the text. It may throw: the reader stops where it was.
    using PieceSource = std::function<size_t(char* into, size_t size)>;

    // text must outlive the reader; skip may be null.
    UTILineReader(std::string_view text, const BSkipLineRules* skip, char delimiter);
    // The text read from source, pieceSize bytes at a time, into one buffer the
    // reader keeps; a line cut at a piece's end carries over into the next.
    UTILineReader(PieceSource source, size_t pieceSize, const BSkipLineRules* skip, char delimiter);
    // Fields point into the reader, so it stays where it was made.
    UTILineReader(const UTILineReader&) = delete;
    UTILineReader& operator=(const UTILineReader&) = delete;

    // The next line the skip rules accept; false at the end of the text.
    bool NextLine();
    // Cuts the current line into fields (once per line; later calls do nothing).
    void SplitFields();
    std::string_view Line() const { return mLine; }
    int32_t FieldCount() const { return mFieldCount; }
    // Field 1..FieldCount(); empty for any other number.
    std::string_view Field(int32_t number) const
    {
        return number >= 1 && number <= FieldCount() ? mFields[size_t(number - 1)] : std::string_view();
    }
    int32_t LinesAccepted() const { return mAccepted; }
    int32_t LinesSkipped() const { return mSkipped; }

    // Lines NextLine gives in the whole text.
    static int32_t CountLines(std::string_view text, const BSkipLineRules* skip, char delimiter);
    static int32_t CountLines(PieceSource source, size_t pieceSize, const BSkipLineRules* skip, char delimiter);

private:
    bool Skips(std::string_view line) const;
    // Reads the next piece after the bytes from keepFrom on (a line not ended yet);
    // false when the source had nothing more.
    bool ReadPiece(size_t keepFrom);
    // Offset of the first c at or after start, or the text's size.
    size_t FindFrom(size_t start, char c) const;
    // SplitFields for a line with a field that begins with a double quote.
    void SplitQuotedFields();

    std::string_view mText;
    PieceSource mSource;
    size_t mPieceSize = 0;
    std::unique_ptr<char[]> mBuffer;
    bool mAtEnd = true;   // no more bytes than mText holds
    size_t mPos = 0;
    static constexpr size_t kUnknown = SIZE_MAX;
    size_t mNextCR = kUnknown;   // valid when not before the current line's start
    size_t mNextLF = kUnknown;
    std::optional<BSkipLineRules> mSkip;
    char mDelimiter;
    std::string_view mLine;
    bool mSplit = false;
    // A line of kMaxLineLength bytes holds at most one field more than that.
    std::array<std::string_view, kMaxLineLength + 1> mFields;
    std::array<char, kMaxLineLength> mUnquoted;   // the current line's quoted fields
    int32_t mFieldCount = 0;
    int32_t mAccepted = 0;
    int32_t mSkipped = 0;
};

} // namespace vexil
