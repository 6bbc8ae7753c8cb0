/*
 * Computes the dates, pop-up items, numbers and sentences that the download windows display, with
 * no state kept between calls. Each pop-up has a pair of conversions, to the item and back, that
 * must change together. English strings here are lookup keys passed to DialDataText, and
 * CountReportLines feeds GetResultsContentHeight.
 */
#include "download/DialDataWindowRules.h"

#include "download/CDialData.h"
#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"

#include <algorithm>
#include <cmath>

namespace vexil {

namespace {

constexpr uint32_t kRulesDay = 86400;
constexpr int16_t kSunday = 1;
constexpr int16_t kSaturday = 7;

// Never below the first representable second.
BDate DaysBefore(BDate date, uint32_t days)
{
    const uint32_t seconds = date.GetSeconds();
    // The seconds are unsigned, so a plain subtraction near the start of the range would wrap to a
    // far future date.
    const uint32_t back = days * kRulesDay;
    return BDate(seconds > back ? seconds - back : 0);
}

} // namespace

BCFString DialDataText(const char* english)
{
    return LocalizedString(kDialDataTable, english);
}

BDate GetDownloadEndDate(BDate now, int32_t secondsFromGMT, bool intradayOn)
{
    BDate end = now;
    if (!intradayOn)
    {
        // Division drops part hours toward zero: GMT-3:30 counts as -3 and keeps the 16:00
        // cut-off. GMT-8 gives 79200 - 28800 = 50400, which is 14:00 local.
        const int32_t hours = secondsFromGMT / 3600;
        // West of GMT the quotes are published at 22:00 GMT, which is earlier than
        // 16:00 there only from GMT-5 on.
        uint32_t cutOff = 16 * 3600;
        if (hours >= -10 && hours <= -5)
            cutOff = uint32_t(79200 + hours * 3600);
        if (end.GetTimeOfDay() < cutOff)
            end = DaysBefore(end, 1);
    }
    // Must follow the cut-off step: early on a Monday the date has just become Sunday, and two
    // more days back make it Friday.
    if (end.GetDayOfWeek() == kSaturday)
        end = DaysBefore(end, 1);
    else if (end.GetDayOfWeek() == kSunday)
        end = DaysBefore(end, 2);
    return end;
}

uint16_t GetRecollectItem(int32_t count)
{
    if (count < 1)
        return 1;
    // Count 3 gives item 5 and count 9 is held to item 7; item 2 is never answered.
    return uint16_t(std::min(count, 5) + 2);
}

int32_t GetRecollectCount(uint16_t item)
{
    return item <= 2 ? 0 : std::min<int32_t>(item - 2, 5);
}

uint16_t GetPeriodItem(int32_t code)
{
    if (code == 101)
        return 1;
    // Code 5 takes the fallback to item 6, which GetPeriodCode turns back into 5.
    return code >= 1 && code <= 4 ? uint16_t(code + 1) : kPeriodItemCount;
}

int32_t GetPeriodCode(uint16_t item)
{
    return item <= 1 ? 101 : int32_t(item) - 1;
}

BCFString GetStatusLine(int32_t state)
{
    const char* text = "Idle.";
    switch (state)
    {
    case CDialData::kStatePreparing: text = "Reviewing settings."; break;
    case CDialData::kStatePlanning: text = "Compiling Data Request"; break;
    case CDialData::kStateContacting: text = "Contacting Dial Data"; break;
    case CDialData::kStateLoggingIn: text = "Sending User Info"; break;
    case CDialData::kStateRequesting: text = "Requesting Data"; break;
    case CDialData::kStateAwaiting: text = "Awaiting Data"; break;
    case CDialData::kStateDownloading: text = "Downloading Data"; break;
    case CDialData::kStateLoggingOff: text = "Logging Off"; break;
    case CDialData::kStateImporting: text = "Importing Data"; break;
    case CDialData::kStateReporting: text = "Preparing Report"; break;
    default: break;
    }
    BCFStringMut line(DialDataText("Status:  "));
    line.Append(DialDataText(text));
    return line;
}

int32_t GetProgressBarValue(double progress)
{
    // Written as a negated comparison because not-a-number fails every comparison and so lands
    // here too.
    if (!(progress > 0.0))
        return 0;
    // The limit is applied before the cast, so a huge fraction cannot overflow int32. 0.4567 gives
    // 456, and 1.0 gives 999.
    return int32_t(std::min(std::trunc(progress * 1000.0), 999.0));
}

int64_t CountReportLines(const BCFString& report)
{
    int64_t lines = 1;
    int64_t previous = 0;
    const std::u16string_view text = report.View();
    for (size_t i = 0; i < text.size(); ++i)
    {
        // CR, LF and CR LF each end one line.
        if ((text[i] != u'\r' && text[i] != u'\n') || (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r'))
            continue;
        // A first line of 150 characters adds 150 / 70 + 1 = 3. Text after the last line end adds
        // nothing beyond the initial 1.
        lines += (int64_t(i) - previous) / 70 + 1;
        previous = int64_t(i);
    }
    return lines;
}

int32_t GetResultsContentHeight(const BCFString& report, int32_t lineHeight)
{
    // The product is 64-bit, so a long report is clamped rather than overflowing: 10 lines of
    // height 16 give 245.
    const int64_t height = CountReportLines(report) * std::max(lineHeight, 0) + 85;
    return int32_t(std::clamp<int64_t>(height, 150, 5000));
}

BCFString GetScheduleLine(BDate nextRun)
{
    if (nextRun.GetSeconds() == 0)
        return DialDataText("No automated sessions are scheduled.\rClick Schedules to enable automated sessions.");
    BCFStringMut line(DialDataText("Next automated download scheduled for xx at yy."));
    line.ReplaceXXYY(nextRun.GetSystemDateString(1), nextRun.GetTimeString(false, false));
    return line;
}

} // namespace vexil
