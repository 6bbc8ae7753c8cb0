/*
 * Audits the quote file of one ticker in up to four passes, each adding its findings to a shared
 * list and returning a count of problems. AuditQuoteFile holds the file while the enabled checks
 * run one after another; each check also takes a hold itself, so it works when called alone. The
 * date checks compare lines with weekdays and a copied holiday calendar, while the value checks go
 * by field bits and put the bits concerned into the finding. FormatFinding later turns a finding
 * into its row text. The walk for missing dates needs the lines in ascending date order.
 */
#include "quotes/CQuoteFileAuditor.h"

#include "foundation/BPrice.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "quotes/CHoliday.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/QFileReadHandle.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Finding = CQuoteFileAuditWindowSummaryRec;

constexpr const char* kAuditTable = "Quotes File";
constexpr uint32_t kAuditDay = BDate::kSecondsPerDay;
// The fields the unusual-values check compares with their mean (Volume is not).
constexpr std::array<int16_t, 5> kUnusualFields{vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow,
                                                vexil::kQuoteFieldClose, vexil::kQuoteFieldOpenInterest};
constexpr int32_t kMeanLength = 20;
constexpr int32_t kZeroSample = 100;
constexpr double kNotCarriedShare = 0.75;

// A private copy of the calendar, so the holidays database is locked only while
// copying it.
class Calendar
{
public:
    // With an empty name the list stays null, and both lookups then answer as for a day that is no
    // holiday.
    explicit Calendar(const BCFString& name)
    {
        if (name.IsNotEmpty())
            mHolidays = CHolidaysDB::GetHolidaysDB().GetHolidays(name);
    }
    bool IsHoliday(BDate date) const { return mHolidays && IsHolidayDate(*mHolidays, date); }
    BCFString GetName(BDate date) const { return mHolidays ? GetHolidayName(*mHolidays, date) : BCFString(); }

private:
    std::unique_ptr<CHolidayList> mHolidays;
};

// A null list drops the finding, so a check can be run for its count alone.
void Append(CQuoteFileAuditFindings* findings, const Finding& finding)
{
    // Appended as made: every finding is a record of its own, and Insert would look
    // for a duplicate through all earlier ones.
    if (findings)
        findings->items.push_back(std::make_shared<Finding>(finding));
}

// The end date, fields, count and text keep their defaults; each check fills in those its kind
// uses.
Finding MakeFinding(int16_t kind, BDate first)
{
    Finding finding;
    finding.kind = kind;
    finding.firstDate = first;
    return finding;
}

BCFString AuditText(const char* key)
{
    return LocalizedString(kAuditTable, key);
}

// Loading and saving both build their keys here, so the two cannot drift apart in the prefix.
BCFString AuditPrefKey(const char* name)
{
    return BCFString("CQuoteFileAuditor") + BCFString(name);
}

} // namespace

void CQuoteFileAuditor::ReadSettings()
{
    BUPrefs::LoadBoolean(AuditPrefKey("MissingDates"), missingDates);
    BUPrefs::LoadBoolean(AuditPrefKey("InvalidDates"), invalidDates);
    BUPrefs::LoadBoolean(AuditPrefKey("ZeroValues"), zeroValues);
    BUPrefs::LoadBoolean(AuditPrefKey("UnusualValues"), unusualValues);
    BUPrefs::LoadString(AuditPrefKey("Holidays"), holidays);
    BUPrefs::LoadShort(AuditPrefKey("Sensitivity"), sensitivity);
}

void CQuoteFileAuditor::WriteSettings() const
{
    BUPrefs::SaveBoolean(AuditPrefKey("MissingDates"), missingDates);
    BUPrefs::SaveBoolean(AuditPrefKey("InvalidDates"), invalidDates);
    BUPrefs::SaveBoolean(AuditPrefKey("ZeroValues"), zeroValues);
    BUPrefs::SaveBoolean(AuditPrefKey("UnusualValues"), unusualValues);
    BUPrefs::SaveString(AuditPrefKey("Holidays"), holidays);
    BUPrefs::SaveShort(AuditPrefKey("Sensitivity"), sensitivity);
}

