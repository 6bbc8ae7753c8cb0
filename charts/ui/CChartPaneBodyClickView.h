#pragma once
// A transparent view over a pane's plot area that takes the pane's clicks. It leaves
// the cursor to the chart view, which knows what lies under the point. Main thread only.

#include "ui/BViewController.h"

#include <QWidget>

namespace vexil {
// Sent to the chart view when the cursor moves over a pane body: '----' the click
// view, 'PlcL' the point in it, 'Modi' the modifier keys.
inline constexpr uint32_t kEventPaneCursor = FourCharCode("PCSC");
inline constexpr OSType kPaneCursorPoint = FourCharCode("PlcL");
inline constexpr OSType kPaneCursorModifiers = FourCharCode("Modi");
} // namespace vexil

class CChartPaneBodyClickView : public BViewController
{
public:
    OSType GetKind() override { return FourCharCode("ChPC"); }
    OSType GetViewKind() const override { return FourCharCode("ChPC"); }

    // 1 inside the bounds.
    ControlPartCode HitTest(HIPoint point) override;
    // Asks the chart view to choose the cursor; handled.
    OSStatus SetCursor(BCarbonEvent event, Point point, uint32_t modifiers) override;
};
