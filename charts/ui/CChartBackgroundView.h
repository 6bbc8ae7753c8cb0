#pragma once
// The chart's background under every other sub-view. Its lowest 15 pixels are left
// to the scroll bar; printed, it is outlined. Main thread only.

#include "foundation/BRGBAColorRec.h"
#include "ui/BViewController.h"

#include <QWidget>

class StCGContext;

class CChartBackgroundView : public BViewController
{
public:
    OSType GetKind() override { return FourCharCode("ChBk"); }
    OSType GetViewKind() const override { return FourCharCode("ChBk"); }

    void SetBackgroundColor(const BRGBAColorRec& background);
    const BRGBAColorRec& GetBackgroundColor() const { return mBackground; }

    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // All four edges follow the chart view.
    void FinishSetUp() override;

private:
    BRGBAColorRec mBackground{1, 1, 1, 1};
};
