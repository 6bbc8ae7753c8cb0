#include "charts/LineStudyFactory.h"

#include "charts/LineStudyKinds.h"

namespace {

template <class Kind>
std::shared_ptr<CLineStudy> Make(const CLineStudy* source, BStream* stream, vexil::EventTarget* target, bool keepId)
{
    if (source)
        return std::make_shared<Kind>(*source);
    if (stream)
        return std::make_shared<Kind>(*stream, target, keepId);
    return std::make_shared<Kind>(target);
}

} // namespace

std::shared_ptr<CLineStudy> CreateLineStudy(int32_t typeCode, const CLineStudy* source, BStream* stream,
                                            vexil::EventTarget* target, bool keepId)
{
    std::shared_ptr<CLineStudy> study;
    switch (typeCode)
    {
    case vexil::kCycleLines: study = Make<CCycleLineStudy>(source, stream, target, keepId); break;
    case vexil::kFibonacciLines: study = Make<CFibonacciLineStudy>(source, stream, target, keepId); break;
    case vexil::kHorizontalLine: study = Make<CHorizontalLineStudy>(source, stream, target, keepId); break;
    case vexil::kRegressionLine: study = Make<CLinearRegressionLineStudy>(source, stream, target, keepId); break;
    case vexil::kTrendLine: study = Make<CTrendLineStudy>(source, stream, target, keepId); break;
    case vexil::kVerticalLine: study = Make<CVerticalLineStudy>(source, stream, target, keepId); break;
    default: return study;
    }
    if (target)
        study->eventTarget = target;
    return study;
}
