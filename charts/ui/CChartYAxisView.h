#pragma once
// A value-axis column beside a pane: the axis line, major and minor ticks with value
// labels, and the small button that opens the pane menu. Each draw publishes the
// rows of its ticks for the pane's gridlines. Main thread only.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class StCGContext;

class CChartYAxisView : public BViewController
{
public:
    CChartYAxisView();

    OSType GetKind() override { return FourCharCode("ChYA"); }
    void SetUp(BPrice minimum, BPrice maximum, const BRGBAColorRec& background, const CChartDualRGBARec& frame,
               const CChartDualRGBARec& text, int16_t headingOffset, bool logarithmic, int16_t decimals,
               int16_t paneCount, bool paneHidden, int32_t axisId);
    void SetRange(BPrice minimum, BPrice maximum);
    void SetRangeAndFormat(BPrice minimum, BPrice maximum, bool logarithmic, int16_t decimals);
    void SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame, const CChartDualRGBARec& text);
    void SetDecimals(int16_t decimals);
    // Whether the user chose the axis's decimals: the labels then keep them; else they
    // take the decimals their step needs.
    void SetDecimalsChosen(bool chosen);
    void SetPaneCount(int16_t paneCount);
    // No axis: range 0, tag -1.
    void Clear();
    int32_t GetTag() const { return mTag; }
    int16_t GetEffectiveDecimals() const { return mEffectiveDecimals; }

    // The row of value in view coordinates, with the quantities of the last draw.
    float ValueToPixel(BPrice value) const;
    // Whether the pane button shows (two or more panes, the view as high as the
    // heading offset), and where: (6, 3) on the left, (w - 11, 3) on the right.
    bool GetPaneButtonPosition(float& x, float& y) const;

    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // 0 outside, without a range, span or axis; 2 on the pane button; else 1.
    ControlPartCode HitTest(HIPoint point) override;
    // A right column keeps to the parent's right edge and height; a left one stays put.
    void FinishSetUp() override;
    // The arrow over the pane button, else the pointing hand.
    OSStatus SetCursor(BCarbonEvent event, Point point, uint32_t modifiers) override;

    // Rows of the last draw's ticks in plot-area coordinates, top to bottom.
    const BVector<float>& GetMajorTickPositions() const { return mMajor; }
    const BVector<float>& GetMinorTickPositions() const { return mMinor; }
    // A value label the last draw wrote: its text, and the row in view coordinates
    // its text is centred on.
    struct DrawnLabel
    {
        BCFString text;
        float row = 0;
    };
    const std::vector<DrawnLabel>& GetDrawnLabels() const { return mLabels; }

private:
    void UpdateLabelFormat();
    bool IsLeftSide() const;

    BPrice mMinimum;
    BPrice mMaximum;
    BRGBAColorRec mBackground{0, 0, 0, 1};
    CChartDualRGBARec mFrame;
    CChartDualRGBARec mText;
    int16_t mHeadingOffset = 0;
    bool mLogarithmic = false;
    int16_t mDecimals = 2;
    int16_t mPaneCount = 1;
    bool mPaneHidden = false;
    int32_t mTag = -1;
    BRGBAColorRec mResolvedText{0, 0, 0, 1};
    double mLargestMagnitude = 0;
    int16_t mEffectiveDecimals = 2;
    bool mDecimalsChosen = false;
    float mSpan = 0;
    float mBase = 0;
    BPrice mLinearScale;
    BPrice mLogMinimum;
    BPrice mLogScale;
    BVector<float> mMajor;
    BVector<float> mMinor;
    std::vector<DrawnLabel> mLabels;
};
