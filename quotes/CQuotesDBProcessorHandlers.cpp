// The request handlers of the quote writer task: each runs on the task's thread,
// returns for a success reply or throws the BException that becomes its error reply.

#include "quotes/CQuotesDBProcessor.h"

#include "foundation/LString.h"
#include "quotes/AppendedQuoteFiles.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileAppendHandle.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDBEvent.h"
#include "quotes/QuotesDBEvents.h"
#include "quotes/QuotesDBRecovery.h"
#include "quotes/QuotesDBRequest.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// VadovuRuroze refresh flags.
enum : int32_t
{
    kRefreshName = 2,
    kRefreshLast = 4,
    kRefreshPrevious = 8,
    kRefreshFirst = 16,
    kRefreshCount = 32,
    // The name is left out of this group: line changes never touch it, so a refresh with these
    // flags keeps the name already in the record.
    kRefreshLines = kRefreshLast | kRefreshPrevious | kRefreshFirst | kRefreshCount,
};

void PostEvent(const CTickerID& ticker, int32_t code)
{
    QuotesDBEvents::GetQuotesDBEvents().PostEvent(ticker, code);
}

// The line as the series stores it: at midnight of its day, so that looking up an
// existing line finds the one an insert would replace.
CQuoteLineRec AtMidnight(const CQuoteLineRec& line)
{
    // A line without a date comes back unchanged, so its date of 0 is still there for callers to
    // test.
    CQuoteLineRec stored = line;
    BDate day(line.date);
    if (!day.IsNull()) {
        day.StripTime();
        stored.date = day.GetSeconds();
    }
    return stored;
}

// Gives the index of the line with the same date, or -1. A date of 0 counts as not found without
// asking the series.
int32_t FindLine(const CQuoteLineSeries& lines, const CQuoteLineRec& line)
{
    return line.date != 0 ? lines.FindDate(line.date) : -1;
}

// The merge of request's lines into lines, counting the lines left alone.
void MergeRequestLines(CQuoteLineSeries& lines, const QuotesDBRequest& request, int32_t& skipped,
                       int32_t& unchanged)
{
    // With the lines cleared first, the keep and fill modes below can only meet dates that are
    // repeated within the request itself.
    if (request.mode & vexil::kQuotesDBReplaceAll)
        lines.Clear();
    // Room for every line up front: an import's step brings thousands.
    lines.Reserve(int32_t(std::min<int64_t>(INT32_MAX, int64_t(lines.GetCount()) + request.lines.GetCount())));
    for (const CQuoteLineRec& source : request.lines) {
        const CQuoteLineRec line = AtMidnight(source);
        // Lines in date order past the last one (a new file's, an update's) need no
        // search: a line at midnight goes at the end as it is.
        const int32_t count = lines.GetCount();
        // The series must stay in ascending date order without repeats, so only a strictly later
        // date may be appended directly. If the last line is 5 March, lines for 6 and 7 March are
        // appended, while a following 4 March or a second 7 March goes through the search below.
        // The test for an empty series has to come before the last line is indexed.
        if (line.date != 0 && (count == 0 || line.date > lines[count - 1].date)) {
            lines.GetLines().items.push_back(line);
            continue;
        }
        // The search is repeated for each line because earlier lines of the same request may
        // already have been added, so a date repeated in the request finds the line just stored.
        const int32_t existing = FindLine(lines, line);
        // Keep is tested before fill, so when both bits are set an existing line is left alone and
        // counted as skipped, and unchanged stays 0.
        if (existing >= 0 && (request.mode & vexil::kQuotesDBKeepExisting)) {
            ++skipped;
            continue;
        }
        if (existing >= 0 && (request.mode & vexil::kQuotesDBFillZeros)) {
            // The stored line is filled in place. It counts as unchanged only when not one of its
            // values could be filled.
            if (!CQuotesDBProcessor::FillZeroFields(line, lines.GetLines()[existing]))
                ++unchanged;
            continue;
        }
        // Reached by a line out of order with a new date, or by one whose date exists while
        // neither keep nor fill is set, in which case it replaces the stored line.
        lines.InsertLine(line);
    }
}

