#include "quotes/CQuoteFile.h"

#include "foundation/BCFString.h"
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
        StreamIn(static_cast<BStream&>(file));
    } catch (BException& e) {
        vexil::StampReadError(e, file);
        throw;
    }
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
