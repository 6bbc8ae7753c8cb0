#pragma once
// Steps the kinds take in BPrice's arithmetic, shared by the kind benches' exact
// references (HandExact rows): plain doubles, but each step as the kind takes it.

#include <cstddef>

#include "foundation/BPrice.h"
#include "indicators/KindPass.h"

namespace vexil::bench {

// The exponential average as the kinds step it: the simple average of the first n
// values, then A x keep + v x factor, each product divided by 100000, with the factor
// itself a scaled price (so not quite 2/(n+1) or 1/n, as a plain loop takes it).
class ScaledAverage
{
public:
    ScaledAverage(size_t n, bool smoothed)
        : mN(n),
          mFactor(BPrice::FromDouble(smoothed ? 1.0 / double(n) : 2.0 / (double(n) + 1.0)).GetScaled()),
          mKeep(BPrice::kScale - mFactor)
    {
    }
    double Push(double value)
    {
        if (mPushed >= mN)
            return mAverage = vexil::kinds::Times(mAverage, mKeep) + vexil::kinds::Times(value, mFactor);
        mAverage += value;
        return ++mPushed < mN ? 0.0 : (mAverage /= double(mN));
    }

private:
    size_t mN;
    double mFactor;
    double mKeep;
    size_t mPushed = 0;
    double mAverage = 0.0;
};

} // namespace vexil::bench
