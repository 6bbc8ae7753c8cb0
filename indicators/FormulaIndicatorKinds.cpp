/*
 * Prepares the keyword tables and the built-in families, then registers the custom indicator kind
 * with the factory.
 */
#include "indicators/FormulaIndicatorKinds.h"

#include "formula/VoskKeywordTable.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/FormulaKindBuiltins.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/IndicatorFactory.h"

namespace vexil {

void RegisterFormulaIndicatorKinds()
{
    BuildKeywordTable();
    RegisterFormulaKindBuiltins();
    // Type code, task setting and copy function come from the shared row; just create is replaced,
    // before the entry is registered.
    IndicatorKindEntry entry = DefaultConstructedKind<CCustomIndicatorSpec>(true);
    // A custom indicator is defined by the document its identity names.
    entry.create = [](const CIndicatorIdentityRec& identity) -> std::shared_ptr<CIndicatorSpec> {
        return std::make_shared<CCustomIndicatorSpec>(identity.fileRef.Get(), 0, nullptr);
    };
    RegisterIndicatorKind(entry);
}

} // namespace vexil
