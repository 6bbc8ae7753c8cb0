/*
 * Keeps a trading system's name, inputs and revision in fixed slots of a CIndicatorSpec, so that
 * the kinds running such a document can share one set of functions. Loading makes the slots exist,
 * finds the document, collects its parameters and fills in names, count and values; the getters
 * then read no further than the slots really held. For a calculation, ReadTradingSystemOf fetches
 * the system, RunTradingSystemStep contains its failures, and ApplyTradingSystemValues carries
 * what a calculated copy found back into the spec.
 */
#include "indicators/TradingSystemKindSupport.h"

#include "foundation/AliasRecord.h"
#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "foundation/CommonStrings.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/DocumentSearch.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/TradingSystemParameters.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"

#include <algorithm>

namespace vexil {
namespace {

constexpr int32_t kSlots = kTradingSystemInputSlots;

} // namespace

// Only appends, so values already held keep their place. A priceCount above five gives a kind
// further prices behind the five input slots.
void EnsureTradingSystemLayout(CIndicatorSpec& spec, int32_t priceCount)
{
    if (spec.displayParams.texts.GetCount() < 1)
        spec.displayParams.texts.push_back(BCFString());
    if (spec.calcParams.longs.GetCount() < 1)
        spec.calcParams.longs.push_back(0);
    while (spec.calcParams.prices.GetCount() < std::max(priceCount, kSlots))
        spec.calcParams.prices.push_back(BPrice());
    if (spec.docData.longs.GetCount() < 1)
        spec.docData.longs.push_back(0);
    while (spec.docData.texts.GetCount() < kSlots)
        spec.docData.texts.push_back(BCFString());
}

int32_t GetTradingSystemInputCount(const CIndicatorSpec& spec)
{
    // The count comes from stored charts; it never runs past the slots held.
    const int32_t held = std::min({kSlots, spec.calcParams.prices.GetCount(), spec.docData.texts.GetCount()});
    // A stored count of 9 with all five slots held gives 5, and a negative one gives 0.
    return spec.docData.longs.GetCount() > 0 ? std::clamp(spec.docData.longs[0], 0, held) : 0;
}

BVector<BPrice> GetTradingSystemInputValues(const CIndicatorSpec& spec)
{
    BVector<BPrice> values(uint8_t(1));
    const int32_t count = GetTradingSystemInputCount(spec);
    for (int32_t i = 0; i < count; ++i)
        values.push_back(spec.calcParams.prices[i]);
    return values;
}

void SetTradingSystemInputValues(CIndicatorSpec& spec, const BVector<BPrice>& values)
{
    // Bounded by the slots, not by the document's input count: values beyond that count are
    // stored, but GetTradingSystemInputValues does not return them.
    const int32_t count = std::min({values.GetCount(), kSlots, spec.calcParams.prices.GetCount()});
    for (int32_t i = 0; i < count; ++i)
        spec.calcParams.prices[i] = values[i];
}

void BumpTradingSystemRevision(CIndicatorSpec& spec)
{
    if (spec.calcParams.longs.GetCount() > 0)
        spec.calcParams.longs[0] += 1;
}

BCFString GetTradingSystemName(const CIndicatorSpec& spec)
{
    return spec.displayParams.texts.GetCount() > 0 ? spec.displayParams.texts[0] : BCFString();
}

void LoadTradingSystemInputs(CIndicatorSpec& spec, bool keepValues)
{
    EnsureTradingSystemLayout(spec, kSlots);
    if (spec.identity.fileRef.IsNull())
        spec.identity.fileRef = CTradingSystemRec::FindFileByName(GetTradingSystemName(spec));
    // With no document found, the count, names and values held so far stay as they were.
    if (spec.identity.fileRef.IsNull())
        return;
    // Must be taken before the count and prices are overwritten below, since the old count decides
    // how many values are kept.
    const BVector<BPrice> kept = GetTradingSystemInputValues(spec);

    BVector<BCFString> names(uint8_t(1));
    BVector<BPrice> defaults(uint8_t(1));
    CollectTradingSystemParameters(spec.identity.fileRef, names, defaults);
    spec.displayParams.texts[0] = GetAliasTargetName(spec.identity.fileRef.Get());

    const int32_t count = std::min({names.GetCount(), defaults.GetCount(), kSlots});
    spec.docData.longs[0] = count;
    for (int32_t i = 0; i < count; ++i) {
        spec.docData.texts[i] = names[i];
        spec.calcParams.prices[i] = defaults[i];
    }
    // Kept values go back by position, not by name. With 20 and 3 kept and new defaults 14, 2 and
    // 5, the inputs become 20, 3 and 5.
    if (keepValues)
        SetTradingSystemInputValues(spec, kept);
}

void TakeTradingSystemDocument(CIndicatorSpec& spec, const StHandle& alias, int32_t count, const BPrice* values)
{
    spec.identity.fileRef = alias;
    LoadTradingSystemInputs(spec, false);
    // Runs after the load, which fills in the defaults: two values given for a document with three
    // inputs leave the third at its default.
    const int32_t n = values != nullptr ? std::clamp(count, 0, kSlots) : 0;
    for (int32_t i = 0; i < n; ++i)
        spec.calcParams.prices[i] = values[i];
}

void RefreshTradingSystemName(CIndicatorSpec& spec)
{
    // Without a reference the old name must survive, because LoadTradingSystemInputs looks the
    // document up by it.
    if (spec.identity.fileRef.IsNull())
        return;
    EnsureTradingSystemLayout(spec, kSlots);
    spec.displayParams.texts[0] = GetAliasTargetName(spec.identity.fileRef.Get());
}

CTradingSystemRec ReadTradingSystemOf(const CIndicatorSpec& spec)
{
    CTradingSystemRec system;
    // Set before reading, because ReadFromFile searches by this name when the reference is null; a
    // successful read replaces it with the file's name.
    system.Name = GetTradingSystemName(spec);
    CTradingSystemRec::ReadFromFile(spec.identity.fileRef, system, true);
    return system;
}

BCFString GetTradingSystemDisplayName(const CIndicatorSpec& spec, bool shortName)
{
    const BCFString name = GetTradingSystemName(spec);
    if (name.GetLength() == 0)
        return LocalizedString(kIndicatorsTable,
                               shortName ? "Trading System Not Found" : "Trading System File Not Found");
    // The name is the full file name, so that the document can be found by it
    // again; the legend shows it as the user named the system.
    return WithoutDocumentExtension(name, kTradingSystemFileType);
}

BColorString MakeTradingSystemParamsText(const CIndicatorSpec& spec, const BRGBAColorRec& background)
{
    const int32_t inputs = GetTradingSystemInputCount(spec);
    if (inputs == 0)
        return MakeSeparatorText(spec, 0, background);
    BCFString text(" ");
    for (int32_t i = 0; i < inputs; ++i) {
        if (i > 0)
            text = text + BCFString("  ");
        text = text + spec.calcParams.prices[i].Format(BPrice::kFloat, true, false);
    }
    return BColorString(text, GetLineColorAt(spec, 0, background));
}

CIndicatorPlotLinesRec MakeCloseLineWithZeroLine(const CIndicatorSpec& spec)
{
    CIndicatorPlotLinesRec plot;
    // A spec without lines still gets a default line, so the plot does not index an empty list.
    plot.AddLine(spec.lines.GetCount() > 0 ? spec.lines[0] : CIndicatorLineRec(), kQuoteFieldClose);
    plot.horzLines.push_back(CIndicatorHorzLinesRec());
    return plot;
}

void RunTradingSystemStep(BMPTask* task, const std::function<void()>& step)
{
    try {
        step();
    } catch (const BException& e) {
        // Without a task there is nobody to signal, so the exception ends here like the other
        // failures.
        if (task != nullptr)
            RethrowTaskSignal(e);
    } catch (...) {
        // A document that cannot be run leaves the result as far as it was made.
    }
}

void ApplyTradingSystemValues(CIndicatorSpec& spec, const CIndicatorSpec& calculated)
{
    // The qualified call picks the base version, so a kind's own ApplyCalculatedValues can call
    // this function without recursing.
    spec.CIndicatorSpec::ApplyCalculatedValues(calculated);
    spec.identity.fileRef = calculated.identity.fileRef;
    if (calculated.displayParams.texts.GetCount() > 0 && spec.displayParams.texts.GetCount() > 0)
        spec.displayParams.texts[0] = calculated.displayParams.texts[0];
    // Copies what both sides hold of the five input slots; further prices that a kind keeps behind
    // them are not copied here.
    const int32_t count = std::min({kSlots, spec.calcParams.prices.GetCount(), calculated.calcParams.prices.GetCount()});
    for (int32_t i = 0; i < count; ++i)
        spec.calcParams.prices[i] = calculated.calcParams.prices[i];
}

} // namespace vexil
