#pragma once
// The date-axis settings of a chart: bar spacing, periodicity, date-label format,
// range mode and dates, bars left out at the end, vertical gridlines, and the
// point-and-figure switch with its settings. Streamed as 55 bytes.

#include "foundation/StreamMinSize.h"
#include "indicators/engine/CChartPointFigureRec.h"

#include <cstdint>

class BCFString;
class BStream;

namespace vexil {
class MenuModel;
// Bar spacing bounds, in pixels per bar.
inline constexpr int16_t kMinBarSpacing = 1;
inline constexpr int16_t kMaxBarSpacing = 100;
} // namespace vexil

class CChartXAxisRec
{
public:
    int16_t barSpacing = 4;
    int16_t periodicity = 1;          // 1..5 daily to yearly, 7 calendar
    int16_t dateLabelChoice = 2;      // item of the date-label format pop-up
    int16_t rangeMode = -2;           // -2 end with last, -1 begin with first, 1 begin, 2 end, 3 fit
    uint32_t beginDate = 0;
    uint32_t endDate = 0;
    int16_t barsBack = 0;             // most recent bars left out of the data range
    int16_t gridChoice = 5;           // 1 no vertical gridlines, 3..6 weekly..yearly
    int16_t savedBarSpacing = 4;      // restored when point and figure is switched off
    uint8_t pointAndFigure = 0;
    CChartPointFigureRec pointFigure;

    // Every default.
    CChartXAxisRec() = default;
    // Dates cleared and point-and-figure settings at their defaults, then the stored record.
    explicit CChartXAxisRec(BStream& stream);

    // The defaults of every field but the two dates and the point-and-figure settings.
    void LoadDefaults();
    void StreamOut(BStream& stream) const;
    // A stored bar spacing (and saved spacing) outside 1..100 is brought into it:
    // the layout divides by it.
    void StreamIn(BStream& stream);
    // Every int16 field, both dates, the flag and the point-and-figure settings.
    bool IsEqual(const CChartXAxisRec& other) const;
    // On: the spacing is kept as saved spacing and multiplied by 4 (at most 100);
    // off: the saved spacing comes back.
    void SetPointAndFigureSpacing(bool on);

    // "Daily" ... "Yearly" for 1..5, "Calendar" for 7, "" otherwise.
    static BCFString GetPeriodicityName(int16_t periodicity);
};

// Fills menu with the periodicity names 1..5, a separator, then 7: item n (from 1)
// stands for periodicity n.
void BuildPeriodicityMenu(vexil::MenuModel& menu);
// Item number (from 1) to periodicity and back through 1, 2, 3, 4, 5, 0, 7; 0 outside 1..7.
int16_t PeriodicityFromMenuItem(int32_t item);
int16_t MenuItemFromPeriodicity(int32_t periodicity);

template <>
struct vexil::StreamMinSize<CChartXAxisRec>
{
    static constexpr int32_t value = 55;
};
