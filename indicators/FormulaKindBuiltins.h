#pragma once
// The implementation of formula/'s registry of built-in families that run
// indicator kinds, candlestick patterns and documents.

#include "formula/KindBuiltinFamilies.h"

namespace vexil {

class FormulaKindBuiltins final : public KindBuiltinFamilies
{
public:
    void CallIndicator(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                       KonstStore& konst, SeriesStore& store, BMPTask* task) override;
    void CallCandlePattern(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                           BMPTask* task) override;
    void CallDocument(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                      KonstStore& konst, CCustomIndicatorEvalResultRec& result, BMPTask* task) override;
};

// Installs the families for every formula evaluation of the process (they live
// until its end). Called with the formula kinds' registration.
void RegisterFormulaKindBuiltins();

} // namespace vexil
