#include "quotes/CQuoteFile.h"

#include "foundation/BCFString.h"
#include "foundation/BDataStream.h"
#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/CommonStrings.h"
#include "foundation/FileDamage.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"


CQuoteFile::CQuoteFile() = default;

CQuoteFile::CQuoteFile(const CQFileRec& fileSpec) : spec(fileSpec)
{
}

CQuoteFile::CQuoteFile(BFile& file)
{
    StreamIn(file);
}

void CQuoteFile::StreamIn(BFile& file)
{
    try {
        StOpenForRead open(file);
        if (ReadWhole(file))
            return;
        // Whatever the quick read would not vouch for is read field by field, so a
        // damaged file reports exactly the error of the stream.
        file.SetPosition(0);
        StreamIn(static_cast<BStream&>(file));
    } catch (BException& e) {
        vexil::StampReadError(e, file);
        throw;
    }
}

bool CQuoteFile::ReadWhole(BFile& file)
{
    constexpr int32_t kHeadSize = vexil::kQuoteFileHeaderSize;
    constexpr int32_t kLineSize = int32_t(sizeof(CQuoteLineRec));
    const int32_t length = file.GetLength();
    if (length < kHeadSize)
        return false;
    // A file of whole lines, as the writer leaves every file, is read in one call:
    // the head into its buffer and the lines straight into their place, read over
    // in place when no one else holds them (a scan or an export reads file after
    // file, and a fresh block per file costs more than decoding it). Each system
    // call costs about as much as decoding a thousand lines. The lines are read
    // before the head is known to be sound, so a longer file (or a stray one of
    // another kind) takes the two reads rather than filling megabytes in vain.
    constexpr int32_t kMostLinesInOneRead = 65536;
    const int32_t bodyBytes = length - kHeadSize;
    const int32_t bodyLines =
        bodyBytes % kLineSize == 0 && bodyBytes / kLineSize <= kMostLinesInOneRead ? bodyBytes / kLineSize : 0;
    char head[kHeadSize];
    if (bodyLines > 0) {
        CQuoteLineRec* const place = lines.PlaceFileLines(bodyLines);
        if (file.GetBytesInTwo(head, kHeadSize, place, bodyLines * kLineSize) != 0) {
            lines.Clear();
            return false;
        }
    } else {
        file.ReadBytes(head, kHeadSize);
    }
    BDataStream stream;
    stream.SetReadOnlyBuffer(head, kHeadSize);
    CQFileRec readSpec;
    int32_t count = 0;
    int32_t bytes = 0;
    try {
        BFileHeader::ReadShortChecked(stream, vexil::kQuoteFileType, vexil::kQuoteFileVersion);
        readSpec.StreamIn(stream);
        stream.SkipBytes(1);
        count = stream.ReadLong();
        bytes = stream.ReadLong();
    } catch (const BException&) {
        count = -1;
    }
    // An empty or damaged count goes to the field-by-field read, which tells the
    // two apart; lines already read over are not left half-meant.
    if (stream.GetPosition() != kHeadSize || count <= 0 || int64_t(bytes) != int64_t(count) * kLineSize ||
        int64_t(count) * kLineSize > int64_t(length) - kHeadSize) {
        if (bodyLines > 0)
            lines.Clear();
        return false;
    }
    if (bodyLines == 0) {
        lines.ReadFileLines(file, count);
    } else {
        // Whole lines after the counted ones are ignored, as any bytes there are.
        lines.GetLines().items.resize(size_t(count));
        lines.DecodeFileLines();
    }
    spec = readSpec;
    return true;
}

void CQuoteFile::StreamIn(BStream& stream)
{
    BFileHeader::ReadShortChecked(stream, vexil::kQuoteFileType, vexil::kQuoteFileVersion);
    CQFileRec readSpec;
    readSpec.StreamIn(stream);
    // A damaged count must not read as an empty file: a later save would keep it.
    const int32_t linesAt = stream.GetPosition();
    stream.SkipBytes(1);
    const int32_t count = stream.ReadLong();
    stream.ReadLong();
    vexil::CheckStoredRecordCount(stream, count);
    stream.SetPosition(linesAt);
    CQuoteLineSeries readLines;
    readLines.StreamIn(stream);
    spec = readSpec;
    lines = readLines;
}

void CQuoteFile::StreamOut(BStream& stream) const
{
    BFileHeader::WriteShort(stream, vexil::kQuoteFileType, vexil::kQuoteFileVersion);
    spec.StreamOut(stream);
    lines.StreamOut(stream);
}

BCFString CQuoteFile::GetDescription(bool withName, bool withDates, bool withCount) const
{
    const BCFString gap("  ");
    BCFString text = spec.ticker.GetDescription();
    if (withName)
        text = text + gap + spec.GetName();
    const int32_t count = lines.GetCount();
    if (withDates && count > 0)
        text = text + gap + GetDateRangeText(lines.GetFirstLine().date, lines.GetLastLine().date);
    if (withCount)
        text = text + gap + BCFString::FromInteger(count) + BCFString(" ") +
               GetCommonString(count == 1 ? 110022 : 110023);
    return text;
}

void WriteQuoteFile(const CQuoteFile& quoteFile, BFile& file)
{
    vexil::StSafeSave::Save(file, [&quoteFile](BStream& stream) { quoteFile.StreamOut(stream); });
}

BCFString GetDateRangeText(uint32_t first, uint32_t last)
{
    return BDate::FormatRange(BDate(first), BDate(last));
}

void NameTickerInError(BException& e, const CTickerID& ticker)
{
    e.subjectName = e.subjectName.IsNotEmpty() ? ticker.GetDescription() + BCFString(" (") + e.subjectName + BCFString(")")
                                               : ticker.GetDescription();
}
