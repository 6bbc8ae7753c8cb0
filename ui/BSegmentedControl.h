#pragma once
// A row of segments (its direct child buttons), numbered from 1: value = the selected
// segment, 0 none. A segment with an explicit content width is that width plus 8 wide.
// With the track handler, a press on a segment first goes to the owner window as 'BVTr'
// ('----' the control, 'mloc' the point in the control, 'kmod' the modifiers, 'cprt' a
// pointer to the segment number); a window answering 0 takes over the press.

#include "ui/BControl.h"
#include "ui/BIconRegistry.h"

class QImage;

// Segment behaviours.
constexpr uint32_t kHISegmentBehaviorMomentary = 0;
constexpr uint32_t kHISegmentBehaviorRadio = 1;
constexpr uint32_t kHISegmentBehaviorToggles = 2;
constexpr uint32_t kHISegmentBehaviorSticky = 3;

class BSegmentedControl : public BControl
{
public:
    using BControl::BControl;

    // The control value.
    int32_t GetTrackedValue() const override { return GetValue(); }

    // A new control of count segments at (x, y), 24 high, in window (when given); every
    // segment gets behaviour (when not 0) and contentWidth (when > 0); then SizeToFit, the
    // hit handler, and shown when show is set. This wrapper is attached to it.
    void Create(uint32_t count, WindowRef window, float contentWidth, float x, float y, bool show, uint32_t behaviour);
    // Installs the 'BVTr' handler on every segment, present and future, once.
    void InstallTrackHandler();

    uint32_t GetSegmentCount() const;
    // 1 when the segment is on; 0 for a missing segment.
    int32_t GetSegmentValue(uint32_t segment) const;
    // The explicit content width; 0 when automatic or missing.
    float GetSegmentContentWidth(uint32_t segment) const;
    bool IsSegmentEnabled(uint32_t segment) const;
    // Adds radio segments or removes the last ones.
    void SetSegmentCount(uint32_t count);
    void SetSegmentBehavior(uint32_t segment, uint32_t behaviour);
    void SetAllBehaviors(uint32_t behaviour);
    void SetSegmentValue(uint32_t segment, int32_t value);
    void SetSegmentEnabled(uint32_t segment, bool enabled);
    // A click on the segment processes command.
    void SetSegmentCommand(uint32_t segment, uint32_t command);
    void SetSegmentContentWidth(uint32_t segment, float width);
    void SetAllContentWidths(float width);
    void SetSegmentAutoWidth(uint32_t segment);
    void SetSegmentIconRef(uint32_t segment, const IconRef& icon);
    void SetSegmentLabel(uint32_t segment, const BCFString& label);
    void SetSegmentImage(uint32_t segment, const QImage& image);
    // Frame width = the sum over the segments of (content width + 8).
    void SizeToFit();
};
