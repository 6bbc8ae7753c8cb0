#pragma once
// The prepared form of the formula a holder last evaluated, kept for its next
// evaluations: a scan or a chart runs the same text with the same input values
// over ticker after ticker, and preparing reads the whole text again. Copies share
// the prepared formula (it is immutable); safe to use from several threads.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"

#include <memory>
#include <mutex>

namespace vexil {

class PreparedFormula;

class PreparedFormulaCache
{
public:
    PreparedFormulaCache() = default;
    PreparedFormulaCache(const PreparedFormulaCache& other);
    PreparedFormulaCache& operator=(const PreparedFormulaCache& other);

    // The prepared form of `formula` with `parameters`: the kept one when both are
    // the very same (every parameter bit for bit), else a new one, then kept.
    std::shared_ptr<const PreparedFormula> Get(const BCFString& formula, const BVector<BPrice>* parameters);

private:
    struct Entry
    {
        BCFString formula;
        bool hasParameters = false;
        BVector<BPrice> parameters{uint8_t(1)};
        std::shared_ptr<const PreparedFormula> prepared;
    };
    std::shared_ptr<const Entry> Current() const;

    mutable std::mutex mMutex;
    std::shared_ptr<const Entry> mEntry;
};

} // namespace vexil
