/*
 * Stores a system test's set-up, counts the runs it will make and words its titles and
 * descriptions. The stream methods without a root pass the trading-systems folder to those that
 * take one, where the document alias is turned into a file reference and back. Counting goes
 * through one 64-bit helper that stops just past INT32_MAX; the public counts cap or test its
 * result. The texts take their numbers from the same counts, so wording and run size agree.
 */
#include "systemtest/CSystemTestSpecRec.h"

#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "indicators/TradingSystemTexts.h"
#include "quotes/CDataFoldersRec.h"

#include <algorithm>
#include <cmath>

namespace {

// More than any count the test can run: where counting stops.
constexpr int64_t kTooManyToCount = int64_t(INT32_MAX) + 1;

// How many of start, start + step, ... do not pass end, counted at whole
// scaled units, at most kTooManyToCount; 1 when the step is 0 or points away from end.
int64_t CountParameterValues(BPrice start, BPrice end, BPrice step)
{
    // Works on scaled whole units, so decimal steps such as 0.1 do not drift. A span of 10 units
    // with a step of 3 gives 10 / 3 = 3, plus the start itself: 4 values (0, 3, 6, 9).
    const double span = end.Nearest() - start.Nearest();
    const double stride = step.Nearest();
    // This also keeps a zero stride out of the divisions below. A zero span with a non-zero step
    // passes on and gives 0 + 1 = 1.
    if (stride == 0.0 || (span > 0.0 && stride < 0.0) || (span < 0.0 && stride > 0.0))
        return 1;
    constexpr double kExact = 9007199254740992.0; // 2^53: whole numbers stay exact
    double n;
    if (std::fabs(span) < kExact && std::fabs(stride) < kExact)
        n = double(int64_t(span) / int64_t(stride));
    else
        n = std::floor(span / stride);
    // The limit is tested while n is still a double, because casting a huge quotient to int64_t
    // would be undefined.
    return n >= double(INT32_MAX) ? kTooManyToCount : int64_t(n) + 1;
}

} // namespace

void CSystemTestSpecRec::StreamOut(BStream& stream) const
{
    StreamOut(stream, GetDataFolders().tradingSystems);
}

void CSystemTestSpecRec::StreamIn(BStream& stream)
{
    StreamIn(stream, GetDataFolders().tradingSystems);
}

void CSystemTestSpecRec::StreamOut(BStream& stream, const std::filesystem::path& root) const
{
    stream.WriteLong(TestType);
    // With no alias the empty reference is still written, so the fields after it keep their place
    // in the stream.
    BFingerprintedFileRef reference;
    if (!TradingSystemFileRef.IsNull())
        reference.SetFromAlias(TradingSystemFileRef, root);
    reference.StreamOut(stream);
    Scope.StreamOut(stream);
    Acctg.StreamOut(stream);
    Optimize.StreamOut(stream);
}

void CSystemTestSpecRec::StreamIn(BStream& stream, const std::filesystem::path& root)
{
    TestType = stream.ReadLong();
    BFingerprintedFileRef reference;
    reference.StreamIn(stream);
    // An empty reference becomes a null handle without a search of the root folder.
    TradingSystemFileRef =
        reference.IsEmpty() ? StHandle() : reference.GetAlias(root, BFingerprintedFileRef::kLocateSearch);
    Scope.StreamIn(stream);
    Acctg.StreamIn(stream);
    Optimize.StreamIn(stream);
}

int64_t CSystemTestSpecRec::CountCombinationsUpToTooMany(int32_t count) const
{
    int64_t result = 1;
    for (int32_t i = 0; i < count; ++i) {
        // Both factors are at most 2^31, so the product is at most 2^62 and fits int64_t. Clamping
        // after each step keeps that true for the next one, and since no factor is below 1, a
        // clamped result stays clamped.
        result *= CountParameterValues(vexil::ParamValueAt(Optimize.Values, i), vexil::ParamValueAt(Optimize.End, i),
                                       vexil::ParamValueAt(Optimize.Step, i));
        result = std::min(result, kTooManyToCount);
    }
    return result;
}

int32_t CSystemTestSpecRec::CountOptimizeCombinations(int32_t count) const
{
    // A product of exactly INT32_MAX and a larger one both return INT32_MAX here; HasTooManyTests
    // tells them apart.
    return int32_t(std::min<int64_t>(CountCombinationsUpToTooMany(count), INT32_MAX));
}

bool CSystemTestSpecRec::HasTooManyTests(int32_t count) const
{
    return TestType == 2 && CountCombinationsUpToTooMany(count) > INT32_MAX;
}

int32_t CSystemTestSpecRec::CountTests(int32_t count) const
{
    switch (TestType) {
    case 1: return 1;
    case 2: return CountOptimizeCombinations(count);
    case 3: return Scope.BatchTickers.CountTickers();
    case 4: return Scope.TradingSystems.GetCount();
    default: return 0;
    }
}

BCFString CSystemTestSpecRec::GetTitleText() const
{
    if (TestType == 4)
        return vexil::TradingSystemText("Batch Systems Run");
    // The alias is resolved on each call, so the title follows the file as it is found now.
    const std::filesystem::path file = ResolveAliasToFSRef(TradingSystemFileRef.Get());
    return file.empty() ? BCFString() : BCFString::FromUTF8(file.filename().string());
}

BCFString CSystemTestSpecRec::GetDescription(int32_t count) const
{
    const BCFString ticker = Scope.Ticker.GetTicker();
    BCFStringMut text;
    switch (TestType) {
    case 1:
        text = vexil::TradingSystemText("Single Run using xx");
        text.ReplaceXXYY(ticker, BCFString());
        break;
    case 2:
        text = vexil::TradingSystemText("Optimize Run of yy Parameter Combinations using xx");
        text.ReplaceXXYY(ticker, BCFString::FromInteger(CountOptimizeCombinations(count)));
        break;
    case 3:
        text = vexil::TradingSystemText("Batch Run of xx Securities");
        // Here xx is the number of tickers; in the other types it is the ticker itself.
        text.ReplaceXXYY(BCFString::FromInteger(Scope.BatchTickers.CountTickers()), BCFString());
        break;
    case 4:
        text = vexil::TradingSystemText("Batch Run of yy Trading Systems using xx");
        text.ReplaceXXYY(ticker, BCFString::FromInteger(Scope.TradingSystems.GetCount()));
        break;
    default:
        break;
    }
    return text;
}

BCFString GetSystemTestTypeText(int32_t type)
{
    switch (type) {
    case 1: return vexil::TradingSystemText("Single Run");
    case 2: return vexil::TradingSystemText("Optimize Run");
    case 3: return vexil::TradingSystemText("Batch Tickers Run");
    case 4: return vexil::TradingSystemText("Batch Systems Run");
    default: return BCFString();
    }
}

vexil::MenuModel BuildSystemTestTypeMenu()
{
    vexil::MenuModel menu;
    for (int32_t type = 1; type <= 4; ++type) {
        const int32_t index = menu.AppendItem(GetSystemTestTypeText(type));
        menu.GetItem(index)->showLiterally = true;
    }
    return menu;
}