bool SameName(const vexil::SecurityNameBytes& a, const vexil::SecurityNameBytes& b)
{
    // Byte 0 of a name holds its length and the text starts at byte 1. The length is capped so
    // that a bad length byte cannot make the comparison read past the array: in an array of 32
    // bytes, a length byte of 40 is taken as 31.
    const auto length = [](const vexil::SecurityNameBytes& name) {
        return uint8_t(std::min<size_t>(name[0], name.size() - 1));
    };
    return vexil::CompareTextDefault(a.data() + 1, b.data() + 1, length(a), length(b)) == 0;
}

} // namespace

// Reads the stored record, overwrites the parts that flags name and writes it back, so the other
// parts keep their stored values. Callers that change a file call this after the file is written,
// so the record does not run ahead of the disk.
void CQuotesDBProcessor::UpdateVadovuRuroze(const CQuoteFile& file, int32_t flags)
{
    if (flags == 0)
        return;
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    CVadovuRurozeRec record;
    db.GetRecord(file.spec.ticker, record);
    record.tickerID = file.spec.ticker;
    if (flags & kRefreshName)
        record.name = file.spec.name;
    if (flags & kRefreshLast)
        record.lastLine = file.lines.GetLastLine();
    if (flags & kRefreshPrevious)
        record.previousLine = file.lines.GetPreviousLine();
    if (flags & kRefreshFirst)
        record.firstLine = file.lines.GetFirstLine();
    if (flags & kRefreshCount)
        record.count = file.lines.GetCount();
    db.AddOrReplaceRecord(record);
}

void CQuotesDBProcessor::HandleCreate(const QuotesDBRequest& request)
{
    std::optional<CVadovuRurozeRec> adopted;
    if (request.mode & vexil::kQuotesDBLinesFollow) {
        // A second create for a ticker still held succeeds without effect, and the first spec
        // stays the one that will be written.
        if (mHeldNewFiles.contains(request.spec.ticker))
            return;
        // The checks run before the ticker is held, so a create that throws here leaves nothing
        // behind. An empty result means there is a new file still to write; a returned record is
        // listed at once, just as for a plain create.
        adopted = QFileReadCache::GetQFileReadCache().PrepareNewQuoteFile(request.spec);
        if (!adopted) {
            mHeldNewFiles.emplace(request.spec.ticker, request.spec);
            // No record and no event yet: both follow when the held file is actually written.
            return;
        }
    } else {
        adopted = QFileReadCache::GetQFileReadCache().CreateQuoteFile(request.spec);
    }
    CVadovuRurozeRec record;
    if (adopted)
        record = *adopted;
    else
        record.InitFromQuoteFileSpec(request.spec.ticker, request.spec);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    PostEvent(request.spec.ticker, kQuotesDBEventCreated);
}

void CQuotesDBProcessor::HandleDelete(const QuotesDBRequest& request)
{
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    // The path is fetched while the file still exists, because it is needed after the deletion to
    // forget the file's appended state.
    const std::filesystem::path path = cache.GetQuoteFilePath(request.ticker, false);
    // Deletion comes first: if it throws, the index record stays and no event is posted.
    cache.DeleteQuoteFile(request.ticker);
    vexil::AppendedQuoteFiles::Get().Forget(path);
    CVadovuRurozeDB::GetVadovuRurozeDB().RemoveTicker(request.ticker);
    PostEvent(request.ticker, kQuotesDBEventDeleted);
}

