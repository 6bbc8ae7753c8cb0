#pragma once
// The Bull Power kind 'BulP': each bar's High minus the 13-bar exponential moving
// average of the Close (see PowerIndicatorSpec).

#include "foundation/MacTypes.h"
#include "indicators/PowerIndicatorSpec.h"

class CBullPowerIndicatorSpec : public vexil::PowerIndicatorSpec
{
public:
    static constexpr int32_t kTypeCode = FourCharCode("BulP");

    // Type code 'BulP', one line, one long, defaults.
    CBullPowerIndicatorSpec();
    // The default set-up, then the period.
    explicit CBullPowerIndicatorSpec(int32_t period);
    // A member-wise copy of source (of any kind), nothing set up; lists shorter than
    // this kind indexes get default entries appended.
    explicit CBullPowerIndicatorSpec(const CIndicatorSpec& source) : PowerIndicatorSpec(source) {}

    std::shared_ptr<CIndicatorSpec> Clone() const override;
    int32_t GetTypeCode() const override { return kTypeCode; }

protected:
    const PowerKind& GetKind() const override;
};
