/*
 * Turns a finished import job's counts into a readable report, completes the job with it, and
 * maintains the log of past reports. The two write functions pass a job and its matching build
 * function to one shared template, which builds the texts, hands the log text to the queue and
 * then completes the job. The build functions append to one growing text through the small
 * helpers, so the order of the calls is the order of the page. The log functions put new text in
 * front of the stored log, cut the result to size and save it as a whole.
 */
#include "textimport/UTIReport.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/LineEnds.h"
#include "foundation/StSafeSave.h"
#include "quotes/CDataFoldersRec.h"
#include "textimport/CUTIQueue.h"
#include "textimport/ProcessorTexts.h"

#include <fstream>
#include <iterator>
#include <string>

namespace vexil {
namespace {

constexpr const char* kLogFileName = "UTI Log";

BCFString Number(int32_t n)
{
    return BCFString::FromInteger(n);
}

void Line(BCFStringMut& out, const BCFString& a, const BCFString& b = BCFString(""))
{
    out.AppendLine(a, &b);
}

void Paragraph(BCFStringMut& out, const BCFString& a, const BCFString& b = BCFString(""))
{
    out.AppendParagraph(a, &b);
}

// The number and the singular or plural text, as a line.
void Count(BCFStringMut& out, int32_t n, const char* one, const char* many)
{
    // Only exactly 1 takes the singular, so 0 reads as a plural. The texts bring their own leading
    // space, since none is added here after the number.
    Line(out, Number(n), ProcessorText(n == 1 ? one : many));
}

void Header(BCFStringMut& out, const CUTIJob& job)
{
    Line(out, ProcessorText("Run time: "), job.startedAt.GetDateTimeString(0, false));
    Line(out, ProcessorText("Source file: "), job.fileName);
}

void Dashes(BCFStringMut& out)
{
    Paragraph(out, BCFString(std::string(38, '-').c_str()));
}

// A failed job's report ends with the failure (true); a cancelled one says that
// partial results follow.
bool FailureOrCancellationBlock(BCFStringMut& out, int32_t result, const BCFString& failureMessage)
{
    if (result == kUTIResultFailed)
    {
        Line(out, ProcessorText("This file could not be imported: "), failureMessage);
        out.AppendLine(BCFString(""));
        Line(out, ProcessorText("Your quotes database was not updated."));
        out.AppendLine(BCFString(""));
        return true;
    }
    // An application quit reads like a cancellation. The answer is still false, so the caller goes
    // on to print the counts; a removed job passes through without a notice.
    if (result == kUTIResultCancelled || result == kUTIResultQuit)
    {
        Line(out, ProcessorText("User cancelled the import prior to completion.  Partial results follow:"));
        out.AppendLine(BCFString(""));
    }
    return false;
}

// errors includes lost lines, while entries counts only the detailed errors, so number and wording
// are chosen separately. Four lines lost with one entry give "5 lines were skipped due to an
// error:"; three entries with none lost give "3 lines were skipped due to errors:".
void ErrorCountBlock(BCFStringMut& out, int32_t errors, size_t entries, const char* noun)
{
    if (errors <= 0)
    {
        out.AppendLine(BCFString(""));
        Paragraph(out, ProcessorText("No errors."));
        return;
    }
    const std::string one = std::string(" ") + noun + " was skipped due to an error:";
    const std::string oneEntry = std::string(" ") + noun + "s were skipped due to an error:";
    const std::string many = std::string(" ") + noun + "s were skipped due to errors:";
    const std::string& key = errors == 1 ? one : (entries == 1 ? oneEntry : many);
    Paragraph(out, Number(errors), ProcessorText(key.c_str()));
}

// Prints at most limit entries and adds the note only when some were left out: 25 entries with a
// limit of 20 give 20 lines and the note, exactly 20 give no note. limit must not be negative,
// because the cast to size_t would make it huge.
void ErrorEntries(BCFStringMut& out, const std::vector<BCFString>& errors, int32_t limit)
{
    const size_t shown = std::min(errors.size(), size_t(limit));
    for (size_t i = 0; i < shown; ++i)
        out.AppendLine(errors[i]);
    if (errors.size() > size_t(limit))
    {
        std::string note = ProcessorText("(Only the first xx errors are detailed in this report.)").ToUTF8();
        // A text without the placeholder is printed unchanged.
        if (const size_t at = note.find("xx"); at != std::string::npos)
            note.replace(at, 2, std::to_string(limit));
        Paragraph(out, BCFString::FromUTF8(note));
    }
}

// An empty list prints nothing, not even its heading, so callers need not test for one.
void TickerList(BCFStringMut& out, const BVectorSorted<CTickerID>& tickers, const char* one, const char* many)
{
    if (tickers.items.empty())
        return;
    Paragraph(out, ProcessorText(tickers.items.size() == 1 ? one : many));
    for (const CTickerID& ticker : tickers.items)
        Line(out, ticker.GetDescription());
    out.AppendLine(BCFString(""));
}

void AddedTickers(BCFStringMut& out, const BVectorSorted<CTickerID>& tickers)
{
    TickerList(out, tickers, "The following ticker was added to your database:",
               "The following tickers were added to your database:");
}

int32_t JobErrors(const UTIDocumentJobOutcome& o)
{
    return o.linesLost + int32_t(o.errors.size());
}

// An early end counts as one more error here but not in the sum BuildImportReport prints. Two
// lines lost, three entries and an early end give the queue 6, while the report says 5.
int32_t JobErrors(const UTITextJobOutcome& o)
{
    return o.linesLost + int32_t(o.errors.size()) + (o.endedEarly.GetLength() > 0 ? 1 : 0);
}

// The report is shown and saved as text: every line ends with a line feed, those of
// the error texts it quotes included.
UTIReportTexts AsText(const BCFString& report, const BCFString& log)
{
    return {WithLineFeeds(report), WithLineFeeds(log)};
}

// Completes the job with its report and log entry; a dropped job leaves neither.
template <class Outcome>
void CompleteWithReport(CUTIQueue& queue, const CUTIJob& job, const Outcome& outcome,
                        UTIReportTexts (*build)(const CUTIJob&, const Outcome&))
{
    if (outcome.result == kUTIResultDropped)
    {
        queue.CompleteJob(job, BCFString(""), true, outcome.result, 0);
        return;
    }
    queue.SetLinesDone(-1);
    // The log entry is handed over before the job is completed. A removed job takes this path too:
    // it completes with the same flag as a dropped one, but with its report and error count.
    const UTIReportTexts texts = build(job, outcome);
    queue.AddToLog(texts.log);
    queue.CompleteJob(job, texts.report, outcome.result == kUTIResultRemoved, outcome.result, JobErrors(outcome));
}

} // namespace

// Report and log share one text up to the error count and part only for the error details. A
// failed job returns before the counts, with the same text for both.
UTIReportTexts BuildImportReport(const CUTIJob& job, const UTITextJobOutcome& o)
{
    BCFStringMut out;
    Paragraph(out, ProcessorText("Rudoroziv Edod Ezudidav Report"));
    Header(out, job);
    out.AppendLine(BCFString(""));
    Line(out, ProcessorText("Settings: "),
         job.settingsName.GetLength() > 0 ? job.settingsName : ProcessorText("Custom"));
    out.Append(job.settings.GetDescription());
    out.AppendLine(BCFString(""));
    bool assigned = false;
    if (!o.defaultDate.IsNull())
    {
        Line(out, ProcessorText("Assigned Date: "), o.defaultDate.Format());
        assigned = true;
    }
    // A ticker whose security type is 0 does not count as assigned, even when it is not empty.
    if (!o.defaultTicker.IsEmpty() && o.defaultTicker.GetSecType() != 0)
    {
        Line(out, ProcessorText("Assigned Ticker: "), o.defaultTicker.GetDescription());
        assigned = true;
    }
    if (assigned)
        out.AppendLine(BCFString(""));
    Dashes(out);

    if (FailureOrCancellationBlock(out, o.result, o.failureMessage))
        return AsText(out, out);
    const int32_t entries = int32_t(o.errors.size());
    const int32_t errors = o.linesLost + entries;
    // What remains of the accepted lines after the losses counted apart; a new reason for losing a
    // line must be subtracted here too, or the totals no longer add up. With 100 accepted, 4
    // weekend, 1 holiday, 5 existing, 5 in error and 1 not imported, 84 remain. Lines skipped by
    // the user's settings are counted outside accepted, so they are added to the lines encountered
    // and not subtracted here.
    const int32_t imported = o.accepted - o.weekendFiltered - o.holidayFiltered - o.existingSkipped - errors -
                             o.notImported - o.notReached;
    Count(out, o.accepted + o.skipped, " line of text was encountered.", " lines of text were encountered.");
    Count(out, imported, " line was successfully imported.", " lines were successfully imported.");
    if (o.notReached > 0)
        Count(out, o.notReached, " line was not imported because the import was cancelled.",
              " lines were not imported because the import was cancelled.");
    if (o.existingSkipped > 0)
        Count(out, o.existingSkipped, " line was skipped because the date already exists in your database.",
              " lines were skipped because the date already exists in your database.");
    if (o.skipped > 0)
        Count(out, o.skipped, " line was skipped per user Skip Lines settings.",
              " lines were skipped per user Skip Lines settings.");
    if (o.weekendFiltered > 0)
        Count(out, o.weekendFiltered, " weekend date was filtered out.", " weekend dates were filtered out.");
    if (o.holidayFiltered > 0)
        Count(out, o.holidayFiltered, " holiday date was filtered out.", " holiday dates were filtered out.");
    // The early end gets its own sentence and stays out of errors: counted there, it would lower
    // the imported total by a line that was in fact imported.
    if (o.endedEarly.GetLength() > 0)
    {
        out.AppendLine(BCFString(""));
        Line(out, o.endedEarly);
    }
    ErrorCountBlock(out, errors, o.errors.size(), "line");

    // The copy must be taken before the entries are printed: the log then has the same opening but
    // details at most 20 errors, against 10,000 in the report.
    BCFStringMut log(out);
    ErrorEntries(out, o.errors, kUTIMaxReportErrors);
    ErrorEntries(log, o.errors, kUTIMaxLogErrors);
    AddedTickers(out, o.addedTickers);
    AddedTickers(log, o.addedTickers);
    return AsText(out, log);
}

// One text serves as both report and log, so the details are held to the log's limit of 20 in
// both.
UTIReportTexts BuildDocumentReport(const CUTIJob& job, const UTIDocumentJobOutcome& o)
{
    BCFStringMut out;
    // kind is tested as a set of bits; without this one the job gets the other title and no
    // description line.
    const bool dq = (job.kind & kUTIJobDQDocument) != 0;
    Line(out, ProcessorText(dq ? "RadivOdovoz Import Report" : "Corvane Historical Quotes Import Report"));
    out.AppendLine(BCFString(""));
    Header(out, job);
    if (dq)
        Line(out, ProcessorText("Description: "), o.description);
    out.AppendLine(BCFString(""));
    Dashes(out);
    if (FailureOrCancellationBlock(out, o.result, o.failureMessage))
        return AsText(out, out);
    const int32_t entries = int32_t(o.errors.size());
    const int32_t errors = o.linesLost + entries;
    // Records not in the database or with existing dates lower this number without a line of their
    // own in the report. With 50 read, 3 not in the database, 5 existing and 2 in error, 40 were
    // imported.
    const int32_t imported = o.recordsRead - o.notInDatabase - o.existingSkipped - errors - o.notImported;
    Paragraph(
        out, Number(imported),
        ProcessorText(imported == 1 ? " record was successfully imported." : " records were successfully imported."));
    // Zero is handled here because ErrorCountBlock would put a blank line before the same
    // sentence.
    if (errors <= 0)
        Paragraph(out, ProcessorText("No errors."));
    else
        ErrorCountBlock(out, errors, o.errors.size(), "record");
    ErrorEntries(out, o.errors, kUTIMaxLogErrors);
    AddedTickers(out, o.addedTickers);
    TickerList(out, o.updatedTickers, "The following quote file was updated:",
               "The following quote files were updated:");
    return AsText(out, out);
}

void WriteImportReport(CUTIQueue& queue, const CUTIJob& job, const UTITextJobOutcome& outcome)
{
    CompleteWithReport(queue, job, outcome, &BuildImportReport);
}

void WriteDocumentReport(CUTIQueue& queue, const CUTIJob& job, const UTIDocumentJobOutcome& outcome)
{
    CompleteWithReport(queue, job, outcome, &BuildDocumentReport);
}

std::filesystem::path GetUTILogPath()
{
    return GetDataFolders().logs / kLogFileName;
}

// The separator follows the text directly, so the text must end with its own line end for the '='
// signs to stand on a separate line. Of the two line ends after them, the first closes the
// separator and the second leaves a blank line before the next entry.
std::u16string LogEntry(const BCFString& text)
{
    std::u16string entry(text.View());
    entry.append(61, u'=');
    entry.append(2, kLineEndUnit);
    return entry;
}

BCFString AppendLog(const BCFString& text)
{
    return PrependToLog(LogEntry(text));
}

// Binary mode delivers the line ends as stored, and the UTF-8 decoding matches what PrependToLog
// writes. A missing file reads as empty, which lets the first entry start a new log.
BCFString ReadUTILog()
{
    std::ifstream in(GetUTILogPath(), std::ios::binary);
    if (!in)
        return BCFString("");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return in.bad() ? BCFString("") : BCFString::FromUTF8(bytes);
}

// The file is rewritten in full each time, with the old log behind the new content, so the oldest
// text is what the cut removes.
BCFString PrependToLog(std::u16string content)
{
    try
    {
        // A log written before line feeds were used is converted whole.
        content = std::u16string(WithLineFeeds(BCFString(content + std::u16string(ReadUTILog().View()))).View());
        // Measured after the conversion, which can change the length. The limit counts UTF-16
        // units, not bytes; a pair split at the limit leaves 99,999 of them.
        if (content.size() > size_t(kUTIMaxLogCharacters))
        {
            size_t keep = size_t(kUTIMaxLogCharacters);
            // Never keep the first half of a surrogate pair alone.
            if (content[keep - 1] >= 0xD800 && content[keep - 1] <= 0xDBFF)
                --keep;
            content.resize(keep);
        }
        const std::string utf8 = BCFString(std::move(content)).ToUTF8();
        BFile file(GetDataFolders().logs, BCFString(kLogFileName), FourCharCode("????"), FourCharCode("TEXT"));
        // The cast cannot overflow: 100,000 UTF-16 units take at most three UTF-8 bytes each, so
        // 300,000 bytes.
        StSafeSave::Save(file, [&utf8](BStream& out) { out.WriteBytes(utf8.data(), int32_t(utf8.size())); });
    }
    // The log never fails a job; the caller tells the user it was not written.
    catch (const BException& e)
    {
        return GetErrorMessage(e);
    }
    catch (const std::exception& e)
    {
        return BCFString::FromUTF8(e.what());
    }
    return BCFString();
}

} // namespace vexil
