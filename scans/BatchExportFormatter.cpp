#include "scans/BatchExportFormatter.h"

#include "foundation/BCFString.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CSecurityType.h"

#include <algorithm>

namespace vexil {

namespace {
constexpr size_t kTypicalColumnBytes = 10;
} // namespace

BatchExportFormatter::BatchExportFormatter(const CBatchProcessesExportRec& spec)
    : mFields(spec.fields), mLastField(GetLastField(spec.fields)), mDelim(char(spec.delim & 0xFF)),
      mBegDate(spec.begDate), mEndDate(spec.endDate), mPricePrefs(std::make_unique<BPricePrefs>())
{
    const BDatePrefs& dates = BDatePrefs::Get();
    mZeroPadding = dates.zeroPadding;
    mShowCentury = dates.showCentury;
    mYearFirst = dates.yearComesFirst;
    mInternational = dates.intlDateOrdering;
    mDateSeparator = dates.separator;
    const BPricePrefs& prices = BPricePrefs::Get();
    mPricePrefs->decimalMarker = prices.decimalMarker;
    mPricePrefs->thousandsMarker = prices.thousandsMarker;
}

BatchExportFormatter::~BatchExportFormatter() = default;

int32_t BatchExportFormatter::GetLastField(const std::array<int32_t, 10>& fields)
{
    for (int32_t i = int32_t(fields.size()) - 1; i >= 0; --i)
        if (fields[size_t(i)] != 0)
            return i;
    return -1;
}

void BatchExportFormatter::AppendSecurity(const CQuoteFile& file, std::string& out) const
{
    const CQuoteLineSeries& lines = file.lines;
    const int32_t first = lines.GetGTOETRecNum(mBegDate.GetSeconds());
    const int32_t last = lines.GetLTOETRecNum(mEndDate.GetSeconds());
    if (first == kNoLaterRecord || last < first)
        return;
    // Room for columns of a typical width up front, so a long text seldom moves.
    out.reserve(out.size() + size_t(last - first + 1) * size_t(mLastField + 1) * kTypicalColumnBytes);
    for (int32_t i = first; i <= last; ++i)
    {
        for (int32_t c = 0; c <= mLastField; ++c)
        {
            AppendColumn(mFields[size_t(c)], file, i, out);
            if (c != mLastField)
                out += mDelim;
        }
        out += '\r';
    }
}

void BatchExportFormatter::AppendColumn(int32_t code, const CQuoteFile& file, int32_t line, std::string& out) const
{
    switch (code)
    {
    case kQuoteFieldDate:
    {
        const BDate date(file.lines[line].date);
        date.AppendFormat(out, mZeroPadding, mShowCentury, mYearFirst, mInternational, mDateSeparator);
        return;
    }
    case kQuoteFieldOpen:
    case kQuoteFieldHigh:
    case kQuoteFieldLow:
    case kQuoteFieldClose:
    case kQuoteFieldVolume:
    case kQuoteFieldOpenInterest:
        file.lines[line].GetField(int16_t(code)).AppendFormat(out, BPrice::kFloat, true, false, mPricePrefs.get());
        return;
    case kExportTickerColumn:
        out += file.spec.ticker.GetTickerView();
        return;
    case kExportSecTypeColumn:
        out += CSecurityType::GetSecTypeLetter(file.spec.ticker.GetSecType());
        return;
    case kExportNameColumn:
    {
        // The stored name is already Roman bytes behind a length byte.
        const auto& name = file.spec.name;
        out.append(reinterpret_cast<const char*>(name.data() + 1), std::min<size_t>(name[0], name.size() - 1));
        return;
    }
    default:
        return;
    }
}

} // namespace vexil
