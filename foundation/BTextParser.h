#pragma once
// Reads a text line by line and cuts each line into length-prefixed fields.
// Lines end at carriage returns and line feeds in any mix; empty lines vanish;
// lines longer than 255 characters are cut and counted; the skip settings drop
// lines by length or text. The base class gives the whole line as the record;
// subclasses cut it into fields through SplitLine.

#include "containers/BVector.h"
#include "foundation/BDataStream.h"
#include "foundation/BSkipLineRules.h"
#include "foundation/LStr255.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BCFString;
class BFile;
class BStream;

namespace vexil {

// What the parser counted, for one record or as running totals.
struct TextParserCounts
{
    int32_t linesCut = 0;       // lines longer than 255 characters
    int32_t linesSkipped = 0;   // non-empty lines dropped by the skip settings
    int32_t linesAccepted = 0;  // non-empty lines given to the caller
    int32_t chars = 0;          // characters consumed, line ends included

    TextParserCounts& operator+=(const TextParserCounts& other);
};

} // namespace vexil

class BTextParser
{
public:
    // Most fields a record holds; fields[0] holds the line itself.
    static constexpr int16_t kMaxFields = 255;

    // At most maxBytes bytes of the file's data from its current position, read
    // once into memory; with openFile the file is opened for this read and closed
    // again, otherwise the caller has it open. A failing read throws BException.
    BTextParser(BFile& file, const BSkipLineRules* settings, int32_t maxBytes, bool openFile);
    // Reads the caller's stream from its start. The stream must outlive the
    // parser; it is read ahead in blocks, so its position while parsing is not
    // that of the current line. Failing reads throw BException.
    BTextParser(BStream& stream, const BSkipLineRules* settings);
    // Reads the caller's bytes in place; they must outlive the parser unchanged.
    // Only the first 2^31 - 1 bytes are read.
    BTextParser(const BVector<char>& bytes, const BSkipLineRules* settings);
    // The text's Mac Roman bytes, held by the parser ('?' for what has none).
    BTextParser(const BCFString& text, const BSkipLineRules* settings);
    virtual ~BTextParser() = default;
    BTextParser(const BTextParser&) = delete;
    BTextParser& operator=(const BTextParser&) = delete;

    // Reads the next record: true when it has at least one field. Without
    // splitFields the line is the record (fieldCount 1; an empty line at the end
    // of the text when the last lines were skipped or empty). Once endOfText is
    // set every call returns false.
    bool NextRecord(bool splitFields);
    // Cuts fields[0] into fields[1..fieldCount]; false when the line gives no
    // record. This one leaves the line whole in fields[0] (fieldCount 1).
    virtual bool SplitLine();

    // The current record: fieldCount fields in fields[1..fieldCount], the line in
    // fields[0]; entries above fieldCount are empty. 256 entries, always.
    int16_t fieldCount = 0;
    BVector<LStr255> fields;
    // Set once the text is used up.
    bool endOfText = false;
    // Counted while reading the current record, and over all records so far.
    vexil::TextParserCounts recordCounts;
    vexil::TextParserCounts totalCounts;

protected:
    // Puts p[0..n) into field, without leading and trailing blanks when
    // trimSpaces, then without leading and trailing double quotes when
    // stripQuotes; cut to 255 characters.
    static void AssignField(LStr255& field, const unsigned char* p, size_t n, bool trimSpaces, bool stripQuotes);
    // Empties fields[first..fieldCount].
    void ClearFields(int32_t first);
    // The text as a stream: the caller's, or one over the bytes in memory.
    BStream& Source() { return *mSource; }
    // Puts the source back at its start; the next line read is the first.
    void RewindSource();

private:
    // Common end of every constructor: settings copied, source rewound, record
    // and counters emptied.
    void Reset(const BSkipLineRules* settings);
    // The bytes the parser reads in place, or none for a stream source.
    void UseBytes(const char* bytes, size_t size);
    // Reads the next accepted line into fields[0], or an empty line at the end.
    void ReadLine();
    // Consumes the carriage returns and line feeds that follow a line.
    void SkipLineEnds();
    // Offset of the first line end at or after mPos in the window, or mEnd.
    size_t FindLineEnd();
    // True when the window holds unread bytes, refilling it from a stream source.
    bool HasBytes();

    BVector<char> mTextBytes;         // owned text (file and string sources)
    BDataStream mMemoryStream;        // over the bytes read in place
    BStream* mSource = nullptr;       // mMemoryStream or the caller's stream
    const unsigned char* mBytes = nullptr;  // the bytes under mMemoryStream
    bool mFromStream = false;         // read the caller's stream in blocks
    BSkipLineRules mSkip;
    bool mSkipActive = false;

    // The window of bytes being scanned: the whole text in memory, or the
    // current block of a stream source.
    const unsigned char* mWindow = nullptr;
    size_t mPos = 0;
    size_t mEnd = 0;
    // Cached offsets of the next carriage return and line feed at or after a
    // point not past mPos (mEnd when none; kUnknown before a search), so each
    // byte of a text with only one kind of line end is searched once.
    static constexpr size_t kUnknown = SIZE_MAX;
    size_t mNextCR = kUnknown;
    size_t mNextLF = kUnknown;
    std::vector<unsigned char> mBlock;   // block buffer of a stream source
};
