#pragma once
// The frame of one chart pane: it holds the pane's value-axis columns, heading and
// plot area. Main thread only.

#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>

class CChartPaneRectView : public BViewController
{
public:
    OSType GetKind() override { return FourCharCode("ChPR"); }

    // The next drawing also strokes the pane's top border line, then forgets it.
    void SetStrokeTopBorderOnce(bool stroke) { mStrokeTopBorder = stroke ? 1 : 0; }
    bool GetStrokeTopBorderOnce() const { return mStrokeTopBorder != 0; }

private:
    uint8_t mStrokeTopBorder = 0;
};
