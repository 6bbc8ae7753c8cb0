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
    // Asked again (by the window's own second ask of it too) it is the same ask.
    if (mAsked.back() == size)
        return;
    if (mAsked.size() == kMostKept)
        mAsked.erase(mAsked.begin());
    mAsked.push_back(size);
    mAsksAgainLeft = mAsked.size() - 1;
}

AskedSizes::Answer AskedSizes::Report(QSize size)
{
    // The last size asked is the window's own however often it was asked before; the
    // earlier asks stay, since their answers may still come after it.
    if (mAsked.back() == size)
        return Answer::Own;
    const auto earlier = std::find(mAsked.rbegin() + 1, mAsked.rend(), size);
    if (earlier == mAsked.rend()) {
        mAsked.assign(1, size);
        mAsksAgainLeft = 0;
        return Answer::Own;
    }
    // Answered in turn: the asks before this one have had their answers.
    mAsked.erase(mAsked.begin(), earlier.base() - 1);
    if (mAsksAgainLeft == 0)
        return Answer::Late;
    --mAsksAgainLeft;
    return Answer::LateAskAgain;
}

} // namespace vexil
