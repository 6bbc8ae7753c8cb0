/*
 * Keeps the last prepared formula behind a shared pointer to an entry that is not changed once
 * stored. The mutex guards just that pointer, so comparing and preparing run outside the lock.
 */
#include "formula/PreparedFormulaCache.h"

#include "formula/PreparedFormula.h"

#include <cstring>

namespace vexil {

namespace {

// Bit for bit: an input value that rounds alike but differs still gives its own
// constants, so only identical values may share a prepared formula.
bool SameParameters(const BVector<BPrice>& a, const BVector<BPrice>& b)
{
    // Two empty lists match without passing memcmp their data pointers, which may be null.
    return a.GetCount() == b.GetCount() &&
           (a.GetCount() == 0 || std::memcmp(a.items.data(), b.items.data(), sizeof(BPrice) * a.items.size()) == 0);
}

} // namespace

PreparedFormulaCache::PreparedFormulaCache(const PreparedFormulaCache& other) : mEntry(other.Current()) {}

PreparedFormulaCache& PreparedFormulaCache::operator=(const PreparedFormulaCache& other)
{
    if (this != &other) {
        // Current releases the other cache's lock before this one's is taken, so two threads
        // assigning in opposite directions cannot deadlock.
        std::shared_ptr<const Entry> entry = other.Current();
        std::lock_guard lock(mMutex);
        mEntry = std::move(entry);
    }
    return *this;
}

std::shared_ptr<const PreparedFormulaCache::Entry> PreparedFormulaCache::Current() const
{
    std::lock_guard lock(mMutex);
    return mEntry;
}

std::shared_ptr<const PreparedFormula> PreparedFormulaCache::Get(const BCFString& formula,
                                                                 const BVector<BPrice>* parameters)
{
    const std::shared_ptr<const Entry> kept = Current();
    // A null parameter list and an empty one count as different keys.
    if (kept && kept->formula.View() == formula.View() && kept->hasParameters == (parameters != nullptr) &&
        (!parameters || SameParameters(kept->parameters, *parameters)))
        return kept->prepared;
    auto made = std::make_shared<Entry>();
    made->formula = formula;
    made->hasParameters = parameters != nullptr;
    if (parameters)
        made->parameters = *parameters;
    made->prepared = std::make_shared<const PreparedFormula>(formula, parameters);
    std::shared_ptr<const PreparedFormula> prepared = made->prepared;
    // Threads that miss together each prepare their own and return it; the last to store stays
    // kept.
    std::lock_guard lock(mMutex);
    mEntry = std::move(made);
    return prepared;
}

} // namespace vexil
