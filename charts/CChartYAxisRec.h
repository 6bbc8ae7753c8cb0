#pragma once
// One value axis of a pane: its settings and, each in drawing order, the indicators,
// line studies and text items it scales. Ids come from the value-axis counter.

#include "charts/CChartYAxisRecSpecs.h"
#include "containers/BVector.h"
#include "foundation/BPrice.h"

#include <cstdint>
#include <memory>

class BStream;
class CChartTextItem;
class CIndicator;
class CLineStudy;

namespace vexil {
class EventTarget;
} // namespace vexil

class CChartYAxisRec
{
public:
    CChartYAxisRecSpecs specs;
    BVector<std::shared_ptr<CIndicator>> indicators{1};
    BVector<std::shared_ptr<CLineStudy>> lineStudies{1};
    BVector<std::shared_ptr<CChartTextItem>> textItems{1};
    uint8_t logScaleInEffect = 0;    // the settings' flag at the last range recomputation
    int32_t id;

    // Settings from the preferences with the given decimal places, empty lists, a new id.
    explicit CChartYAxisRec(int16_t decimals = vexil::kAutomaticDecimals);
    // Settings from the preferences and a new id, then StreamIn.
    CChartYAxisRec(BStream& stream, vexil::EventTarget* target, bool keepIds);
    CChartYAxisRec(const CChartYAxisRec&) = delete;
    CChartYAxisRec& operator=(const CChartYAxisRec&) = delete;

    // The axis in the chart image: id, settings, indicators (identity and spec), line
    // studies (type code and study) and text items; without drawings the last two
    // counts are 0.
    void StreamOut(BStream& stream, bool withoutDrawings) const;
    // The stored id only with keepIds; the lists are replaced. An unknown indicator or
    // line-study code throws: the image has no lengths to skip it by.
    void StreamIn(BStream& stream, vexil::EventTarget* target, bool keepIds);

    // The scale group of the first indicator; 0 without one.
    int32_t GetScaleGroup() const;
    // The stored decimals unless automatic (999); automatic: by the first indicator's
    // scale group (fallback without one, or for groups 0, 70 and 100).
    int16_t GetDecimalPlaces(int16_t fallback) const;
    // Sets the settings' maximum and minimum: the fixed range, a group's own range, or
    // the indicators' lowest and highest values over the bars (all data in range mode 2).
    void RecomputeRange(int32_t firstBar, int32_t lastBar);
    // The plotted fields of that bar of every computed indicator that has it, in the
    // order Close, High, Low, Open, Volume, Open Interest.
    void CollectValuesAtBar(int32_t bar, BVector<BPrice>& values) const;
};
