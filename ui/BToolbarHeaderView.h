#pragma once
// The strip behind a window's toolbar items: the toolbar background, an optional
// separator along its bottom edge and dotted divider lines next to chosen items. It
// widens with its window. Main thread only.

#include "ui/BViewController.h"

#include <QPointer>
#include <QWidget>

#include <vector>

// One dotted divider line of a toolbar header, next to one of its items.
struct BToolbarHeaderDividerRec
{
    QPointer<QWidget> itemView;   // the item the divider stands next to; none is drawn once it is gone
    int16_t offset = 0;           // horizontal distance from the chosen edge of the item
    bool atLeftEdge = true;       // measured from the item's left edge, else from its right edge
};

class BToolbarHeaderView : public BViewController
{
public:
    BToolbarHeaderView() = default;

    OSType GetViewKind() const override { return FourCharCode("BTBH"); }

    // The height of a header placed at full height: room for icons with two-line labels.
    static constexpr int16_t kFullHeight = 56;

    // atOrigin: moved to (0, 0); fullHeight: 56 high; fullWidth: as wide as the window's
    // content. Then sent behind its siblings and bound to its superview's left and
    // right sides so it widens with the window.
    void Place(bool fullHeight, bool fullWidth, bool atOrigin, bool separator);
    bool HasSeparator() const { return mSeparator; }

    // Dividers are drawn in the order added.
    void AddDivider(const BToolbarHeaderDividerRec& divider);
    const std::vector<BToolbarHeaderDividerRec>& GetDividers() const { return mDividers; }

    // The background (all but the bottom row), the separator, then the dividers, each
    // from y 2 to the height - 4.
    void DrawRegion(CGContextRef context, RgnHandle region) override;

private:
    bool mSeparator = false;
    std::vector<BToolbarHeaderDividerRec> mDividers;
};