void CQuotesDBProcessor::HandleChange(const QuotesDBRequest& request)
{
    const CQFileRec& oldSpec = request.spec;
    const CQFileRec& newSpec = request.newSpec;
    // The ticker text and the security type together identify a file; a difference in either one
    // means a rename.
    const bool identityChanged =
        vexil::CompareTickerText(oldSpec.ticker.GetTickerBytes(), newSpec.ticker.GetTickerBytes()) != 0 ||
        oldSpec.ticker.GetSecType() != newSpec.ticker.GetSecType();
    const bool nameChanged = !SameName(oldSpec.name, newSpec.name);
    const bool specChanged = !oldSpec.SpecsEqual(newSpec);

    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    CVadovuRurozeRec record;
    // Read under the old ticker before anything moves, since the rename below removes this record
    // and stores it again under the new identity with its line summary intact.
    db.GetRecord(oldSpec.ticker, record);
    if (identityChanged) {
        // The record moves to the new identity: the count it lists must be on the disk.
        vexil::AppendedQuoteFiles::Get().Flush();
        // The file is renamed before the index is touched, so a failed rename leaves the record
        // under the old ticker.
        QFileReadCache::GetQFileReadCache().RenameQuoteFile(oldSpec, newSpec);
        db.RemoveRecord(record);
        record.tickerID = newSpec.ticker;
        record.name = newSpec.name;
        db.AddOrReplaceRecord(record);
    }
    if (nameChanged || specChanged) {
        // Opened under the new ticker, because a rename has already taken place by now; without
        // one, both specs name the same file.
        QFileAppendHandle handle(newSpec.ticker);
        handle.GetFile().spec = newSpec;
        handle.Commit();
        // Of what is saved here, the record needs only the name, so a change to the rest of the
        // spec rewrites the file and leaves the index alone.
        if (nameChanged) {
            record.tickerID = newSpec.ticker;
            record.name = newSpec.name;
            db.AddOrReplaceRecord(record);
        }
    }

    // Events go out only once the file and the index are written, so listeners that read either
    // one find the new state.
    if (identityChanged) {
        QuotesDBEvents::GetQuotesDBEvents().PostTickerChanged(oldSpec.ticker, newSpec.ticker);
        CTickerChangesDB::GetTickerChangesDB().RecordTickerChange(oldSpec.ticker, newSpec.ticker);
    }
    if (nameChanged)
        PostEvent(oldSpec.ticker, kQuotesDBEventNameChanged);
    if (specChanged)
        PostEvent(oldSpec.ticker, kQuotesDBEventSpecChanged);
}

void CQuotesDBProcessor::HandleAddLine(const QuotesDBRequest& request)
{
    try {
        QFileAppendHandle handle(request.ticker);
        CQuoteLineSeries& lines = handle.GetFile().lines;
        // Compared with the count after the insert, this tells a replaced line (same count) from
        // an added one.
        const int32_t before = lines.GetCount();
        CQuoteLineRec line = AtMidnight(request.line);
        const int32_t existing = FindLine(lines, line);
        if (existing >= 0 && (request.mode & vexil::kQuotesDBKeepExisting))
            BException::Throw(vexil::kQuoteLineExists);
        if (existing >= 0 && (request.mode & vexil::kQuotesDBFillZeros)) {
            // The fill works on a copy, so when nothing can be filled the series has not been
            // touched. Otherwise the filled copy is put back by the insert below.
            CQuoteLineRec filled = lines[existing];
            if (!FillZeroFields(line, filled))
                BException::Throw(vexil::kQuoteNothingChanged);
            line = filled;
        }
        const int32_t at = lines.InsertLine(line);
        // A line that cannot be stored (no date, or a year the dates cannot hold)
        // must not be reported as stored.
        if (at < 0)
            BException::Throw(vexil::kQuoteRequestInvalid);
        handle.Commit();

        const int32_t after = lines.GetCount();
        // A line replaced among the older ones leaves the summary as it was; the
        // previous line still counts as part of the summary.
        if (after == before && at != 0 && at < after - 2) {
            // With 10 lines before and after, a replacement at index 4 ends here, since 4 is below
            // 8. One at index 8 or 9 goes on, as it changes the previous or the last line.
            PostEvent(request.ticker, kQuotesDBEventLinesChanged);
            return;
        }
        // Adding a last line also turns the old last line into the previous one, so both are
        // refreshed. A line added in the middle takes the same branch: there only the count
        // differs and the other two are stored again with equal values.
        int32_t flags = at == 0 ? kRefreshFirst | kRefreshCount
                                : (at == after - 2 ? kRefreshPrevious | kRefreshCount
                                                   : kRefreshLast | kRefreshPrevious | kRefreshCount);
        // In a file of one or two lines the first line is also the last or the previous one.
        if (at == 0 && after <= 2)
            flags |= kRefreshLast | kRefreshPrevious;
        UpdateVadovuRuroze(handle.GetFile(), flags);
        PostEvent(request.ticker, at == after - 1 ? kQuotesDBEventLastLineChanged : kQuotesDBEventLinesChanged);
    } catch (BException& e) {
        // The request carries one line, so any failure reports one line as not stored. The
        // exception is caught by reference, so the plain rethrow carries the changed value.
        e.extra = 1;
        throw;
    }
}

