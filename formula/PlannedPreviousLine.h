#pragma once
// A calculation line that reads its own previous value, run as one walk over the
// bars. The text evaluation runs such a line once per bar over the whole series,
// which grows with the square of the bars; a line made only of operators, signs,
// price fields, constants, earlier lines and Previous has at each bar a value that
// depends on that bar alone, so one pass computes the very same values, ranges
// and numbering.

#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BMPTask;

namespace vexil {

struct FormulaPlanStep;

class PlannedPreviousLine
{
public:
    // The line whose last bar's evaluation took `steps` and gave `valueId`;
    // nothing when a step is one the walk cannot follow (a built-in other than
    // Previous).
    static std::optional<PlannedPreviousLine> FromSteps(const std::vector<FormulaPlanStep>& steps, int32_t valueId);

    // Leaves in the stores what the bar-by-bar evaluation leaves (the last bar's
    // constants and series, then the line's series) and returns the line's series
    // id; 0 when an id lands elsewhere than recorded. A queued cancel, quit or
    // restart on the task propagates as its BException, checked once per bar.
    // The ids of the series it reads from the store (earlier lines, price fields).
    std::vector<int32_t> GetStoredReads() const;

    int32_t Run(const CIndicatorData& input, CCustomIndicatorEvalKonstStore& konst,
                CCustomIndicatorEvalDataStoreRec& store, BMPTask* task) const;

private:
    struct Operand
    {
        enum class Kind : uint8_t
        {
            Node,       // ref: index of an earlier node
            Stored,     // ref: a series already in the store (price field, earlier line)
            Constant,   // ref: constant id
        };
        Kind kind = Kind::Stored;
        int32_t ref = 0;
    };
    struct Node
    {
        enum class Kind : uint8_t
        {
            Operator,   // op over left and right
            Negate,     // left times -1 on every line
            Previous,   // the line's value one bar before, over the bar's range
            Spread,     // `value` on every line
        };
        Kind kind = Kind::Operator;
        int32_t op = 0;
        Operand left;
        Operand right;
        double value = 0.0;
        int32_t id = 0;   // the series id it had when recorded
    };
    struct Effect
    {
        bool constant = false;   // else a series
        int32_t id = 0;
        BPrice value;            // a constant's value
        int16_t field = 0;       // a price-field series (field bit), else 0
    };

    std::vector<Effect> mEffects;   // the stores' changes in recorded order
    std::vector<Node> mNodes;
    Operand mValue;
};

} // namespace vexil
