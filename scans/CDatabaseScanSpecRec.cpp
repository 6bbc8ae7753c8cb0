/*
 * Turns a date-range kind into begin and end dates, and moves a scan with its results to and from
 * a stream. SetDateRange takes the end date from the quote database and passes it to
 * ScanRangeBegin, so both dates change together. StreamOut and StreamIn go through the fields in
 * the same order, and a change to one needs the same change in the other. Both resolve the
 * document against the folder for the criterion, so the criterion must be known before the
 * document is located.
 */
#include "scans/CDatabaseScanSpecRec.h"

#include "foundation/BException.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"

namespace vexil {

BDate ScanRangeBegin(int32_t kind, BDate end)
{
    // A null end gives a null begin, since calendar steps from date 0 would make up a begin date;
    // ValidateScanSpec then refuses the pair.
    if (end.IsNull())
        return end;
    BDate begin = end;
    switch (kind) {
    case kScanRangeWeekToDate:
        // Monday is day 2; a weekend end steps back over Friday to its own week's Monday.
        while (begin.GetDayOfWeek() != 2)
            begin.PreviousWeekday();
        break;
    case kScanRangeMonthToDate:
        begin.SetDate(end.GetYear(), end.GetMonth(), 1);
        break;
    case kScanRangeYearToDate:
        begin.SetDate(end.GetYear(), 1, 1);
        break;
    case kScanRangeWeek:
        // Six days back, as the range counts both its ends: an end on the 15th begins on the 9th,
        // seven days in all.
        begin.Add(-int32_t(6 * BDate::kSecondsPerDay));
        break;
    case kScanRangeMonth:
        // Month 0 rolls over to December of the year before.
        begin.SetDate(end.GetYear(), end.GetMonth() - 1, end.GetDay());
        // The day after the same day a month earlier, so that day is not counted twice: 15 March
        // goes to 15 February, then 16 February.
        begin.Add(int32_t(BDate::kSecondsPerDay));
        break;
    case kScanRangeYear:
        begin.SetDate(end.GetYear() - 1, end.GetMonth(), end.GetDay());
        // As for the month: 15 June 2024 goes to 15 June 2023, then 16 June 2023.
        begin.Add(int32_t(BDate::kSecondsPerDay));
        break;
    default:
        break;
    }
    return begin;
}

} // namespace vexil

void CDatabaseScanSpecRec::SetDateRange()
{
    // Custom dates belong to the user and must not be overwritten.
    if (dateRangeKind == vexil::kScanRangeCustom)
        return;
    endDate = CVadovuRurozeDB::GetVadovuRurozeDB().GetLatestQuoteDate(vexil::kScanLatestDateRecords, true);
    begDate = vexil::ScanRangeBegin(dateRangeKind, endDate);
}

void CDatabaseScanSpecRec::ClearResults()
{
    status = vexil::kScanStatusNone;
    scanned = 0;
    hits = 0;
    withoutHit = 0;
    failed = 0;
    runDate = BDate();
    hitList.items.clear();
}

std::filesystem::path CDatabaseScanSpecRec::GetDocumentRoot(int32_t criterion)
{
    const CDataFoldersRec& folders = GetDataFolders();
    // Criterion 10 also lands in the trading systems folder, though its test uses the formula and
    // not a document.
    return criterion == vexil::kScanCustomIndicator ? folders.customIndicators : folders.tradingSystems;
}

void CDatabaseScanSpecRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(criterion);
    // A scan without a document still writes an empty reference, because StreamIn reads one
    // unconditionally.
    if (documentRef.IsNull())
        BFingerprintedFileRef().StreamOut(stream);
    else
        BFingerprintedFileRef::ConvertFlattenedToStream(documentRef.Get(), stream, GetDocumentRoot(criterion));
    formula.StreamOut(stream);
    selection.StreamOut(stream);
    stream.WriteLong(dateRangeKind);
    stream.WriteULong(begDate.GetSeconds());
    stream.WriteULong(endDate.GetSeconds());
    stream.WriteLong(status);
    stream.WriteLong(scanned);
    stream.WriteLong(hits);
    stream.WriteLong(withoutHit);
    stream.WriteLong(failed);
    stream.WriteULong(runDate.GetSeconds());
    stream.WriteBytes(&hitList.allowDuplicates, 1);
    StreamOutItems(hitList, stream, 0);
}

void CDatabaseScanSpecRec::StreamIn(BStream& stream)
{
    // Read into a fresh record: a stream cut short must leave this one as it was.
    CDatabaseScanSpecRec read;
    read.criterion = stream.ReadLong();
    BFingerprintedFileRef stored;
    stored.StreamIn(stream);
    read.formula.StreamIn(stream);
    read.selection.StreamIn(stream);
    read.dateRangeKind = stream.ReadLong();
    read.begDate = BDate(stream.ReadULong());
    read.endDate = BDate(stream.ReadULong());
    read.status = stream.ReadLong();
    read.scanned = stream.ReadLong();
    read.hits = stream.ReadLong();
    read.withoutHit = stream.ReadLong();
    read.failed = stream.ReadLong();
    read.runDate = BDate(stream.ReadULong());
    stream.ReadBytes(&read.hitList.allowDuplicates, 1);
    StreamInItems(read.hitList, stream, 0);
    // The first ticker byte is its length. The 18 stored bytes leave room for 17 characters, so a
    // larger length would point past the ticker's own bytes.
    const auto refuseLongTickers = [&stream](const std::vector<CTickerID>& tickers) {
        for (const CTickerID& ticker : tickers)
            if (ticker.GetTickerBytes()[0] > vexil::kMaxTickerLength)
                BException::Throw(stream.ShortReadStatus());
    };
    refuseLongTickers(read.hitList.items);
    refuseLongTickers(read.selection.tickers.items);
    // Located last, once the whole record is known to be sound.
    if (!stored.IsEmpty())
        read.documentRef.Adopt(stored.GetAliasHandle(GetDocumentRoot(read.criterion),
                                                     BFingerprintedFileRef::kLocateSearch));
    *this = std::move(read);
}