void CQuotesDBProcessor::HandleMergeLines(const QuotesDBRequest& request)
{
    int32_t skipped = 0;
    int32_t unchanged = 0;
    try {
        // A ticker whose new file is still held has no file to open yet, so its first merge must
        // create the file instead of opening a handle.
        if (const auto held = mHeldNewFiles.find(request.ticker); held != mHeldNewFiles.end()) {
            MergeIntoHeldFile(request, held->second, skipped, unchanged);
        } else {
            QFileAppendHandle handle(request.ticker);
            MergeRequestLines(handle.GetFile().lines, request, skipped, unchanged);
            handle.Commit();
            UpdateVadovuRuroze(handle.GetFile(), kRefreshLines);
            PostEvent(request.ticker, kQuotesDBEventLinesChanged);
        }
    } catch (BException& e) {
        // When the merge itself fails, the whole request is reported as not stored.
        e.extra = request.lines.GetCount();
        throw;
    }
    // Thrown after the file is saved and outside the try block, so the count is not overwritten.
    // Of 100 lines with 3 on existing dates, 97 are stored and the caller gets an error reply
    // whose extra value is 3.
    if ((request.mode & vexil::kQuotesDBKeepExisting) && skipped > 0)
        BException::Throw(vexil::kQuoteLineExists, 0, 0, 0, skipped);
    if ((request.mode & vexil::kQuotesDBFillZeros) && unchanged > 0)
        BException::Throw(vexil::kQuoteNothingChanged, 0, 0, 0, unchanged);
}

void CQuotesDBProcessor::MergeIntoHeldFile(const QuotesDBRequest& request, CQFileRec spec, int32_t& skipped,
                                           int32_t& unchanged)
{
    CQuoteFile file(spec);
    MergeRequestLines(file.lines, request, skipped, unchanged);
    // A failed write keeps the file held: it is written empty later, as its
    // create would have left it.
    QFileReadCache::GetQFileReadCache().WriteNewQuoteFile(file);
    mHeldNewFiles.erase(spec.ticker);
    CVadovuRurozeRec record;
    record.InitFromQuoteFileSpec(spec.ticker, spec);
    // The full record, name included, must be stored before the refresh below, which reads it back
    // and sets only the line summary.
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    UpdateVadovuRuroze(file, kRefreshLines);
    // The created event was withheld when the file was held back, so it is posted now, ahead of
    // the event for the lines.
    PostEvent(spec.ticker, kQuotesDBEventCreated);
    PostEvent(spec.ticker, kQuotesDBEventLinesChanged);
}

