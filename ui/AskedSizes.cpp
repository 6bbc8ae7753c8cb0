#include "ui/AskedSizes.h"

#include <algorithm>
#include <cstddef>

namespace vexil {

namespace {

// A window asks a few sizes in a row at most before the answers come; a longer list
// would only keep sizes whose answers were lost.
constexpr std::size_t kMostKept = 16;

} // namespace

AskedSizes::AskedSizes(QSize present) : mAsked{present} {}

void AskedSizes::Ask(QSize size)
{
    if (!mAsked.empty() && mAsked.back() == size)
        return;
    if (mAsked.size() == kMostKept)
        mAsked.erase(mAsked.begin());
    mAsked.push_back(size);
}

bool AskedSizes::Report(QSize size)
{
    // The last size asked is the window's own however often it was asked before.
    if (!mAsked.empty() && mAsked.back() != size) {
        const auto earlier = std::find(mAsked.rbegin() + 1, mAsked.rend(), size);
        if (earlier != mAsked.rend()) {
            // Answered in turn: the asks before this one have had their answers.
            mAsked.erase(mAsked.begin(), earlier.base() - 1);
            return true;
        }
    }
    mAsked.assign(1, size);
    return false;
}

} // namespace vexil