int32_t CQuoteFileAuditor::AuditQuoteFile(CQuoteFileAuditFindings* findings) const
{
    // Emptied before the early return below, so a list used again shows no rows of an earlier
    // audit even when no check runs.
    if (findings)
        findings->clear();
    // Tested before the file is opened, so these cases return 0 instead of raising an open error.
    if (ticker.IsEmpty() || ticker.GetSecType() == 0 ||
        !(missingDates || invalidDates || zeroValues || unusualValues))
        return 0;
    // One hold for the whole audit, so every check sees the same lines.
    const QFileReadHandle hold(ticker);
    int32_t problems = 0;
    if (missingDates)
        problems += CheckMissingDates(findings);
    if (invalidDates)
        problems += CheckInvalidDates(findings);
    if (zeroValues)
        problems += CheckZeroValues(findings);
    if (unusualValues)
        problems += CheckUnusualValues(findings);
    // This row is not a problem: the list then has one entry while the result is 0. The two differ
    // for real findings too, as a run of three missing days is one entry but counts 3.
    if (findings && findings->empty())
        Append(findings, MakeFinding(Finding::kNoErrors, BDate()));
    return problems;
}

int32_t CQuoteFileAuditor::CheckMissingDates(CQuoteFileAuditFindings* findings) const
{
    const QFileReadHandle file(ticker);
    const CQuoteLineSeries& lines = file->lines;
    const int32_t n = lines.GetCount();
    // Also guards the access to the first line below.
    if (n < 2)
        return 0;
    const Calendar calendar(holidays);

    // Only one holiday is stepped over here; further ones at the start are excused by the walk
    // itself.
    BDate start(lines[0].date);
    start.NextWeekday();
    if (calendar.IsHoliday(start))
        start.NextWeekday();
    BDate end;
    end.SetToToday();
    end.PreviousWeekday();
    if (calendar.IsHoliday(end))
        end.PreviousWeekday();

    int32_t missing = 0;
    int32_t i = 1;
    Finding run = MakeFinding(Finding::kMissingDates, BDate());
    // Resetting the count is enough to begin a new run: the first date is set again when the count
    // is 0, and the last date with every missing day.
    const auto closeRun = [&] {
        if (run.count > 0)
            Append(findings, run);
        run.count = 0;
    };
    // The counter has 64 bits so that it can step beyond the largest 32-bit date; a 32-bit one
    // could wrap round there and never pass the end.
    for (uint64_t seconds = start.GetSeconds(); seconds <= end.GetSeconds(); seconds += kAuditDay) {
        const BDate day{uint32_t(seconds)};
        // Lines between walked days (on no weekday at all, or off midnight) must not
        // hold the index back, or every later day would look missing.
        while (i < n && lines[i].date < day.GetSeconds())
            ++i;
        const bool hasLine = i < n && lines[i].date == day.GetSeconds();
        if (hasLine)
            ++i;
        // Skipped days do not close the run. With Thursday, Friday and the next Monday missing,
        // the weekend between them leaves one finding from Thursday to Monday with a count of 3.
        if (day.IsWeekend() || calendar.IsHoliday(day))
            continue;
        if (hasLine) {
            closeRun();
            continue;
        }
        ++missing;
        if (run.count == 0)
            run.firstDate = day;
        run.lastDate = day;
        ++run.count;
    }
    // Reports a run that lasts up to the end date, which no later line has closed.
    closeRun();
    return missing;
}

int32_t CQuoteFileAuditor::CheckInvalidDates(CQuoteFileAuditFindings* findings) const
{
    const QFileReadHandle file(ticker);
    const CQuoteLineSeries& lines = file->lines;
    const Calendar calendar(holidays);
    BDate today;
    today.SetToToday();
    int32_t invalid = 0;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const BDate date(lines[i].date);
        Finding finding = MakeFinding(Finding::kInvalidDate, date);
        // The first reason that applies wins: a Saturday in the future is reported as past today's
        // date, not as a weekend.
        if (date > today)
            finding.text = AuditText("Past today's date");
        else if (date.IsWeekend())
            finding.text = AuditText("Weekend");
        else if (calendar.IsHoliday(date))
            finding.text = calendar.GetName(date);
        else
            continue;
        ++invalid;
        Append(findings, finding);
    }
    return invalid;
}

int32_t CQuoteFileAuditor::CheckZeroValues(CQuoteFileAuditFindings* findings) const
{
    const QFileReadHandle file(ticker);
    const CQuoteLineSeries& lines = file->lines;
    const int32_t n = lines.GetCount();
    // Without this the share of zeros below would divide by zero.
    if (n == 0)
        return 0;
    // In a file of 40 lines all 40 are the sample: 30 zeros are a share of 0.75 and the field is
    // still checked, 31 are 0.775 and it is left out for the whole file.
    const int32_t sample = std::min(n, kZeroSample);
    int16_t checked = 0;
    for (int32_t index = 1; index <= 6; ++index) {
        const int16_t bit = GetQuoteFieldBitByIndex(index);
        int32_t zeros = 0;
        for (int32_t i = 0; i < sample; ++i)
            zeros += lines[i].GetField(bit) == 0.0 ? 1 : 0;
        // A field mostly zero from the start is one the file does not carry.
        if (double(zeros) / double(sample) <= kNotCarriedShare)
            checked |= bit;
    }
    // Counts values, not lines: a line whose Open and Volume are both zero adds 2 here but makes
    // one finding carrying both bits.
    int32_t found = 0;
    for (int32_t i = 0; i < n; ++i) {
        int16_t bits = 0;
        for (int32_t index = 1; index <= 6; ++index) {
            const int16_t bit = GetQuoteFieldBitByIndex(index);
            if ((checked & bit) && lines[i].GetField(bit) == 0.0) {
                bits |= bit;
                ++found;
            }
        }
        if (bits != 0) {
            Finding finding = MakeFinding(Finding::kZeroValue, BDate(lines[i].date));
            finding.fields = bits;
            Append(findings, finding);
        }
    }
    return found;
}

