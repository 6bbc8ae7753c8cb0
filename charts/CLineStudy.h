#pragma once
// The base of the line studies: drawings anchored to dates and prices that the user
// places on a pane. Every datum of every kind lives in the base's generic lists; a
// kind fixes how many entries it uses, its defaults, and how it turns a series range
// into the derived values its view draws. A study announces its changes with 'LSCh'
// (direct object: its id) to its event target. Main thread only.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "indicators/engine/CIndicatorHorzLinesRec.h"
#include "indicators/engine/CIndicatorLineRec.h"

#include <cstdint>

class BColorString;
class BStream;
class CIndicatorData;
struct BRGBAColorRec;

namespace vexil {
class EventTarget;
inline constexpr uint32_t kEventLineStudyChanged = FourCharCode("LSCh");
// Line-study type codes.
inline constexpr int32_t kCycleLines = FourCharCode("CycL");
inline constexpr int32_t kFibonacciLines = FourCharCode("FibL");
inline constexpr int32_t kHorizontalLine = FourCharCode("HrzL");
inline constexpr int32_t kRegressionLine = FourCharCode("LReL");
inline constexpr int32_t kTrendLine = FourCharCode("TrdL");
inline constexpr int32_t kVerticalLine = FourCharCode("VrtL");
} // namespace vexil

// What the mouse trackings record while the user draws or drags a study; read by the
// trendline's long legend. Not stored, not compared.
struct LineStudyDragReadout
{
    int32_t barA = 0;
    int32_t barB = 0;
    float pixelYA = 0;
    float pixelYB = 0;
    int32_t barSpacing = 0;
};

class CLineStudy
{
public:
    static constexpr int32_t kStreamVersion = 1;
    static constexpr int32_t kReservedStreamBytes = 240;

    int32_t typeCode = 0;
    BVector<CIndicatorLineRec> lines{1};
    BVector<CIndicatorHorzLinesRec> horzLines{1};   // no kind uses it; stored and compared
    BVector<CChartDualRGBARec> dualColors{1};       // no kind uses it; stored and compared
    BVector<int32_t> integers{1};
    BVector<BPrice> prices{1};
    BVector<uint8_t> flags{1};
    BVector<uint32_t> dates{1};
    BVector<BCFString> texts{1};                    // no kind uses it; stored and compared
    BVector<BPrice> derived{1};                     // from the last series range; not compared
    vexil::EventTarget* eventTarget = nullptr;
    LineStudyDragReadout dragReadout;
    int32_t id;

    // Empty lists, type code 0, the next line-study id.
    explicit CLineStudy(vexil::EventTarget* target);
    // The same, then StreamIn.
    CLineStudy(BStream& stream, vexil::EventTarget* target, bool keepId);
    // Member-wise: id, event target and drag readout included.
    CLineStudy(const CLineStudy&) = default;
    CLineStudy& operator=(const CLineStudy&) = default;
    virtual ~CLineStudy();

    // Version 1, id, type code, the lists, 240 zero bytes.
    void StreamOut(BStream& stream) const;
    // The stored id only with keepId; every list replaced. Counts are checked against
    // the bytes left before anything is allocated.
    void StreamIn(BStream& stream, bool keepId);
    // Id, type code, line, horizontal-line and colour records, integers, prices (whole
    // scaled units), flags, dates, texts (ignoring case); the first difference decides.
    bool IsEqual(const CLineStudy& other) const;
    // False and nothing changes when other IsEqual to this; otherwise every field is
    // taken from other (id and event target included), with keepAnchors the own prices
    // and dates put back. True then.
    bool AssignFrom(const CLineStudy& other, bool keepAnchors);
    // Sends 'LSCh' with the id to the event target; nothing without one.
    void BroadcastChange() const;
    // SetSeries of a copy of the range, then BroadcastChange.
    void SetSeriesAndBroadcast(const CIndicatorData& range);

    // The name in the text colour, ": ", then GetParamsText.
    BColorString GetLegendText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                               int16_t decimals, bool shortName) const;
    // GetLegendText on black with black text and 2 decimals, as plain text.
    BCFString GetLegendPlainText(bool shortName) const;
    // The short name in the text colour, ": ", then GetValueText.
    BColorString GetValueLegendText(int32_t a, int32_t b, const BRGBAColorRec& background,
                                    const CChartDualRGBARec& textColors, int16_t decimals) const;
    // The values of the study's anchors; each kind answers its own, in its line's
    // colour. The sample "12.345" in the text colour in the base.
    virtual BColorString GetValueText(int32_t a, int32_t b, const BRGBAColorRec& background,
                                      const CChartDualRGBARec& textColors, int16_t decimals) const;

    // "Line" (short) or "Base Line Study"; each kind answers its one name.
    virtual BCFString GetName(bool shortName) const;
    // Nothing; kinds set their lines, colours and switches.
    virtual void SetDefaults() {}
    // True; kinds check their anchors.
    virtual bool IsValid() const { return true; }
    // "123" in the text colour.
    virtual BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                                       int16_t decimals, bool shortName) const;
    // Whether the study touches the dates and prices given (unsigned dates, whole
    // scaled units); true in the base.
    virtual bool IsInRange(const CIndicatorData& range, uint32_t firstDate, uint32_t lastDate, BPrice low,
                           BPrice high) const;
    // Recomputes the derived values from the range; nothing in the base.
    virtual void SetSeries(const CIndicatorData& /*range*/) {}
};

// False for a series without lines; otherwise whether date lies within the dates of
// its first and last line (the whole series, not the valid range).
bool SeriesContainsDate(const CIndicatorData& range, uint32_t date);

template <>
struct vexil::StreamMinSize<CLineStudy>
{
    static constexpr int32_t value = 58 + CLineStudy::kReservedStreamBytes;
};
