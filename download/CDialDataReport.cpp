// How a session ended, told in its report, and the two logs kept in the data
// tree's "Logs" folder: the results of every session and the fund distributions.

#include "download/CDialData.h"

#include "download/DialDataLogs.h"
#include "download/DownloadConstants.h"
#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "foundation/BOTTCP.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "foundation/LineEnds.h"
#include "foundation/ProcessContext.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// The English wording is itself the argument of the lookup, so rewording a literal in this file
// also changes what is looked up.
BCFString ReportText(const char* english)
{
    return LocalizedString("Dial Data", english);
}

BCFString Number(int32_t value)
{
    return BCFString::FromInteger(value);
}

// Whether this session has already told the user that a log could not be written.
struct LogWriteNotice
{
    // Atomic because MakeSessionReport tests and sets it in one exchange; of two threads failing
    // at once, just one finds it false.
    std::atomic<bool> told{false};
};

// Writes the part common to all outcomes: title, run time, dates, tickers and a rule. It works
// from the request alone, so it also serves a session that failed before a list was built.
void AppendReportHeader(BCFStringMut& report, const CDialDataSessionRec& request)
{
    report.AppendLine(
        ReportText(request.IsAutomated() ? "Dial Data Automated Session Report" : "Dial Data Session Report"));
    const BCFString runTime = request.sessionTime.GetDateTimeString(1, true);
    report.AppendParagraph(ReportText("Run time: "), &runTime);
    const BCFString start = request.startDate.Format();
    const BCFString end = request.endDate.Format();
    const BCFString dash(" - ");
    report.Append(ReportText("Dates: "), &start, &dash, &end);
    // With a count of 5 the dates line ends in " + recollect 5"; at zero nothing is added.
    if (request.recollectCount > 0)
    {
        const BCFString recollect = ReportText("recollect ");
        const BCFString count = Number(request.recollectCount);
        report.Append(BCFString(" + "), &recollect, &count);
    }
    // Append leaves the line open for the optional recollect text, so the line is ended by hand
    // here. MakeSessionReport turns the line ends into line feeds later.
    report.AppendChar('\r');
    BCFString tickers;
    if (request.tickersCategory == vexil::kDialDataPortfolioTickers)
    {
        // RunSession makes the report outside its try block, so a portfolio whose name cannot be
        // found must not throw from here. The name is left blank and the report goes on.
        try
        {
            tickers = GetAliasFileName(request.portfolio.Get());
        }
        catch (...)
        {
            tickers = BCFString();
        }
    }
    else if (request.tickersCategory == vexil::kDialDataAllTickers)
    {
        tickers = ReportText("Entire database");
    }
    else
    {
        tickers = request.ticker.GetDescription();
    }
    report.AppendParagraph(ReportText("Tickers: "), &tickers);
    report.AppendParagraph(BCFString("--------------------------------------"));
}

} // namespace

// Turns the exception in flight into a result code and a text for the report. It rethrows that
// exception to sort it by type, so it may be called from inside a catch block only; elsewhere the
// bare throw would terminate the program.
void CDialData::HandleSessionError(bool& keepRunning, int32_t& result, BCFString& error,
                                   const CDialDataSessionRec& request)
{
    try
    {
        throw;
    }
    catch (const BException& e)
    {
        // The state still names the step that failed. It has to be read before MakeSessionReport
        // moves it on to reporting.
        const int32_t state = GetSessionState();
        const int32_t code = e.GetCode();
        result = state;
        switch (code)
        {
        case vexil::download::kDownloadCancelSignal:
        case vexil::kTcpCancelled:
            // The sign carries the cancellation and the size carries the step: a cancel while
            // importing gives -kStateImporting, which MakeSessionReport splits again with abs and
            // a test for below zero.
            result = -state;
            break;
        case vexil::download::kDownloadQuitSignal:
        case vexil::kTaskQuitSignal:
            // A quit the network step took off the queue ends the task all the same.
            result = vexil::download::kDownloadQuitSignal;
            // RunSession acts on this only after the report is made, by raising the quit flag.
            keepRunning = false;
            break;
        case 100:
        case 101:
        case 102:
            error = GetAccountErrorText(code);
            break;
        case 110:
        case 111:
        case 120:
        case 121:
        case 130:
            // 120 and 121 come from BuildRequestList, for a portfolio that could not be read and
            // one that holds no tickers. The text depends on the request, so it is passed along.
            error = GetRequestErrorText(code, request);
            break;
        case 140:
            error = ReportText("Your Vexil database contains no tickers to update.");
            break;
        case 150:
            error = ReportText("None of the specified quote files require updating.");
            break;
        case 200:
            // This 200 is the exception code thrown by LoginToQuoteService. It is unrelated to the
            // result 200 that RunSession returns for a completed session.
            error = ReportText("Failed to login with your UserID and password.");
            break;
        case 300:
            error = ReportText("Dial Data responded to the request with no data.");
            break;
        default:
            // Network, file and other errors without a wording of their own end here and are
            // described by the exception.
            error = GetErrorMessage(e);
            break;
        }
    }
    catch (...)
    {
        // Not one of ours: the result code keeps its value, no text.
    }
}