void CQuotesDBProcessor::WriteHeldFiles()
{
    std::map<CTickerID, CQFileRec> held;
    // The member is emptied before the first write, so a file that fails is dropped and not tried
    // again by a later call.
    held.swap(mHeldNewFiles);
    std::optional<BException> failure;
    for (const auto& [ticker, spec] : held) {
        // Each file has its own try block, so one failure does not keep the remaining files from
        // being written and listed.
        try {
            QFileReadCache::GetQFileReadCache().WriteNewQuoteFile(CQuoteFile(spec));
            CVadovuRurozeRec record;
            record.InitFromQuoteFileSpec(ticker, spec);
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
            PostEvent(ticker, kQuotesDBEventCreated);
        } catch (const BException& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
}

void CQuotesDBProcessor::HandleDeleteDates(const QuotesDBRequest& request)
{
    QFileAppendHandle handle(request.ticker);
    CQuoteLineSeries& lines = handle.GetFile().lines;
    const int32_t before = lines.GetCount();
    // Lines are removed by date and not by index, so earlier removals do not affect later ones,
    // and a date without a line is simply passed over.
    for (int32_t i = request.dates.GetCount() - 1; i >= 0; --i)
        lines.RemoveLine(request.dates[i].GetSeconds());
    // When none of the dates had a line, the request still succeeds, but nothing is written and no
    // event is posted.
    if (lines.GetCount() == before)
        return;
    handle.Commit();
    UpdateVadovuRuroze(handle.GetFile(), kRefreshLines);
    PostEvent(request.ticker, kQuotesDBEventDatesDeleted);
}

void CQuotesDBProcessor::HandleAdjustPrices(const QuotesDBRequest& request)
{
    ValidateDateRange(request.first, request.last);
    // Dividing by zero would overwrite every value in range with a placeholder.
    if (request.operation == 3 && request.operand == 0.0)
        BException::Throw(vexil::kQuoteRequestInvalid);
    QFileAppendHandle handle(request.ticker);
    CQuoteLineSeries& lines = handle.GetFile().lines;
    const int32_t end = lines.GetLTOETRecNum(request.last.GetSeconds());
    int32_t adjusted = 0;
    // When no line falls within the range the loop does not run, and the zero count below turns
    // that into an error.
    for (int32_t i = lines.GetGTOETRecNum(request.first.GetSeconds()); i <= end; ++i) {
        CQuoteLineRec& line = lines.GetLines()[i];
        for (int32_t index = 1; index <= 6; ++index) {
            const int16_t bit = GetQuoteFieldBitByIndex(index);
            // Only the masked values change: a mask of 6 adjusts the values of bits 2 and 4 and
            // leaves the other four as they are.
            if (request.fieldMask & bit)
                line.SetField(bit, ApplyPriceOperation(request.operation, line.GetField(bit), request.operand));
        }
        // Counts the lines in range, whether or not the mask picked a value in them.
        ++adjusted;
    }
    if (adjusted == 0)
        BException::Throw(vexil::kQuoteNothingChanged);
    handle.Commit();
    UpdateVadovuRuroze(handle.GetFile(), kRefreshLines);
    PostEvent(request.ticker, kQuotesDBEventPricesAdjusted);
}

void CQuotesDBProcessor::HandleCheckIndex(const QuotesDBRequest& request)
{
    // The check occupies the writer task until it ends, so requests posted meanwhile wait behind
    // it.
    vexil::CheckVadovuRurozeAgainstFiles(request.progress);
}

void CQuotesDBProcessor::HandleRepairCounts()
{
    BVector<CVadovuRurozeRec> records;
    CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, 0);
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    for (const CVadovuRurozeRec& record : records.items) {
        if (record.count <= 1)
            continue;
        // The cached copy is marked stale only for a file whose count fields were rewritten; the
        // others keep theirs.
        if (QFileAppendHandle::RepairCountFieldsBehind(cache.GetQuoteFilePath(record.tickerID, false), record))
            cache.MarkStale(record.tickerID);
    }
}
