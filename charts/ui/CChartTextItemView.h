#pragma once
// The view of one text item over a pane's plotting area: draws it through
// DrawChartTextItem and is hit inside the bounds of its last draw.

#include "charts/CChartTextItem.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/ChartTextItemDrawing.h"
#include "indicators/engine/CIndicatorData.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <memory>

class CChartTextItemView : public BViewController
{
public:
    CChartTextItemView();

    OSType GetKind() override { return FourCharCode("TxtI"); }
    void Configure(const CIndicatorData& data, BVector<float>* xPositions, int32_t firstVisible, int32_t lastVisible,
                   const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing, const BRGBAColorRec& background,
                   int32_t itemId);
    void SetBarRange(int32_t firstVisible, int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                     int16_t barSpacing);
    void SetIndicatorData(const CIndicatorData& data);
    void SetBackgroundColor(const BRGBAColorRec& background);
    // Copies every field of item, id and event target included.
    void SetTextItem(const CChartTextItem& item);
    const CChartTextItem& GetTextItem() const { return mItem; }
    bool IsShown() const { return true; }
    bool IsHitAt(HIPoint point) { return HitTest(point) != 0; }
    int16_t GetHitPartAt(HIPoint point) { return HitTest(point); }
    bool IsNothingToDraw() const;
    int32_t GetTag() const { return mTag; }
    const ChartTextItemRects& GetLastRects() const { return mRects; }
    const vexil::ChartSelectionLayer& GetSelectionLayer() const { return mPicture.GetLayer(); }

    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // All four edges follow the parent.
    void FinishSetUp() override;
    // 1 inside the view and the bounds of the last draw.
    ControlPartCode HitTest(HIPoint point) override;

private:
    CIndicatorData mData;
    BVector<float>* mXPositions = nullptr;
    int32_t mFirstVisible = 0;
    int32_t mLastVisible = -1;
    std::shared_ptr<CChartYAxisRec> mAxis;
    int16_t mBarSpacing = 1;
    BRGBAColorRec mBackground{0, 0, 0, 1};
    CChartTextItem mItem{nullptr};
    ChartTextItemRects mRects;
    ChartTextStyleCache mTextStyle;
    ChartTextStyleCache mSymbolStyle;
    KeptSelectionPicture mPicture;
    int32_t mTag = 0;
};