void CDialData::AppendSymbolCounts(BCFStringMut& report)
{
    const BCFString examined = Number(tickersExamined);
    const BCFString requested = Number(tickersRequested);
    report.AppendLine(ReportText("Symbols reviewed:                "), &examined);
    report.AppendParagraph(ReportText("Symbols requiring updates:  "), &requested);
}

// Both figures are differences. With 500 lines received of which 3 did not read, 497 count as
// downloaded; if 10 of the 497 processed lines then failed to import, 487 count as imported.
void CDialData::AppendRecordCounts(BCFStringMut& report, const CDialDataImportTotals& totals)
{
    // A line that did not read is an error below, not a record.
    const BCFString received = Number(replyLinesReceived - totals.unreadLines);
    const BCFString imported = Number(replyLinesProcessed - totals.failedLines);
    const BCFString updated = Number(tickersUpdated);
    report.AppendLine(ReportText("Records downloaded:    "), &received);
    report.AppendParagraph(ReportText("Records imported:         "), &imported);
    report.AppendParagraph(ReportText("Quote files updated:   "), &updated);
}

// Picks the wording by how far the session came, then logs the report and publishes it as the last
// one. The branches compare states by number, so the state constants must keep rising in the order
// the session passes through them; a new state has to be placed with these tests in mind.
void CDialData::MakeSessionReport(const CDialDataSessionRec& request, int32_t result, const BCFString& error,
                                  const CDialDataImportTotals& totals, const BCFString& warning, bool adjustFunds)
{
    SetSessionState(kStateReporting);
    const int32_t r = std::abs(result);
    const bool cancelled = result < 0;
    BCFStringMut report;
    AppendReportHeader(report, request);
    const BCFString star("* ");
    if (r < kStateDownloading)
    {
        if (cancelled)
        {
            report.AppendParagraph(
                ReportText("* User cancelled the session prior to downloading any data.  Your quotes "
                           "database was not updated."));
        }
        else if (r > kStatePreparing)
        {
            // Past preparation the tickers have at least begun to be examined, so the counts mean
            // something; a failure while preparing leaves them out.
            AppendSymbolCounts(report);
            report.AppendParagraph(star, &error);
        }
        else
        {
            report.AppendLine(ReportText("* An error was encountered before attempting to connect to Dial Data:"));
            report.AppendParagraph(error);
        }
    }
    else if (r <= kStateLoggingOff)
    {
        // The request list is complete by now but nothing has been imported, so the symbol counts
        // are shown without the record counts.
        AppendSymbolCounts(report);
        if (cancelled)
        {
            report.AppendParagraph(ReportText("* User cancelled the session prior to importing any data.  Your quotes "
                                              "database was not updated."));
        }
        else
        {
            report.AppendLine(ReportText("* An error was encountered while attemting to download data:"));
            report.AppendParagraph(error);
        }
    }
    else
    {
        AppendSymbolCounts(report);
        AppendRecordCounts(report, totals);
        if (totals.distributionsApplied == 1)
        {
            BCFStringMut text(ReportText("A mutual fund distribution was detected in this session."));
            if (adjustFunds)
            {
                const BCFString more =
                    ReportText("The quotes file was automatically back-adjusted for the distribution.");
                text.Append(BCFString("  "), &more);
            }
            report.AppendParagraph(text);
        }
        else if (totals.distributionsApplied > 1)
        {
            BCFStringMut text(ReportText("xx mutual fund distributions were detected in this session."));
            // The number is put in after the lookup, so a translated text can place xx wherever
            // its grammar needs it.
            text.Replace(BCFString("xx"), Number(totals.distributionsApplied));
            if (adjustFunds)
            {
                const BCFString more =
                    ReportText("The quotes files were automatically back-adjusted for the distributions.");
                text.Append(BCFString("  "), &more);
            }
            report.AppendParagraph(text);
        }
        // CaptureReply hands over a warning when the reply broke off but the part that arrived was
        // kept. It is shown next to the import results, not in place of them.
        if (warning.IsNotEmpty())
        {
            report.AppendLine(ReportText("* A network error was encountered while downloading data:"));
            report.AppendParagraph(warning);
        }
        // The session stopped in the middle of the import, so one closing line is enough. A
        // completed session has result 200 and takes the other branch, which lists the failures
        // line by line.
        if (r == kStateImporting)
        {
            if (cancelled)
                report.AppendParagraph(
                    ReportText("* User cancelled the session prior to importing all of the downloaded data."));
            else
                report.AppendParagraph(star, &error);
        }
        else
        {
            if (totals.failedQuoteFiles != 0 || totals.failedLines != 0)
            {
                BCFStringMut text(
                    totals.failedQuoteFiles > 1
                        ? ReportText("* xx lines could not be imported due to errors with yy quote files.")
                        : ReportText("* xx lines could not be imported due an error with a quote file."));
                // The text for a single file holds no yy, so this replacement then finds nothing
                // to change.
                text.Replace(BCFString("yy"), Number(totals.failedQuoteFiles));
                text.Replace(BCFString("xx"), Number(totals.failedLines));
                report.AppendParagraph(text);
            }
            if (totals.unreadLines != 0)
            {
                BCFStringMut text(totals.unreadLines > 1
                                      ? ReportText("* xx downloaded lines could not be read:")
                                      : ReportText("* 1 downloaded line could not be read:"));
                text.Replace(BCFString("xx"), Number(totals.unreadLines));
                report.AppendLine(text);
                // ReadCapture keeps only the first few texts, so the number in the heading can be
                // larger than the lines listed below it.
                for (const BCFString& line : totals.unreadTexts)
                    report.AppendLine(line);
                report.AppendLine(BCFString(""));
            }
            if (totals.failedQuoteFiles == 0 && totals.failedLines == 0 && totals.unreadLines == 0)
                report.AppendParagraph(ReportText("No errors."));
        }
    }
    // Windows tell a new report by its stamp: it must change even when the clock
    // has not moved on.
    BCFString previous;
    int64_t stamp = 0;
    // Fetched for the stamp alone. If the last stamp is 5000 and the clock also reads 5000, the
    // new report gets 5001.
    GetLastReport(previous, stamp);
    // Shown and saved as text: every line ends with a line feed.
    const BCFString text = vexil::WithLineFeeds(report);
    const BCFString failure = vexil::download::WriteDialDataLogs(text, vexil::WithLineFeeds(totals.distributionsText));
    // A log that cannot be written is told once a session, in the report the user reads.
    if (failure.IsNotEmpty() && vexil::ProcessContext::Exists() &&
        !vexil::ProcessContext::Current().Get<LogWriteNotice>().told.exchange(true))
    {
        // Added after the logs were tried, so this sentence appears only in the report on screen.
        // The text made above lacks it, which is why the report is converted a second time.
        report.AppendParagraph(ReportText("* This report could not be kept in the Dial Data logs: "), &failure);
        SetLastReport(vexil::WithLineFeeds(report), std::max(int64_t(GetMicroseconds()), stamp + 1), false);
        return;
    }
    // The last argument is true when the logs took the report; the path above passes false.
    SetLastReport(text, std::max(int64_t(GetMicroseconds()), stamp + 1), !failure.IsNotEmpty());
}
