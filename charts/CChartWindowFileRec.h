#pragma once
// The kept state of one content of a chart window: the chart image and undo
// history as opaque byte blocks, its date axis and the content id it belongs to.
// Copies share the blocks and the axis record; records compare by content id only.

#include "charts/CChartXAxisRec.h"
#include "containers/BVectorSorted.h"
#include "foundation/BVectorStream.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>
#include <memory>

class CChartWindowFileRec
{
public:
    std::shared_ptr<BVectorStream> image;      // chart image with its selection
    std::shared_ptr<BVectorStream> undo;       // the chart's undo list
    std::shared_ptr<CChartXAxisRec> xAxis;
    uint8_t hasImage = 0;      // image and undo history were stored
    uint8_t hasDrawings = 0;   // the chart had line studies or text items (always 1 with synchronised contents)
    uint8_t hasXAxis = 0;
    int32_t contentId = 0;

    // Two new empty blocks, a default axis, the flags 0.
    explicit CChartWindowFileRec(int32_t contentId = 0);

    // A record holding only the id, for lookups by content id; no blocks.
    static CChartWindowFileRec Probe(int32_t contentId);

    // Both blocks back to their start.
    void Rewind() const;

    // image, undo, axis, the three flags, the content id.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    friend bool operator<(const CChartWindowFileRec& a, const CChartWindowFileRec& b)
    {
        return a.contentId < b.contentId;
    }
    friend bool operator==(const CChartWindowFileRec& a, const CChartWindowFileRec& b)
    {
        return a.contentId == b.contentId;
    }
};

template <>
struct vexil::StreamMinSize<CChartWindowFileRec>
{
    static constexpr int32_t value = 4 + 4 + vexil::kStreamMinSize<CChartXAxisRec> + 3 + 4;
};

// Ordered by content id; inserting an id already present replaces its record.
using CChartWindowFileRecs = BVectorSorted<CChartWindowFileRec>;
