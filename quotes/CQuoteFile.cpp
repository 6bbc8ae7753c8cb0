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

#include <optional>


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
        {
            StOpenToReadThrough open(file);
            if (ReadWhole(file))
                return;
        }
        // Whatever the quick read would not vouch for (a damaged or short file, a
        // folder, a failing read) is opened again as any file and read field by
        // field, so it reports exactly the error of the opening or of the stream.
        StOpenForRead open(file);
        StreamIn(static_cast<BStream&>(file));
    } catch (BException& e) {
        vexil::StampReadError(e, file);
        throw;
    }
}

bool CQuoteFile::ReadWhole(BFile& file)
{
    constexpr int32_t kHeadSize = vexil::kQuoteFileHeaderSize;
    // Each system call costs about as much as decoding a thousand lines, so the
    // file's length is not asked for: the head and the lines come in one call,
    // the lines straight into the storage this object holds alone, as many as it
    // holds (a scan, an export or the read cache reads file after file into
    // storage reused this way, and a fresh block per file costs more than
    // decoding it). Lines the head counts beyond those are read by a second call
    // once the head is known to be sound; so is every line of a fresh object.
    const int32_t held = lines.HoldsLinesAlone() ? lines.GetCount() : 0;
    CQuoteLineRec* place = held > 0 ? lines.PlaceFileLines(held) : nullptr;
    char head[kHeadSize];
    const OSStatus status = file.GetBytesInTwo(head, kHeadSize, place, held * vexil::kQuoteLineSize, kHeadSize);
    const int32_t lineBytes = file.GetPosition() - kHeadSize;
    bool readOver = lineBytes > 0;
    BDataStream stream;
    stream.SetReadOnlyBuffer(head, kHeadSize);
    CQFileRec readSpec;
    int32_t count = -1;
    int32_t bytes = 0;
    if (status == 0) {
        try {
            BFileHeader::ReadShortChecked(stream, vexil::kQuoteFileType, vexil::kQuoteFileVersion);
            readSpec.StreamIn(stream);
            stream.SkipBytes(1);
            count = stream.ReadLong();
            bytes = stream.ReadLong();
        } catch (const BException&) {
            count = -1;
        }
    }
    // Count fields that disagree are weighed against the file's length: the
    // one that covers the lines there is taken.
    if (count > 0 && int64_t(bytes) != int64_t(count) * vexil::kQuoteLineSize) {
        if (const std::optional<int32_t> agreed = vexil::AgreedRecordCount(
                count, bytes, vexil::kQuoteLineSize, int64_t(file.GetLength()) - kHeadSize)) {
            count = *agreed;
            bytes = count * vexil::kQuoteLineSize;
        }
    }
    // A damaged count goes to the field-by-field read; lines already read over
    // are not left half-meant. A file without lines (a ticker just made) is
    // empty only when nothing follows its head.
    const int64_t wanted = int64_t(count) * vexil::kQuoteLineSize;
    const bool headSound = status == 0 && stream.GetPosition() == kHeadSize;
    if (headSound && count == 0 && lineBytes == 0 && file.GetLength() == kHeadSize) {
        if (!lines.HoldsLinesAlone())
            lines = CQuoteLineSeries();
        lines.Clear();
        lines.GetLines().allowDuplicates = 0;
        spec = readSpec;
        return true;
    }
    bool sound = headSound && count > 0 && int64_t(bytes) == wanted;
    if (sound && wanted > lineBytes) {
        // A read that stopped short of what was asked met the end of a file that
        // is shorter than its count. A longer file's count is weighed against its
        // length before room is made for it, so a damaged count allocates little.
        constexpr int32_t kMostLinesUnweighed = 65536;
        sound = lineBytes == int64_t(held) * vexil::kQuoteLineSize &&
                (count <= kMostLinesUnweighed || wanted <= int64_t(file.GetLength()) - kHeadSize);
        if (sound) {
            // Lines read by the first call stay as they are as the storage grows.
            lines.PlaceFileLines(count, held);
            readOver = true;
            char* const rest = reinterpret_cast<char*>(lines.GetLines().items.data()) + lineBytes;
            sound = file.GetBytesInTwo(nullptr, 0, rest, int32_t(wanted - lineBytes)) == 0;
        }
    }
    if (!sound) {
        if (readOver)
            lines.Clear();
        return false;
    }
    // Whole lines after the counted ones are ignored, as any bytes there are.
    lines.GetLines().items.resize(size_t(count));
    lines.DecodeFileLines();
    spec = readSpec;
    return true;
}

void CQuoteFile::StreamIn(BStream& stream)
{
    BFileHeader::ReadShortChecked(stream, vexil::kQuoteFileType, vexil::kQuoteFileVersion);
    CQFileRec readSpec;
    readSpec.StreamIn(stream);
    // A damaged count must not read as an empty file: a later save would keep it.
    stream.SkipBytes(1);
    int32_t count = stream.ReadLong();
    const int32_t bytes = stream.ReadLong();
    vexil::CheckStoredRecordCount(stream, count);
    if (count > 0) {
        const std::optional<int32_t> agreed =
            vexil::AgreedRecordCount(count, bytes, vexil::kQuoteLineSize, stream.GetBytesLeft());
        if (!agreed)
            BException::Throw(stream.ShortReadStatus());
        count = *agreed;
    }
    CQuoteLineSeries readLines;
    readLines.ReadFileLines(stream, count);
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

void WriteQuoteFile(const CQuoteFile& quoteFile, BFile& file, vexil::SaveFlush flush)
{
    vexil::StSafeSave::Save(file, [&quoteFile](BStream& stream) { quoteFile.StreamOut(stream); }, flush);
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
