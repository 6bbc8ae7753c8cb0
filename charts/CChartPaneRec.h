#pragma once
// One pane of a chart: its share of the height, whether it is hidden, its heading and
// its value axes; and the pane's size entry (height and hidden flag) that the layout
// and the pane undo actions copy.

#include "charts/CChartPaneHeadRec.h"
#include "containers/BVector.h"
#include "foundation/StreamMinSize.h"

#include <cmath>
#include <cstdint>
#include <memory>

class BStream;
class CChartYAxisRec;

namespace vexil {
class EventTarget;
} // namespace vexil

struct CChartPaneSizeRec
{
    float height = 0;
    uint8_t hidden = 0;

    // Float height, hidden byte, three zero bytes: 8 bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // Exact float equality (a NaN height equals nothing) and the same flag.
    bool IsEqual(const CChartPaneSizeRec& other) const { return height == other.height && hidden == other.hidden; }
};

template <>
struct vexil::VectorTraits<CChartPaneSizeRec>
{
    static bool Equal(const CChartPaneSizeRec& a, const CChartPaneSizeRec& b) { return a.IsEqual(b); }
    static bool Less(const CChartPaneSizeRec& a, const CChartPaneSizeRec& b) { return a.height < b.height; }
};

template <>
struct vexil::StreamMinSize<CChartPaneSizeRec>
{
    static constexpr int32_t value = 8;
};

class CChartPaneRec
{
public:
    float height;                   // share of the panes' total height, hidden panes included
    uint8_t hidden = 0;
    CChartPaneHeadRec heading;      // defaults from the preferences
    BVector<std::shared_ptr<CChartYAxisRec>> axes{1};

    explicit CChartPaneRec(float relativeHeight) : height(relativeHeight) {}
    CChartPaneRec(const CChartPaneRec&) = delete;
    CChartPaneRec& operator=(const CChartPaneRec&) = delete;

    // Height, hidden flag, heading, then the axes (CChartYAxisRec::StreamOut).
    void StreamOut(BStream& stream, bool withoutDrawings) const;
    // Replaces the axes by the stored ones. A height that is not finite or is below 0
    // is refused (the pane layout divides by the sum of the heights).
    void StreamIn(BStream& stream, vexil::EventTarget* target, bool keepIds);
};