int32_t CQuoteFileAuditor::CheckUnusualValues(CQuoteFileAuditFindings* findings) const
{
    const QFileReadHandle file(ticker);
    const CQuoteLineSeries& lines = file->lines;
    const int32_t n = lines.GetCount();
    if (n == 0)
        return 0;
    using Means = std::array<BPrice, kUnusualFields.size()>;
    // Adds up the scaled numbers and makes a price of the total only at the end. The count must be
    // above 0, which the return for an empty file ensures.
    const auto meanOf = [&](int32_t from, int32_t count) {
        Means mean;
        for (size_t f = 0; f < kUnusualFields.size(); ++f) {
            double sum = 0.0;
            for (int32_t i = from; i < from + count; ++i)
                sum += lines[i].GetField(kUnusualFields[f]).GetScaled();
            mean[f] = BPrice::FromScaled(sum) / double(count);
        }
        return mean;
    };
    // Entry p is the mean that line p is compared with, so there must be one entry per line before
    // the comparison starts.
    std::vector<Means> means;
    if (n <= kMeanLength) {
        means.assign(size_t(n), meanOf(0, n));
    } else {
        means.assign(size_t(std::min(n, kMeanLength + 1)), meanOf(0, kMeanLength));
        // The mean of the 20 lines before p, moved on one line at a time.
        for (int32_t p = kMeanLength + 1; p <= n - 2; ++p) {
            Means mean = means.back();
            for (size_t f = 0; f < kUnusualFields.size(); ++f)
                mean[f] += (lines[p - 1].GetField(kUnusualFields[f]) -
                            lines[p - 1 - kMeanLength].GetField(kUnusualFields[f])) /
                           double(kMeanLength);
            means.push_back(mean);
        }
        while (int32_t(means.size()) < n)
            means.push_back(means.back());
    }

    // The margin is this share of the mean downwards and twice that upwards. At medium sensitivity
    // a mean of 100 gives a margin of 45, so values below 55 or above 190 are reported; at high
    // sensitivity, those below 70 or above 160. A mean of 0 leaves no margin, and any other value
    // is reported.
    const double factor = sensitivity == 3 ? 0.3 : (sensitivity == 1 ? 0.75 : 0.45);
    int32_t found = 0;
    for (int32_t p = 0; p < n; ++p) {
        int16_t bits = 0;
        for (size_t f = 0; f < kUnusualFields.size(); ++f) {
            const BPrice mean = means[size_t(p)][f];
            const BPrice value = lines[p].GetField(kUnusualFields[f]);
            const BPrice margin = mean * factor;
            if (value < mean - margin || value > mean + margin * 2.0) {
                bits |= kUnusualFields[f];
                ++found;
            }
        }
        if (bits != 0) {
            Finding finding = MakeFinding(Finding::kUnusualValue, BDate(lines[p].date));
            finding.fields = bits;
            Append(findings, finding);
        }
    }
    return found;
}

// The dates are not part of the text. The reason of an invalid date was already localized when the
// finding was made, so only its prefix is looked up here. An unknown kind gives an empty string.
BCFString CQuoteFileAuditor::FormatFinding(const CQuoteFileAuditWindowSummaryRec& finding)
{
    switch (finding.kind) {
    case Finding::kInvalidDate: return AuditText("Invalid Date:  ") + finding.text;
    case Finding::kMissingDates:
        if (finding.count < 2)
            return AuditText("Missing Date");
        return AuditText("Missing Dates") + BCFString(" (") + BCFString::FromInteger(finding.count) + BCFString(")");
    case Finding::kUnusualValue: return AuditText("Unusual Value:  ") + GetQuoteFieldNamesList(finding.fields);
    case Finding::kZeroValue: return AuditText("Zero Value:  ") + GetQuoteFieldNamesList(finding.fields);
    case Finding::kNoErrors: return AuditText("No errors were found");
    default: return BCFString();
    }
}
