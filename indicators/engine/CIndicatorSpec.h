#pragma once
// The base of every indicator kind: everything that defines one indicator on a
// chart (identity, line styles, horizontal lines, colours, parameters, shift and
// normalization records) and the side series of its last calculation. Kinds
// derive from it and override the virtual operations; the calculated main series
// belongs to the chart indicator (CIndicator) that owns the indicator spec.
//
// Threads: a specification has no lock. One held by a CIndicator is changed only
// by copy-and-swap through the indicator; its task calculates on a private copy.

#include "containers/BVector.h"
#include "foundation/Handles.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorDisplayTypeRec.h"
#include "indicators/engine/CIndicatorHorzLinesRec.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorLineRec.h"
#include "indicators/engine/CIndicatorNormalizationRec.h"
#include "indicators/engine/CIndicatorShiftRec.h"
#include "indicators/engine/IndicatorParamBlock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BColorString;
class BCFString;
class BMPTask;
class BStream;
class CIndicatorPlotLinesRec;
class CTickerID;

namespace vexil {

class ResultStorage;

// Scale groups: which indicators may share a value axis.
enum : int32_t
{
    kScaleGroupOwn = 0,
    kScaleGroupBoundedOscillator = 10,
    kScaleGroupBinaryWave = 21,
    kScaleGroupRatio = 30,
    kScaleGroupAroundZero = 70,
    kScaleGroupCumulative = 71,
    kScaleGroupPrice = 100,
    kScaleGroupVolume = 110,
    kScaleGroupOpenInterest = 120,
};

// Entries of the common calculation layout (InitCommon).
enum : int32_t
{
    kCalcLongPeriod = 0,          // main period
    kCalcLongSecond = 1,          // second length or option of the kind
    kCalcLongDisplayType = 2,     // 1, 3 or 4
    kCalcLongMALength = 3,        // length of the display moving average
    kCalcLongMAType = 4,          // type of the display moving average
};

// The stream version every specification writes.
inline constexpr int32_t kIndicatorSpecStreamVersion = 1;
// Most calculated-data entries a stored specification may ask for; they are made
// from no bytes, so their count cannot be checked against the stream.
inline constexpr int32_t kMaxCalculatedDataEntries = 16;

} // namespace vexil

class CIndicatorSpec
{
public:
    CIndicatorIdentityRec identity;
    BVector<CIndicatorLineRec> lines{1};
    BVector<CIndicatorHorzLinesRec> horzLines{1};
    BVector<CChartDualRGBARec> colors{1};                  // extra colours of a kind
    vexil::IndicatorParamBlock displayParams;             // change only how the result looks
    BVector<CIndicatorDisplayTypeRec> displayTypes{1};
    BVector<CIndicatorShiftRec> shifts{1};
    BVector<CIndicatorNormalizationRec> normalizations{1};
    vexil::IndicatorParamBlock calcParams;                // the inputs of Calculate
    vexil::IndicatorParamBlock docData;                   // taken from a defining document
    std::vector<CIndicatorData> calcData;                 // side series of the last Calculate
    int32_t id = 0;                                       // names the spec in change events
    // Where Calculate takes its output lines (null: fresh lines each time). A chart
    // indicator lends its own to the private copy it calculates on; kinds pass it on to
    // the specifications of nested calculations. Shared by copies; no part of equality
    // or the stored form.
    std::shared_ptr<vexil::ResultStorage> resultStorage;

    // Identity {-1, 0, none}, every list empty, no calculated data, and the next id of
    // the current process context's counter (which starts at 1).
    CIndicatorSpec();
    // Member-wise copies: the document alias is duplicated, calculated-data entries
    // share their series, and the id is kept.
    CIndicatorSpec(const CIndicatorSpec& other) = default;
    CIndicatorSpec& operator=(const CIndicatorSpec& other) = default;
    virtual ~CIndicatorSpec();

    // A new specification of the same kind equal to this one (same id). Every kind
    // overrides it so that indicators can calculate on private copies.
    virtual std::shared_ptr<CIndicatorSpec> Clone() const;

    // The common construction step: two default lines, one grey horizontal line at 0,
    // five calculation longs 0 and one calculation flag 0 appended.
    void InitCommon();
    // InitCommon, then the calculation texts become one empty text.
    void InitCommonWithText();

    // Id, identity, lines, horizontal lines, colours, display parameters, display
    // types, shifts, normalizations and calculation parameters equal, in that order.
    // Document data and calculated data take no part.
    bool IsEqual(const CIndicatorSpec& other) const;
    // True when anything that changes the calculated result differs: display-type
    // count, codes or values; shifts; normalizations; calculation parameters.
    bool CalcParamsDiffer(const CIndicatorSpec& other) const;
    // True when this spec has a document, alias is not null and both are the same file.
    bool RefersToFile(Handle alias) const;
    static bool IsSameIdentity(const CIndicatorIdentityRec& a, const CIndicatorIdentityRec& b)
    {
        return a.IsSame(b);
    }
    int32_t GetStreamVersion() const { return vexil::kIndicatorSpecStreamVersion; }
    // The id the next new specification of the current process context takes.
    static int32_t PeekNextId();
    // Raises that id to next when it is lower; never lowers it.
    static void RaiseNextId(int32_t next);
    // The decimal places of a value axis made for the indicator: 999, "by the data".
    int32_t GetUpperLimit() const { return 999; }
    // Clamps calculation longs 0, 1 and 3 (those present) into 1..9999, every one in
    // every call; true when any changed. Long 2 is not touched.
    bool ClampParams();

