#pragma once
// The base of the chart undo actions. An action edits the chart of one chart view
// (reached only through ChartActionHost) and is kept in that chart's undo history;
// after every apply and revert it tells the view's window. A saved history is read
// back by making an empty action from its four-character code and streaming it in.
//
// Every failure that means "nothing to do" or "the target is gone" is BException
// kChartActionVoid; the undo history then drops the action with every later one.
// Actions check their target before they change anything, so a failing step leaves
// the chart as it was.

#include "charts/CChartPaneRec.h"
#include "containers/BVector.h"
#include "foundation/BAction.h"
#include "foundation/BVectorStream.h"

#include <array>
#include <cstdint>
#include <memory>

class CChartFile;
class CChartTextItem;
class CIndicator;
class CIndicatorIdentityRec;
class CIndicatorSpec;
class CLineStudy;
class ChartActionHost;

namespace vexil {
// Nothing to do, or the action's target no longer exists.
inline constexpr int32_t kChartActionVoid = 999111991;
// The eighteen action codes (case counts: 'TxTE').
inline constexpr std::array<int32_t, 18> kChartActionCodes = {
    FourCharCode("Body"), FourCharCode("XAxs"), FourCharCode("YAxs"), FourCharCode("PanH"), FourCharCode("PnSz"),
    FourCharCode("PnOr"), FourCharCode("PnRm"), FourCharCode("PlEd"), FourCharCode("IndA"), FourCharCode("IndR"),
    FourCharCode("IndM"), FourCharCode("LSAd"), FourCharCode("LSEd"), FourCharCode("LSRm"), FourCharCode("TxtA"),
    FourCharCode("TxTE"), FourCharCode("TxtR"), FourCharCode("Tmpl")};

// Enters every chart action into the chart model's action registry, so saved undo
// histories can be read.
void RegisterChartActions();
} // namespace vexil

// Where an indicator was taken from, and what went with it: scope 10000 only its
// plot (its spec kept), 100 its value axis, 1000 its pane (each kept as its stream).
struct ChartIndicatorSource
{
    int32_t pane = 0;
    int32_t axisId = 0;
    int32_t axis = 0;
    int32_t index = 0;
    int32_t scope = 10000;
    BVectorStream paneData;
    BVectorStream axisData;
    BVectorStream indicatorData;
    int32_t selectionKind = 0;
    int32_t selectionId = -1;
    BVector<CChartPaneSizeRec> sizes{1};
};

class CChartActionBase : public BAction
{
public:
    // An empty action of the code's kind (type code BAction::kNoTypeCode until its
    // stream is read); null for any other code.
    static std::unique_ptr<BAction> CreateByCode(int32_t code);

    void SetChartView(ChartActionHost* view) { mView = view; }
    ChartActionHost* GetChartView() const { return mView; }
    // A live preview is applied once and destroyed without entering a history; the
    // window ignores its announcements.
    bool IsLivePreview() const { return mLivePreview; }
    void SetLivePreview(bool preview) { mLivePreview = preview; }

protected:
    // The kinds of chart item a selection names, numbered as the chart view numbers them.
    static constexpr int32_t kSelectDateAxis = 10;
    static constexpr int32_t kSelectValueAxis = 100;
    static constexpr int32_t kSelectPane = 1000;
    static constexpr int32_t kSelectIndicator = 10000;
    static constexpr int32_t kSelectLineStudy = 100000;
    static constexpr int32_t kSelectTextItem = 1000000;
    // What went with a removed indicator (ChartIndicatorSource::scope).
    static constexpr int32_t kScopeAxis = 100;
    static constexpr int32_t kScopePane = 1000;
    static constexpr int32_t kScopePlot = 10000;

    // Without a view the action is an empty one made to read a stream: its code is
    // the placeholder until the stream gives it.
    CChartActionBase(int32_t typeCode, ChartActionHost* view) : BAction(view ? typeCode : kNoTypeCode), mView(view)
    {
    }

    // The view; an action without one fails.
    ChartActionHost& View() const;
    CChartFile& Chart() const;

    void AfterRedo(bool alreadyDone) override;
    void AfterUndo() override;

