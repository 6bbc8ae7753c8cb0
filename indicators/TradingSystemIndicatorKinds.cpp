/*
 * Registers the three kinds that run a trading-system document. One template takes a kind's
 * default entry and replaces its create function, so that the spec is built from the document the
 * identity refers to.
 */
#include "indicators/TradingSystemIndicatorKinds.h"

#include "indicators/CBinaryWaveIndicatorSpec.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorIdentityRec.h"

namespace vexil {
namespace {

template <class Kind>
void RegisterDocumentKind()
{
    IndicatorKindEntry entry = DefaultConstructedKind<Kind>(true);
    // The identity names the trading-system document the kind runs.
    entry.create = [](const CIndicatorIdentityRec& identity) -> std::shared_ptr<CIndicatorSpec> {
        // Count 0 and a null array: no input values are passed along.
        return std::make_shared<Kind>(identity.fileRef, 0, nullptr);
    };
    RegisterIndicatorKind(entry);
}

} // namespace

void RegisterTradingSystemIndicatorKinds()
{
    RegisterDocumentKind<CBinaryWaveIndicatorSpec>();
    RegisterDocumentKind<CEquityLineIndicatorSpec>();
    RegisterDocumentKind<CTradingSystemIndicatorSpec>();
}

} // namespace vexil
