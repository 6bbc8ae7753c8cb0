#pragma once
// The arithmetic and texts the download's windows show, kept apart from the
// windows so they hold without a display: the end date a new download window
// proposes, the recollect and period pop-up items, the progress window's status
// line and bar, the results window's height and the next-run line.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

#include <cstdint>

namespace vexil {

// The string table of the download's texts.
inline constexpr const char* kDialDataTable = "Dial Data";
// The text of a key in the download's table.
BCFString DialDataText(const char* english);

// The last day a new download window proposes: before the day's quotes are
// published (16:00 local; 22:00 GMT in local time for GMT-10 to GMT-5) the day
// before, never a weekend day. With intraday sessions on, today counts at once.
BDate GetDownloadEndDate(BDate now, int32_t secondsFromGMT, bool intradayOn);

// Recollect pop-up: item 1 is 0, items 3..7 are 1..5 (item 2 also reads as 0);
// counts outside 0..5 show as the nearest end.
uint16_t GetRecollectItem(int32_t count);
int32_t GetRecollectCount(uint16_t item);

// Intraday period pop-up (six items: 2, 5, 10, 15, 30, 60 minutes): code 101 is
// item 1, codes 1..4 items 2..5; every other code means sixty minutes, item 6.
inline constexpr uint16_t kPeriodItemCount = 6;
uint16_t GetPeriodItem(int32_t code);
// Item 1 is 101, item n is n - 1.
int32_t GetPeriodCode(uint16_t item);

// "Status:  " and the text of a session state ("Idle." for any state without one).
BCFString GetStatusLine(int32_t state);
// The progress bar (range 0..1000) for a progress fraction: truncated, kept to
// 0..999; not-a-number gives 0.
int32_t GetProgressBarValue(double progress);

// Lines the results window makes room for: 1, plus for each line end (CR, LF or CR LF) one
// line and one more per 70 characters since the previous return.
int64_t CountReportLines(const BCFString& report);
// Content height of the results window for a report that is not empty: the lines
// at lineHeight plus 85 for the toolbar and the bottom line, kept to 150..5000.
int32_t GetResultsContentHeight(const BCFString& report, int32_t lineHeight);

// "Next automated download scheduled for <long date> at <time>." for a run, or the
// two sentences that say none is scheduled (run 0).
BCFString GetScheduleLine(BDate nextRun);

} // namespace vexil
