#pragma once
// The frame of one chart pane: it holds the pane's value-axis columns, heading and
// plot area, and draws the border between it and the pane below. Main thread only.

#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>

class StCGContext;

class CChartPaneRectView : public BViewController
{
public:
    OSType GetKind() override { return FourCharCode("ChPR"); }
    OSType GetViewKind() const override { return FourCharCode("ChPR"); }

    void SetUp(int16_t paneIndex, int16_t paneCount, const BRGBAColorRec& background,
               const CChartDualRGBARec& frame, float axisColumnWidth);
    void SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame);
    void SetPaneIndex(int16_t paneIndex, int16_t paneCount);
    int16_t GetPaneIndex() const { return mPaneIndex; }
    int16_t GetPaneCount() const { return mPaneCount; }

    // The next drawing also strokes the pane's top border line, then forgets it.
    void SetStrokeTopBorderOnce(bool stroke) { mStrokeTopBorder = stroke ? 1 : 0; }
    bool GetStrokeTopBorderOnce() const { return mStrokeTopBorder != 0; }

    // Every pane but the last draws its bottom border.
    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    void FinishSetUp() override;

private:
    int16_t mPaneIndex = 0;
    int16_t mPaneCount = 1;
    BRGBAColorRec mBackground{1, 1, 1, 1};
    CChartDualRGBARec mFrame;
    float mAxisColumnWidth = 64.0f;
    uint8_t mStrokeTopBorder = 0;
};
