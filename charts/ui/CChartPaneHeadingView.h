#pragma once
// The heading strip of a chart pane: the indicators' coloured legends (the long form,
// or the short one when the long one does not fit), with a pulse behind the legends
// of indicators still calculating. Main thread only.

#include "charts/ChartPaneHeadingText.h"
#include "foundation/BColorString.h"
#include "foundation/BRGBAColorRec.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class StCGContext;

class CChartPaneHeadingView : public BViewController
{
public:
    // The heading's font size; the chart view lays its panes out with it too.
    static constexpr float kTextSize = 11.0f;

    OSType GetKind() override { return FourCharCode("ChPH"); }
    OSType GetViewKind() const override { return FourCharCode("ChPH"); }

    void SetUp(const BColorString& longHeading, const BColorString& shortHeading, int16_t alignment,
               const std::vector<vexil::CChartPaneHeadElementInfo>& elements, const BRGBAColorRec& highlight);
    void SetTexts(const BColorString& longHeading, const BColorString& shortHeading,
                  const std::vector<vexil::CChartPaneHeadElementInfo>& elements);
    // Starts the pulse unless it runs; no redisplay.
    void StartAnimation();
    uint32_t GetAnimationStart() const { return mAnimationStart; }
    const BColorString& GetLongHeading() const { return mLong; }
    const BColorString& GetShortHeading() const { return mShort; }
    const std::vector<vexil::CChartPaneHeadElementInfo>& GetElements() const { return mElements; }
    // The width the heading's text may take: the long text is drawn when it fits in it.
    float GetTextRoom() const { return GetWidth() - 12.0f; }

    void Draw(StCGContext& context, int32_t flags);
    using BViewController::Draw;
    void DrawContent(CGContextRef context) override;
    // Nothing below the full heading height; else 1 inside the bounds.
    ControlPartCode HitTest(HIPoint point) override;
    OSStatus SetCursor(BCarbonEvent event, Point point, uint32_t modifiers) override;
    void FinishSetUp() override;

private:
    BColorString mLong;
    BColorString mShort;
    int16_t mAlignment = 1;
    std::vector<vexil::CChartPaneHeadElementInfo> mElements;
    BRGBAColorRec mHighlight{0, 0, 0, 1};
    uint32_t mAnimationStart = 0;
};
