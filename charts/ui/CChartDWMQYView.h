#pragma once
// A corner beside the date axis naming the chart's periodicity, with the mark of the
// pop-up that changes it (the chart view opens the menu). The left corner is the one
// whose frame starts within 2 px of the chart view's left edge. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>

class StCGContext;

class CChartDWMQYView : public BViewController
{
public:
    CChartDWMQYView();
    OSType GetKind() override { return FourCharCode("ChDW"); }
    OSType GetViewKind() const override { return FourCharCode("ChDW"); }

    void SetUp(const BRGBAColorRec& background, const CChartDualRGBARec& frame, const CChartDualRGBARec& text,
               const BCFString& periodicityName);
    void SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame, const CChartDualRGBARec& text);
    void SetText(const BCFString& text);
    // No redisplay when the flag does not change.
    void SetShown(bool shown);
    bool IsShown() const { return mShown != 0; }
    const BCFString& GetText() const { return mText; }

    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // 1 when shown and the point lies in the bounds.
    ControlPartCode HitTest(HIPoint point) override;

private:
    BRGBAColorRec mBackground{0, 0, 0, 1};
    CChartDualRGBARec mFrame;
    CChartDualRGBARec mTextColor;
    BCFString mText;
    uint8_t mShown = 0;
};