    // The kind's four-character code; the base answers the identity's.
    virtual int32_t GetTypeCode() const { return identity.typeCode; }
    // False; true in kinds defined by a document.
    virtual bool UsesDocumentFile() const { return false; }
    // Nothing; document-defined kinds re-read their document.
    virtual void RefreshFromFile() {}
    // 0 (own scale); see the scale groups above.
    virtual int32_t GetScaleGroup() const { return vexil::kScaleGroupOwn; }
    // "Ind" (short) or "Base Indicator", table "Indicators".
    virtual BCFString GetName(bool shortName) const;
    // Quote-field bits of the result that are drawn and ranged; negative: the same
    // bits with zero values as gaps. 16 in the base.
    virtual int32_t GetPlottedFieldMask() const { return 16; }
    // -1: the main result sets the value axis; else the calculated-data entry that does.
    virtual int32_t GetScaleDataIndex() const { return -1; }
    // The price plot drawn beneath this indicator: a default bars plot made through
    // the kind table (nullptr while no price-plot kind is registered); kinds that
    // carry their own price plot return theirs.
    virtual std::shared_ptr<CIndicatorSpec> GetPricePlotSpec() const;
    // The plot description: shown 1 and empty lists in the base.
    virtual CIndicatorPlotLinesRec GetDefaultHorzLines() const;
    // Nothing; kinds set their colours, styles and default parameters here.
    virtual void SetDefaults() {}
    // False; kinds clamp their parameters and answer true when a value changed.
    virtual bool ValidateParams() { return false; }

    // GetName(shortName) in the text colour, ": ", then GetParamsText.
    BColorString GetLegendText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors,
                               bool shortName) const;
    // "123" in the text colour.
    virtual BColorString GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec& textColors) const;
    // The short name in the text colour, ": ", then GetValueText.
    BColorString GetValueLegendText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                                    const CChartDualRGBARec& textColors, int16_t decimals) const;
    // "12.345" in the text colour.
    virtual BColorString GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                                      const CChartDualRGBARec& textColors, int16_t decimals) const;

    // Nothing; kinds that read other tickers call back once per ticker they need.
    virtual void ForEachRequiredTicker(const std::function<void(const CTickerID&)>& callback) const;
    // False; kinds with a comparison ticker replace it when it equals oldTicker.
    virtual bool ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker);

    // The result series of the input; task (may be null) is polled for quit, cancel
    // and restart, which unwind as BException 9112, 9111, 9222. The base answers a
    // deep copy of the input.
    virtual CIndicatorData Calculate(const CIndicatorData& input, BMPTask* task);
    // Takes over what a Calculate on a private copy derived for display: the document
    // data and the calculated-data entries. Kinds that derive more extend it.
    virtual void ApplyCalculatedValues(const CIndicatorSpec& calculated);
    // input.MakeOutputSeries with its lines from resultStorage: how kinds start their
    // output and their working series.
    CIndicatorData MakeOutputSeries(const CIndicatorData& input) const;
    // The result of nested over input, calculated at once on this thread with this
    // spec's result storage, as a chart indicator without a task would store it: an
    // empty input gives empty lines (range 0..-1). Null throws BException 98765.
    CIndicatorData CalculateNested(const std::shared_ptr<CIndicatorSpec>& nested, const CIndicatorData& input) const;

    // The stored form: version, id, identity, the lists and blocks, the number of
    // calculated-data entries, 236 zero bytes.
    void StreamOut(BStream& stream) const;
    // Reads the stored form into this spec: the id only with keepId; calculated data
    // becomes that many empty entries (refused above kMaxCalculatedDataEntries); lists
    // and blocks shorter than this spec's before reading keep its entries beyond the
    // stored ones; then RefreshFromFile when refresh is set, then ValidateParams.
    // Throws the stream's BException on a short or malformed stream (this spec is then
    // partly read and must be discarded).
    void StreamIn(BStream& stream, bool keepId, bool refresh);
    static void StreamOutIdentity(const CIndicatorIdentityRec& identity, BStream& stream)
    {
        identity.StreamOut(stream);
    }
    static void StreamInIdentity(CIndicatorIdentityRec& identity, BStream& stream) { identity.StreamIn(stream); }

protected:
    // Bytes of zeros that end the stored form.
    static constexpr int32_t kReservedStreamBytes = 236;
};

// Stores value clamped into [low, high]; true when it changed.
bool ClampToRange(int32_t& value, int32_t low, int32_t high);
// Polls the task's command queue when task is not null: a pending quit, cancel or
// restart throws its task signal.
void PollTask(BMPTask* task);
