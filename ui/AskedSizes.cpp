#include "ui/AskedSizes.h"

#include <algorithm>
#include <cstddef>

namespace vexil {

namespace {

// A window asks a few sizes (or places) in a row at most before the answers come; a
// longer list would only keep those whose answers were lost.
constexpr std::size_t kMostKept = 16;

} // namespace

template <class Value>
AskedValues<Value>::AskedValues(Value present) : mAsked{present}
{
}

template <class Value>
void AskedValues<Value>::Ask(Value value)
{
    if (!mAsked.empty() && mAsked.back() == value)
        return;
    if (mAsked.size() == kMostKept)
        mAsked.erase(mAsked.begin());
    mAsked.push_back(value);
}

template <class Value>
bool AskedValues<Value>::Report(Value value)
{
    // The last value asked is the window's own however often it was asked before.
    if (!mAsked.empty() && mAsked.back() != value) {
        const auto earlier = std::find(mAsked.rbegin() + 1, mAsked.rend(), value);
        if (earlier != mAsked.rend()) {
            // Answered in turn: the asks before this one have had their answers.
            mAsked.erase(mAsked.begin(), earlier.base() - 1);
            return true;
        }
    }
    mAsked.assign(1, value);
    return false;
}

template class AskedValues<QSize>;
template class AskedValues<QPoint>;

} // namespace vexil
