/*
 * Keeps three parallel vectors in which position i describes one parameter, and saves, loads,
 * prints and lengthens them. The vectors may differ in length, so the text and the padding read
 * them through ParamValueAt, which gives 0 past the end.
 */
#include "systemtest/CSystemTestOptimizeRec.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"

namespace {

void StreamOutVector(const BVector<BPrice>& v, BStream& stream)
{
    stream.WriteBytes(&v.allowDuplicates, 1);
    StreamOutItems(v.items, stream);
}

void StreamInVector(BVector<BPrice>& v, BStream& stream)
{
    stream.ReadBytes(&v.allowDuplicates, 1);
    StreamInItems(v.items, stream);
}

BCFString Number(BPrice p)
{
    return p.Format(BPrice::kFloat, true, false);
}

} // namespace

CSystemTestOptimizeRec::CSystemTestOptimizeRec()
{
    // With five entries present from the start, PadTo adds to a fresh record only for a count
    // above five.
    for (int32_t i = 0; i < 5; ++i) {
        Values.items.push_back(BPrice());
        End.items.push_back(BPrice());
        Step.items.push_back(BPrice());
    }
}

void CSystemTestOptimizeRec::StreamOut(BStream& stream) const
{
    StreamOutVector(Values, stream);
    StreamOutVector(End, stream);
    StreamOutVector(Step, stream);
}

void CSystemTestOptimizeRec::StreamIn(BStream& stream)
{
    // The order must match StreamOut, which writes no tag to tell the vectors apart.
    StreamInVector(Values, stream);
    StreamInVector(End, stream);
    StreamInVector(Step, stream);
}

BCFString CSystemTestOptimizeRec::GetParameterText(int32_t count, const BVector<BCFString>& names,
                                                   bool withRange) const
{
    BCFStringMut text;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            text.Append(BCFString(", "));
        // A position without a name still prints its colon and value.
        if (i < names.GetCount())
            text.Append(names[i]);
        text.Append(BCFString(": "));
        text.Append(Number(vexil::ParamValueAt(Values, i)));
        if (withRange) {
            text.Append(BCFString("-"));
            text.Append(Number(vexil::ParamValueAt(End, i)));
            text.Append(BCFString("/"));
            text.Append(Number(vexil::ParamValueAt(Step, i)));
        }
    }
    return text;
}

void CSystemTestOptimizeRec::PadTo(int32_t count, const BVector<BPrice>& defaults)
{
    // Values grow first because missing ends are copied from them: Values {10}, End {30} and
    // defaults {10, 5} at count 2 give Values {10, 5} and End {30, 5}. Longer vectors are not cut.
    while (Values.GetCount() < count)
        Values.items.push_back(vexil::ParamValueAt(defaults, Values.GetCount()));
    while (End.GetCount() < count)
        End.items.push_back(vexil::ParamValueAt(Values, End.GetCount()));
    while (Step.GetCount() < count)
        Step.items.push_back(BPrice());
}
