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
    char head[kHeadSize];
    if (file.GetLength() < kHeadSize)
        return false;
    file.ReadBytes(head, kHeadSize);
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
        return false;
    }
    if (stream.GetPosition() != kHeadSize)
        return false;
    // An empty or damaged count goes to the field-by-field read, which tells the two apart.
    if (count <= 0 || int64_t(bytes) != int64_t(count) * kLineSize ||
        int64_t(count) * kLineSize > int64_t(file.GetLength()) - kHeadSize)
        return false;
    // Lines no one else holds are read over in place: a fresh block per file costs
    // more than decoding it (a scan or export reads one file after another).
    if (!lines.HoldsLinesAlone())
        lines = CQuoteLineSeries();
    lines.ReadFileLines(file, count);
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
