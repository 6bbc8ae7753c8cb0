/*
 * Turns a text from a file, a stream, a byte vector or a string into records. The constructors
 * choose the source and end in Reset; NextRecord then has ReadLine scan a window of bytes, copy
 * one line into fields[0] and, when fields are wanted, pass it to the virtual SplitLine. A text in
 * memory is a single window, while a caller's stream is brought in block by block by HasBytes.
 * mPos, mEnd and the cached line-end offsets all refer to the current window, so whatever changes
 * the window has to reset them together.
 */
#include "foundation/BTextParser.h"

#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr int32_t kFieldEntries = BTextParser::kMaxFields + 1;
// Block size of stream sources: large enough that refills are rare.
constexpr int32_t kBlockSize = 64 * 1024;

bool IsLineEnd(unsigned char c)
{
    return c == kCR || c == kLF;
}

} // namespace

vexil::TextParserCounts& vexil::TextParserCounts::operator+=(const TextParserCounts& other)
{
    linesCut += other.linesCut;
    linesSkipped += other.linesSkipped;
    linesAccepted += other.linesAccepted;
    chars += other.chars;
    return *this;
}

BTextParser::BTextParser(BFile& file, const BSkipLineRules* settings, int32_t maxBytes, bool openFile)
{
    if (openFile) {
        StOpenForRead open(file);
        BException::ThrowIfOSErr(file.ReadUpTo(mTextBytes, maxBytes));
    } else {
        BException::ThrowIfOSErr(file.ReadUpTo(mTextBytes, maxBytes));
    }
    // From here on the window points into mTextBytes, so that vector must not be resized while the
    // parser lives.
    UseBytes(mTextBytes.data(), mTextBytes.items.size());
    Reset(settings);
}

BTextParser::BTextParser(BStream& stream, const BSkipLineRules* settings)
    : mSource(&stream), mFromStream(true), mBlock(kBlockSize)
{
    Reset(settings);
}

BTextParser::BTextParser(const BVector<char>& bytes, const BSkipLineRules* settings)
{
    UseBytes(bytes.data(), bytes.items.size());
    Reset(settings);
}

BTextParser::BTextParser(const BCFString& text, const BSkipLineRules* settings)
{
    text.GetCStringVector(mTextBytes);
    UseBytes(mTextBytes.data(), mTextBytes.items.size());
    Reset(settings);
}

void BTextParser::UseBytes(const char* bytes, size_t size)
{
    // The counters are int32: a text is read up to the largest count they hold.
    const auto length = static_cast<int32_t>(std::min(size, size_t(std::numeric_limits<int32_t>::max())));
    mMemoryStream.SetReadOnlyBuffer(bytes, length);
    mSource = &mMemoryStream;
    mBytes = reinterpret_cast<const unsigned char*>(bytes);
}

void BTextParser::Reset(const BSkipLineRules* settings)
{
    if (settings)
        mSkip = *settings;
    mSkipActive = mSkip.IsActive();
    RewindSource();
    fields = BVector<LStr255>(1, kFieldEntries);
    fields.resize(kFieldEntries);
    fieldCount = 0;
    endOfText = false;
    recordCounts = {};
    totalCounts = {};
}

void BTextParser::RewindSource()
{
    mSource->Rewind();
    mPos = 0;
    mNextCR = mNextLF = kUnknown;
    if (mFromStream) {
        mWindow = mBlock.data();
        // An empty window (mPos == mEnd) makes the first HasBytes call load the first block.
        mEnd = 0;
    } else {
        mWindow = mBytes;
        mEnd = size_t(mMemoryStream.GetLength());
    }
}

bool BTextParser::HasBytes()
{
    if (mPos < mEnd)
        return true;
    if (!mFromStream)
        return false;
    // A stream of 150000 bytes arrives as blocks of 65536, 65536 and 18928 bytes.
    const int32_t n = std::min(kBlockSize, mSource->GetBytesLeft());
    if (n <= 0)
        return false;
    mSource->ReadBytes(mBlock.data(), n);
    mPos = 0;
    mEnd = size_t(n);
    // The cached offsets belonged to the block just overwritten.
    mNextCR = mNextLF = kUnknown;
    return true;
}

