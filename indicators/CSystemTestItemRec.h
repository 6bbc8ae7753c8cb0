#pragma once
// What one system-test item tested: a ticker (single and batch-tickers runs),
// a trading-system document (batch-systems runs) or a set of parameter values
// (optimise runs).

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <filesystem>

class BStream;

namespace vexil {
// System test types.
inline constexpr int32_t kTestSingle = 1;
inline constexpr int32_t kTestOptimize = 2;
inline constexpr int32_t kTestBatchTickers = 3;
inline constexpr int32_t kTestBatchSystems = 4;
} // namespace vexil

class CSystemTestItemRec
{
public:
    BCFString Name;                      // empty as the engine builds it
    CTickerID Ticker;
    StHandle SystemFile;                 // alias of a trading-system document
    BVector<BPrice> Values{uint8_t(1)};  // the parameter values of an optimise item

    // Name when set; else by test type: 2 the values (trailing zeros dropped,
    // thousands separated) joined by ", ", 4 the document's name ("" without
    // one), 1 and 3 the ticker; "" for any other type. The name derived is kept.
    BCFString GetDisplayName(int32_t testType);

    // Name, the ticker (20 bytes), the document as a fingerprinted reference
    // relative to root, the values' duplicates byte, int32 count and the values.
    void StreamOut(BStream& stream, const std::filesystem::path& root) const;
    // The document is located again under root; its alias, or none when it is
    // not found, becomes SystemFile.
    void StreamIn(BStream& stream, const std::filesystem::path& root);
};
