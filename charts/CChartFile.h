#pragma once
// The document of one chart: its ticker, chart-wide and date-axis settings, and the
// panes with their value axes, indicators, line studies and text items; also the
// chart's undo history. Items are found by ids unique in the running program; every
// lookup walks panes, then axes, then the list, from the first, and stops at the
// first match. Main thread only; indicators calculate on their own tasks and their
// specifications are changed by copy-and-swap.

#include "charts/CChartPaneRec.h"
#include "charts/CChartSpecsRec.h"
#include "charts/CChartXAxisRec.h"
#include "containers/BVector.h"
#include "foundation/BActionUndoer.h"
#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class BStream;
class CChartTextItem;
class CChartYAxisRec;
class CIndicator;
class CIndicatorData;
class CLineStudy;
class CQuoteLineSeries;
class CSystemTestAcctgRec;

namespace vexil {
class EventTarget;
// The chart image's file types.
inline constexpr OSType kChartFileType = FourCharCode("VXLc");
inline constexpr OSType kChartTemplateFileType = FourCharCode("VXLe");
inline constexpr int32_t kChartImageVersion = 1;
// A pane or value-axis index past the end of its list.
inline constexpr int32_t kChartIndexErr = 98763;
// Sides of a pane, as the side arguments take them.
inline constexpr int32_t kLeftSide = 0;
inline constexpr int32_t kRightSide = 1;
} // namespace vexil

class CChartFile : public BActionUndoer
{
public:
    CTickerID ticker;
    CChartSpecsRec specs;
    CChartXAxisRec xAxis;
    BVector<std::shared_ptr<CChartPaneRec>> panes{1};

    // No ticker, default settings, no panes, an empty undo history.
    CChartFile();
    ~CChartFile() override;

    // ---- lookups by id: -1, false or empty when nothing matches
    int32_t FindPaneOfYAxis(int32_t axisId) const;
    int32_t FindPaneOfIndicator(int32_t specId) const;
    int32_t FindPaneOfLineStudy(int32_t id) const;
    int32_t FindPaneOfTextItem(int32_t id) const;
    int32_t FindYAxisIndex(int32_t axisId) const;
    bool YAxisExists(int32_t axisId) const { return FindYAxisIndex(axisId) != -1; }
    std::shared_ptr<CChartYAxisRec> FindYAxis(int32_t axisId) const;
    std::shared_ptr<CChartYAxisRec> FindYAxisOfIndicator(int32_t specId) const;
    int32_t GetYAxisIdOfIndicator(int32_t specId) const;
    int32_t GetYAxisIdOfLineStudy(int32_t id) const;
    int32_t GetYAxisIdOfTextItem(int32_t id) const;
    std::shared_ptr<CIndicator> FindIndicator(int32_t specId) const;
    bool IndicatorExists(int32_t specId) const { return FindIndicator(specId) != nullptr; }
    int32_t FindIndicatorIndex(int32_t specId) const;
    std::shared_ptr<CLineStudy> FindLineStudy(int32_t id) const;
    bool LineStudyExists(int32_t id) const { return FindLineStudy(id) != nullptr; }
    int32_t FindLineStudyIndex(int32_t id) const;
    std::shared_ptr<CChartTextItem> FindTextItem(int32_t id) const;
    bool TextItemExists(int32_t id) const { return FindTextItem(id) != nullptr; }
    int32_t FindTextItemIndex(int32_t id) const;
    // The first axis whose scale group is group.
    std::shared_ptr<CChartYAxisRec> FindYAxisOfScaleGroup(int32_t group) const;
    int32_t GetIndicatorCount(int32_t axisId) const;

    // ---- lookups by position (zero-based; out of range: false, 0 or empty)
    bool IsValidYAxisIndex(int32_t pane, int32_t axis) const;
    bool IsValidIndicatorIndex(int32_t pane, int32_t axis, int32_t k) const;
    bool IsValidLineStudyIndex(int32_t pane, int32_t axis, int32_t k) const;
    bool IsValidTextItemIndex(int32_t pane, int32_t axis, int32_t k) const;
    int32_t GetYAxisCount(int32_t pane) const;
    // A side is taken by an axis at that location or on both sides.
    bool PaneHasYAxisOnSide(int32_t pane, int32_t side) const;
    std::shared_ptr<CChartYAxisRec> GetPaneYAxisOnSide(int32_t pane, int32_t side) const;
    bool AnyPaneHasYAxisOnSide(int32_t side) const;
    bool HasLineStudiesOrTextItems() const;
    // Whether an axis of the pane holds a drawing, and the index of the first such axis
    // (the axis count when none).
    std::pair<bool, int32_t> PaneHasDrawings(int32_t pane) const;
    void GetPaneSizes(BVector<CChartPaneSizeRec>& sizes) const;
    // Copies heights and flags only when there is exactly one entry per pane (and a pane).
    void SetPaneSizes(const BVector<CChartPaneSizeRec>& sizes);
    int32_t CountHiddenPanes() const;

