#pragma once
// The Bear Power kind 'BerP': each bar's Low minus the 13-bar exponential moving
// average of the Close (see PowerIndicatorSpec).

#include "foundation/MacTypes.h"
#include "indicators/PowerIndicatorSpec.h"

class CBearPowerIndicatorSpec : public vexil::PowerIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("BerP");

    // Type code 'BerP', one line, one long, defaults.
    CBearPowerIndicatorSpec();
    // The default set-up, then the period.
    explicit CBearPowerIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CBearPowerIndicatorSpec(const CIndicatorSpec& source) : PowerIndicatorSpec(source) {}

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }

protected:
    const PowerKind& GetKind() const override;
};