    [[noreturn]] static void Fail();
    static void FailUnless(bool condition)
    {
        if (!condition)
            Fail();
    }

    // The English menu name from the "Charts" table, its "xx" replaced by item.
    static BCFString ComposeName(const char* english, const BCFString& item = BCFString());

    // Pane size lists: allow-duplicates byte, int32 count, int32 byte size, entries.
    static void WriteSizes(BStream& stream, const BVector<CChartPaneSizeRec>& sizes);
    static void ReadSizes(BStream& stream, BVector<CChartPaneSizeRec>& sizes);
    // A nested snapshot: int32 length, then the bytes.
    static void WriteData(BStream& stream, const BVectorStream& data) { data.StreamOut(stream); }
    static void ReadData(BStream& stream, BVectorStream& data) { data.StreamIn(stream); }
    static void WriteName(BStream& stream, const BCFString& name);
    // An indicator spec of its own kind, its stored id kept and refreshed from its
    // document; a kind no longer known fails the read.
    static std::shared_ptr<CIndicatorSpec> ReadSpec(BStream& stream);
    static void ReadName(BStream& stream, BCFString& name);

    // Inserts a fresh copy of the study (of its concrete kind, reporting to the view)
    // or of the item at position (-1: at the end) of the pane's axis and makes its
    // view; the index it took. A study without a drawable shape fails with 98763.
    int32_t InsertLineStudy(const CLineStudy& study, int32_t pane, int32_t axis, int32_t position) const;
    int32_t InsertTextItem(const CChartTextItem& item, int32_t pane, int32_t axis, int32_t position) const;
    // Whether the selection is (kind, id); then nothing is selected any more.
    bool DeselectIf(int32_t kind, int32_t id) const;

    // ---- indicators (CChartActionBaseIndicators.cpp)
    // Fills source's place with where the indicator now is.
    void LocateIndicator(ChartIndicatorSource& source, int32_t specId) const;
    // The three snapshots, the selection to restore and the pane sizes of source.
    static void WriteSnapshots(BStream& stream, const ChartIndicatorSource& source);
    static void ReadSnapshots(BStream& stream, ChartIndicatorSource& source);
    // Takes the indicator of source's place out, with its axis or pane when it is the
    // last one there, keeping what went and the selection to restore.
    void RemoveIndicatorAtSource(ChartIndicatorSource& source, int32_t specId) const;
    // Puts back what RemoveIndicatorAtSource took; identity names the plot's kind.
    void RestoreIndicatorAtSource(ChartIndicatorSource& source, const CIndicatorIdentityRec& identity) const;
    // Adds the indicator to the pane's axis (-1: a new pane or a new axis in the pane,
    // with the default heading and axis settings), giving it and a new axis the ids
    // to reuse when not -1; pane, axis and index say where it went.
    void InsertNewIndicator(const std::shared_ptr<CIndicator>& indicator, int32_t& pane, int32_t& axis,
                            int32_t& index, int32_t reuseSpecId, int32_t reuseAxisId) const;
    // Takes out an indicator added at (pane, axis) with its axis or pane when it came
    // with one (the pane heights then as in sizes); reselects (kind, id) after.
    void RemoveAddedIndicator(int32_t pane, int32_t axis, int32_t specId, const BVector<CChartPaneSizeRec>& sizes,
                              int32_t kind, int32_t id) const;
    // The identity record in its stream form.
    static void WriteIdentity(BStream& stream, const CIndicatorIdentityRec& identity);
    static void ReadIdentity(BStream& stream, CIndicatorIdentityRec& identity);

    // Reselects a removed item after its undo when it exists again; nothing for a
    // negative id.
    void ReselectChartItem(int32_t kind, int32_t id) const;
    // Clears a selection inside pane before the pane goes; kind and id say what to
    // select again after an undo (id -1: nothing). A selected later pane keeps its
    // selection under its new index.
    void DeselectForPaneRemoval(int32_t pane, int32_t& kind, int32_t& id) const;

private:
    ChartActionHost* mView = nullptr;
    bool mLivePreview = false;
};