    // ---- edits
    // Places the indicator: any negative pane makes a new pane at the bottom (heights
    // rescaled so the new one gets 1 / (2n + 1)), axis -1 a new axis in the pane (its
    // side chosen against the pane's other axes); position -1 (or past the end)
    // appends. Answers the index in the axis's list. A pane or axis index past its list
    // throws 98763 before anything changes.
    int32_t InsertIndicator(const std::shared_ptr<CIndicator>& indicator, int32_t pane, int32_t axis,
                            int32_t position);
    // InsertIndicator, then the indicator is given the chart's data range of series.
    int32_t AddIndicator(const CQuoteLineSeries& series, const std::shared_ptr<CIndicator>& indicator, int32_t pane,
                         int32_t axis, int32_t position);
    // The pane and axis must exist (98763 otherwise).
    int32_t InsertLineStudy(const std::shared_ptr<CLineStudy>& study, int32_t pane, int32_t axis, int32_t position);
    int32_t InsertTextItem(const std::shared_ptr<CChartTextItem>& item, int32_t pane, int32_t axis, int32_t position);
    // InsertLineStudy, then the study gets the data range and announces itself.
    int32_t AddLineStudy(const CQuoteLineSeries& series, const std::shared_ptr<CLineStudy>& study, int32_t pane,
                         int32_t axis, int32_t position);
    // Removes the pane; the others are scaled back to a total of 1 (equal shares when
    // the removed one held everything or the rest sum to nothing). Nothing for an index
    // outside the list.
    void RemovePane(int32_t pane);
    // Moves the axis to location, moving or hiding the axis already on that side so a
    // pane shows at most one axis per side. False when the axis is unknown or already there.
    bool SetYAxisLocation(int32_t axisId, int16_t location);
    void ClearDrawings();

    // ---- data ranges
    // The series from its first line to the last but the date axis's bars back, with
    // the chart's periodicity.
    CIndicatorData MakeSeriesRange(const CQuoteLineSeries& series) const;
    // Pane -1: every pane; axis id -1: every axis of the panes chosen.
    void SetIndicatorsSeries(const CQuoteLineSeries& series, int32_t pane, int32_t axisId);
    void SetLineStudiesSeries(const CQuoteLineSeries& series, int32_t pane, int32_t axisId);
    void RecomputeAxisRanges(int32_t firstBar, int32_t lastBar);

    // ---- tickers and notifications
    // The chart's ticker, then every ticker its indicators read, inserted into tickers.
    void CollectTickers(BVector<CTickerID>& tickers) const;
    // Invalidates every indicator that reads that ticker besides the chart's own.
    void InvalidateIndicatorsOfTicker(const CTickerID& changed);
    // Asks every indicator to replace the old ticker; true when one did. Specs change
    // by copy-and-swap.
    bool NotifyIndicatorsOfChange(const CTickerID& oldTicker, const CTickerID& newTicker);
    // Every indicator, line study and text item reports to target from now on.
    void SetEventTarget(vexil::EventTarget* target);

    // ---- plot switches
    // Switches every price plot to or from point and figure; the spec ids of the plots
    // that changed, in walk order.
    BVector<int32_t> SetPointAndFigure(bool on);
    // Gives the Binary Wave, Equity Line and trading-system indicators the system's
    // document and input values (the equity line also the accounting settings);
    // nothing when any of the three is missing. Specs change by copy-and-swap.
    void SetTradingSystemInputs(const StHandle* document, const BVector<BPrice>* prices,
                                const CSystemTestAcctgRec* equity);

    // ---- the chart image
    // Header (keeping a fingerprint already at the position), ticker, settings, date
    // axis and panes; without drawings the line-study and text-item counts are 0.
    void StreamOut(BStream& stream, OSType fileType, bool withoutDrawings) const;
    // Reads an image, appending its panes after the chart's own. Another file type
    // throws 900001, a newer version 900002. The image is read whole into a fresh chart
    // first, so a failure leaves this chart as it was. With keepIds the stored ids
    // stay and the id counters are raised past them.
    void StreamIn(BStream& stream, OSType fileType, vexil::EventTarget* target, bool keepIds);
    // Raises the spec, line-study and text-item counters past the chart's largest ids.
    void SyncIdCounters() const;
    // Carries the line studies and text items of the stored image's panes over to the
    // panes of this chart that show the same indicators (or the same price, volume or
    // open-interest scale); a missing or empty stream does nothing.
    void MergeDrawingsFrom(BStream* stream, OSType fileType);

protected:
    // The saved undo actions, made by the chart action registry.
    void ReadActions(BStream& stream) override;

private:
    // Moves everything read into a fresh chart over to this one.
    void TakeImageFrom(CChartFile& read);
};
