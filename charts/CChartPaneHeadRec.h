#pragma once
// One pane's heading settings: alignment, what the heading shows, and a custom text.
// New records take their defaults from the preferences.

#include "foundation/BCFString.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

class CChartPaneHeadRec
{
public:
    int16_t alignment = 1;      // item of the alignment pop-up
    int16_t displayType = 1;    // item of the heading-content pop-up
    BCFString customText;

    // Empty text, then LoadDefaults.
    CChartPaneHeadRec();
    explicit CChartPaneHeadRec(BStream& stream);

    // "ChartPaneHeadAlign", "ChartPaneHeadDisplayType" and "ChartPaneHeadCustomText",
    // else 1, 1 and empty.
    void LoadDefaults();
    // int16 alignment, int16 display type, the text.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // Both numbers exactly, the text ignoring case.
    bool IsEqual(const CChartPaneHeadRec& other) const;
};

template <>
struct vexil::StreamMinSize<CChartPaneHeadRec>
{
    static constexpr int32_t value = 8;
};