size_t BTextParser::FindLineEnd()
{
    const auto search = [this](unsigned char c) {
        const void* hit = std::memchr(mWindow + mPos, c, mEnd - mPos);
        return hit ? size_t(static_cast<const unsigned char*>(hit) - mWindow) : mEnd;
    };
    // Only a cache that mPos has passed is searched again. For "a\rb\nc", the first call finds 1
    // and 3 and returns 1; with mPos at 2, the carriage return is searched again and gives mEnd,
    // while the 3 is kept and returned.
    if (mNextCR == kUnknown || mNextCR < mPos)
        mNextCR = search(kCR);
    if (mNextLF == kUnknown || mNextLF < mPos)
        mNextLF = search(kLF);
    return std::min(mNextCR, mNextLF);
}

void BTextParser::SkipLineEnds()
{
    // Loops because a run of line ends may continue in the next block, such as a carriage return
    // closing one block and a line feed opening the next.
    while (HasBytes()) {
        const size_t start = mPos;
        while (mPos < mEnd && IsLineEnd(mWindow[mPos]))
            ++mPos;
        recordCounts.chars += int32_t(mPos - start);
        if (mPos < mEnd)
            return;
    }
}

void BTextParser::ReadLine()
{
    LStr255& line = fields[0];
    unsigned char* chars = line.TextPtr() + 1;
    for (;;) {
        size_t length = 0;
        bool cut = false;
        while (HasBytes()) {
            const size_t stop = FindLineEnd();
            const size_t n = stop - mPos;
            // For a line of 300 characters, 255 are copied, but mPos and chars still advance by
            // 300, so the rest is not taken for a new line. A line of exactly 255 does not count
            // as cut.
            const size_t room = size_t(kMaxFields) - length;
            const size_t take = std::min(n, room);
            std::memcpy(chars + length, mWindow + mPos, take);
            length += take;
            cut = cut || n > room;
            recordCounts.chars += int32_t(n);
            mPos = stop;
            // Stopping at mEnd means that the window ran out before a line end, so the line goes
            // on in the next block.
            if (stop < mEnd)
                break;
        }
        line.TextPtr()[0] = uint8_t(length);
        SkipLineEnds();

        bool accepted = false;
        if (length > 0) {
            if (cut)
                ++recordCounts.linesCut;
            if (mSkipActive && mSkip.ShouldSkip(line)) {
                ++recordCounts.linesSkipped;
            } else {
                ++recordCounts.linesAccepted;
                accepted = true;
            }
        }
        // Tested after the line ends are consumed, so endOfText is set together with the last line
        // rather than one call later.
        if (!HasBytes()) {
            endOfText = true;
            if (!accepted)
                line.TextPtr()[0] = 0;
            return;
        }
        if (accepted)
            return;
    }
}

void BTextParser::ClearFields(int32_t first)
{
    for (int32_t i = first; i <= fieldCount; ++i)
        fields[i].TextPtr()[0] = 0;
}

bool BTextParser::NextRecord(bool splitFields)
{
    // Must come before fieldCount is zeroed, because ClearFields empties entries up to the old
    // count.
    ClearFields(0);
    fieldCount = 0;
    recordCounts = {};
    if (endOfText)
        return false;
    ReadLine();
    if (!splitFields) {
        fieldCount = 1;
    } else {
        // Lines that SplitLine refuses are passed over within the same call, and their counts add
        // up in this record's recordCounts.
        while (!SplitLine() && !endOfText)
            ReadLine();
    }
    totalCounts += recordCounts;
    return fieldCount != 0;
}

bool BTextParser::SplitLine()
{
    fieldCount = 1;
    return true;
}

void BTextParser::AssignField(LStr255& field, const unsigned char* p, size_t n, bool trimSpaces, bool stripQuotes)
{
    // The cut to 255 comes before the trimming, so blanks and quotes count towards the limit.
    const unsigned char* end = p + std::min(n, size_t(kMaxFields));
    const auto trim = [&](unsigned char c) {
        while (p < end && *p == c)
            ++p;
        while (end > p && end[-1] == c)
            --end;
    };
    if (trimSpaces)
        trim(' ');
    // Blanks inside the quotes survive, since they are trimmed first: `" ab "` becomes ` ab `.
    if (stripQuotes)
        trim('"');
    field.AssignBytes(p, int32_t(end - p));
}
