#pragma once
// One parameter block of an indicator specification: six lists that a kind gives
// meaning to by index (longs, prices, flags, dates, tickers, texts). A
// specification holds three: display parameters, calculation parameters and
// document data.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class BStream;

namespace vexil {

struct IndicatorParamBlock
{
    // Every list of a specification allows duplicates.
    BVector<int32_t> longs{1};
    BVector<BPrice> prices{1};
    BVector<uint8_t> flags{1};
    BVector<BDate> dates{1};
    BVector<CTickerID> tickers{1};
    BVector<BCFString> texts{1};

    // The six lists equal pairwise, in order (prices in whole scaled units, texts
    // ignoring case, tickers by the ticker comparison); the flags are ignored.
    bool IsEqual(const IndicatorParamBlock& other) const;
    // Appends to every list the entries of defaults beyond its own count, so that a
    // block read from outside has at least the entries its kind indexes.
    void PadTo(const IndicatorParamBlock& defaults);

    // Block form: uint8 longs flag, flipped longs (count, byte size, values), prices
    // (count, doubles), uint8 flags flag, flipped flags, dates (count, uint32s),
    // tickers (count, 20 bytes each), texts (count, each int32 byte count + UTF-8).
    // An empty block is 34 bytes. Counts the remaining bytes cannot hold are refused.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Appends to list the entries of defaults beyond its own count.
template <class T>
void PadList(BVector<T>& list, const BVector<T>& defaults)
{
    for (int32_t i = list.GetCount(); i < defaults.GetCount(); ++i)
        list.push_back(defaults[i]);
}

// Bytes of a block whose six lists are empty.
inline constexpr int32_t kEmptyParamBlockSize = 34;

} // namespace vexil
