/*
 * Moves and stretches the direct child widgets of a resized view, choosing each one's share from
 * the number stored on it. ApplyAutoLayout reads that number and passes it to AutoLayoutRule,
 * which touches no widget itself. Changes add to the current geometry, so each resize must be
 * applied exactly once.
 */
#include "ui/BAutoLayout.h"

#include <QVariant>
#include <QWidget>

namespace vexil {

namespace {

constexpr const char* kControlIdProperty = "controlId";

} // namespace

AutoLayoutMove AutoLayoutRule(int32_t controlId, int16_t dw, int16_t dh, int32_t idOffset)
{
    AutoLayoutMove m;
    const int32_t id = controlId - idOffset;
    if (id < 2000)
        return m;
    // Integer division picks the range: 14010 gives 14, so a change of (30, 20) moves the control
    // down 20 and widens it by 30.
    switch (id / 1000) {
    case 2: m.dx = dw; break;
    case 3: m.dy = dh; break;
    case 4: m.dx = dw; m.dy = dh; break;
    case 10: m.dWidth = dw; break;
    case 11: m.dHeight = dh; break;
    case 12: m.dWidth = dw; m.dHeight = dh; break;
    case 14: m.dy = dh; m.dWidth = dw; break;
    case 15: m.dx = dw; m.dHeight = dh; break;
    default: break;
    }
    return m;
}

int32_t GetControlId(const QWidget* widget)
{
    if (widget == nullptr)
        return 0;
    return widget->property(kControlIdProperty).toInt();
}

void SetControlId(QWidget* widget, int32_t controlId)
{
    if (widget != nullptr)
        widget->setProperty(kControlIdProperty, controlId);
}

void ApplyAutoLayout(QWidget* root, int16_t dw, int16_t dh, int32_t idOffset)
{
    if (root == nullptr || (dw == 0 && dh == 0))
        return;
    const auto children = root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // A child that is a window of its own has its geometry in screen coordinates, not the
        // parent's.
        if (child->isWindow())
            continue;
        const AutoLayoutMove m = AutoLayoutRule(GetControlId(child), dw, dh, idOffset);
        if (m.dx == 0 && m.dy == 0 && m.dWidth == 0 && m.dHeight == 0)
            continue;
        const QRect g = child->geometry();
        child->setGeometry(int16_t(g.x() + m.dx), int16_t(g.y() + m.dy), int16_t(g.width() + m.dWidth),
                           int16_t(g.height() + m.dHeight));
    }
}

} // namespace vexil
