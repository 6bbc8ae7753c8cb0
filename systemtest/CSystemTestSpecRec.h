#pragma once
// One system test: its type (1 single run, 2 optimise run, 3 batch tickers,
// 4 batch systems), the trading-system document, the scope, the accounting
// and the parameter values. Copied, never shared, between the set-up
// window, the engine and the results document.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "foundation/StHandle.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "systemtest/CSystemTestOptimizeRec.h"
#include "systemtest/CSystemTestScopeRec.h"

#include <cstdint>
#include <filesystem>

class BStream;

class CSystemTestSpecRec
{
public:
    int32_t TestType = 1;
    StHandle TradingSystemFileRef;    // alias of a 'VXLs' document; null when none
    CSystemTestScopeRec Scope;
    CSystemTestAcctgRec Acctg;
    CSystemTestOptimizeRec Optimize;

    // Type, the document as a fingerprinted reference below the "Trading
    // Systems" folder, the scope, the 69 accounting bytes, the three vectors.
    // Failures throw the stream's BException with the fields before the cut read.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // The same with the documents' root folder given.
    void StreamOut(BStream& stream, const std::filesystem::path& root) const;
    void StreamIn(BStream& stream, const std::filesystem::path& root);

    // The parameter combinations of the first count parameters: the product of
    // each parameter's value count (a zero step, or an end on the other side
    // of the start than the step points, counts 1), each counted at whole
    // scaled units; at most INT32_MAX. A missing value counts as 0.
    int32_t CountOptimizeCombinations(int32_t count) const;
    // An optimisation whose combinations pass INT32_MAX, more than can be counted or run.
    bool HasTooManyTests(int32_t count) const;
    // The items the test makes: 1; the combinations; the selection's tickers;
    // the systems; 0 for any other type.
    int32_t CountTests(int32_t count) const;

    // "Batch Systems Run" for type 4, else the file name of the document ("" when
    // it cannot be found).
    BCFString GetTitleText() const;
    // "Single Run using AAPL", "Optimize Run of 12 Parameter Combinations using
    // AAPL", "Batch Run of 3 Securities", "Batch Run of 2 Trading Systems using
    // AAPL"; "" for any other type. count is the number of parameter names.
    BCFString GetDescription(int32_t count) const;

private:
    // CountOptimizeCombinations, but stopping only past INT32_MAX.
    int64_t CountCombinationsUpToTooMany(int32_t count) const;
};

// "Single Run", "Optimize Run", "Batch Tickers Run", "Batch Systems Run" for
// types 1..4; "" for any other.
BCFString GetSystemTestTypeText(int32_t type);
// The four names in type order (item index + 1 = type), shown literally.
vexil::MenuModel BuildSystemTestTypeMenu();
