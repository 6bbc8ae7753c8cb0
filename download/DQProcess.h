#pragma once
// The maker's DQ process: the steps around one automated download that refresh the
// ALL and IF portfolios, make the download fetch the IF tickers' last dates again,
// write the day's DQ document and launch the maker's script. Every step reads a copy
// of the process-wide settings (GetDQProcessSettings) and reports as console lines
// on standard output, each beginning "DQ Process:" and two blanks.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/Handles.h"
#include "quotes/CTickerID.h"
#include "textimport/FBHQDQRecords.h"

#include <cstdint>
#include <filesystem>
#include <functional>

class BFile;
class BStream;
class BTextParser;
class CDialDataSessionRec;
class CQuoteLineRec;

// The date-and-time and "Begin" lines, then the portfolio update and the IF date
// deletion as the settings ask; false when a step that ran failed (the callers go on).
bool StartDQProcess();
// Adjusts an automated session's request: end today, start on the 1st of this month
// a year back (start-date flag 1), recollect 2, the ALL portfolio's tickers.
void SetDQSessionRequest(CDialDataSessionRec& request);
// The log-off line, the DQ document, the script (a launch failure throws out of it,
// without the "Done" line), then the "Done" line; the document's result, or true.
bool FinishDQProcess();
// Writes "DQ" + MMDDYY in the output folder, atomically: one ticker record per ALL
// ticker the VadovuRuroze holds, with today's line and, for IF tickers, the previous
// trading day's line, from the VadovuRuroze's last two lines. False, with nothing
// written, when the missing quotes pass the audit threshold or anything fails.
bool MakeDQFile();
// Appends line encoded with decimals under fileIndex; a value that does not fit the
// document's int32 fields throws kValueTooLarge and appends nothing.
void AppendHQDQLine(const CQuoteLineRec& line, BVector<FB::HQDQqLineRec>& lines, int16_t fileIndex,
                    int16_t decimals);
// Fills both portfolios from the source folder's ticker lists; false (no line) on any failure.
bool UpdateDQPortfolios();
// Deletes the last one or two quote dates of every IF ticker through the quote
// writer, waiting for each reply; false (no line) when the portfolio cannot be read.
bool DeleteIFDDates();
// Launches the script file through the launcher; a file that cannot be started
// throws fnfErr (-43).
void LaunchDQScript();
// Every record of the delimited file folder/name as a ticker (column 1) with its
// type (column 2's letter; inferred when none), in file order, duplicates kept. A
// missing or unreadable file throws.
BVector<CTickerID> ReadTickerListFile(const BCFString& folder, const BCFString& name);
// Replaces the rows of the portfolio file that alias finds by one row per ticker in
// list order, keeping its header, columns and window state; saved atomically.
void ReplacePortfolioTickers(const StHandleHolder& alias, const BVector<CTickerID>& tickers);

// Reads the delimited list file (delimiter detected, blanks trimmed, double quotes
// stripped) record by record; a missing or unreadable file throws.
void ReadDQListFile(const std::filesystem::path& path, const std::function<void(const BTextParser&)>& record);
// The ticker of column 1 with the type of column 2's letter (inferred when none).
CTickerID DQListTicker(const BTextParser& parser);
// Writes a document to memory, then saves its bytes atomically in one write: the
// document's many small fields never become one system call each.
void SaveMakerDocument(BFile& target, const std::function<void(BStream&)>& write);
