/*
 * Decides whether an indicator's formulas call other documents. A custom indicator's own formula
 * is scanned directly. A trading-system kind is first turned into a reference to its system, whose
 * rule formulas are read through the installed reader; that answer stays in mSystems for the
 * object's lifetime, so a later change to the documents needs a new object.
 */
#include "indicators/DocumentCallers.h"

#include "containers/BVector.h"
#include "formula/FormulaDocuments.h"
#include "formula/FormulaEvaluation.h"
#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/engine/CIndicatorSpec.h"

namespace vexil {
namespace {

bool AnyCallsDocuments(const BVector<BCFString>& formulas)
{
    for (const BCFString& formula : formulas)
        if (CollectFileReferences(formula).GetCount() > 0)
            return true;
    return false;
}

} // namespace

bool DocumentCallers::CallsDocuments(const CIndicatorSpec& spec)
{
    const int32_t type = spec.GetTypeCode();
    if (type == CCustomIndicatorSpec::kTypeCode) {
        const auto* custom = dynamic_cast<const CCustomIndicatorSpec*>(&spec);
        return custom != nullptr && CollectFileReferences(custom->GetFormulaText()).GetCount() > 0;
    }
    if (type != FourCharCode("TSPl") && type != FourCharCode("BWav") && type != FourCharCode("EqLn"))
        return false;
    const CCustomIndicatorFileRefRec system = TradingSystemReference(spec);
    const auto known = mSystems.find(system);
    if (known != mSystems.end())
        return known->second;
    bool calls = false;
    try {
        BVector<BCFString> formulas(uint8_t(1));
        if (GetFormulaDocumentReader().ReadFormulaTexts(system, formulas))
            calls = AnyCallsDocuments(formulas);
    } catch (...) {
        // A system that cannot be read runs nothing.
    }
    // Also stores false for a system that was missing or failed to read, so the next indicator
    // running it does not try the file again.
    mSystems.emplace(system, calls);
    return calls;
}

} // namespace vexil
