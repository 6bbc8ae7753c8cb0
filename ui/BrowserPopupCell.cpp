/*
 * Routes left presses in custom cells to the list's TrackItem and, separately, pops up a menu over
 * a cell on request. AttachCellTracking puts a CellTracking filter on the list's viewport; the
 * filter sees a press before the viewport does, finds the cell under it and consumes the press
 * when tracking answers 0. PopUpCellMenu lets DecideCellPopUp judge the selection, click and
 * window, then shows the menu and turns the choice into its result.
 */
#include "ui/BrowserPopupCell.h"

#include "foundation/ErrorTexts.h"
#include "ui/BBrowser.h"
#include "ui/BMenu.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/BrowserModel.h"
#include "ui/BrowserView.h"
#include "ui/WindowEventBridge.h"

#include <QMouseEvent>

namespace vexil {

namespace {

// Marks a viewport that already has its filter: the constructor sets it and AttachCellTracking
// searches for it.
const char* const kPopupCellTrackerName = "vexilBrowserCellTracking";

bool IsActiveNonFloating(const QWidget* control)
{
    if (control == nullptr)
        return false;
    const QWidget* window = control->window();
    // A Qt::Tool window counts as floating, so it fails even while active.
    return window->isActiveWindow() && window->windowType() != Qt::Tool;
}

// Watches the rows area of one list; a child of that area, so it ends with it.
class CellTracking : public QObject
{
public:
    explicit CellTracking(BrowserView& view) : QObject(view.viewport()), mView(&view)
    {
        setObjectName(QString::fromLatin1(kPopupCellTrackerName));
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        // Exceptions must not escape into Qt's event dispatch. After one is reported, the press
        // goes on to the list as if untracked.
        try {
            return Track(*press);
        } catch (...) {
            ReportCaughtException();
        }
        return false;
    }

private:
    // True when the window's tracking answered nothing hit.
    bool Track(const QMouseEvent& press)
    {
        BBrowser* list = BBrowser::FromControl(mView);
        const QModelIndex index = mView->indexAt(press.position().toPoint());
        if (list == nullptr || !index.isValid())
            return false;
        const BrowserModel::Column& column = mView->Model().ColumnAt(index.column());
        if (column.property.propertyType != kDataBrowserCustomType)
            return false;
        const DataBrowserItemID item = DataBrowserItemID(index.internalId());
        const QRect cell = mView->CellRect(item, index.column());
        // The press arrives in viewport coordinates, which differ from the list's by the
        // viewport's offset within it.
        const QPoint start = mView->viewport()->mapTo(mView, press.position().toPoint());
        // Bottom and right are exclusive: a cell at top 40 with height 18 ends at 58, where
        // QRect::bottom() would give 57.
        const Rect bounds{int16_t(cell.top()), int16_t(cell.left()), int16_t(cell.top() + cell.height()),
                          int16_t(cell.left() + cell.width())};
        return list->TrackItem(item, column.property.propertyID, bounds, Point{int16_t(start.y()), int16_t(start.x())},
                               ToModifiers(press.modifiers())) == 0;
    }

    BrowserView* mView;
};

} // namespace

uint16_t PopUpCellMenu(const CellPopUpMenu& request)
{
    if (request.list == nullptr)
        return 0;
    BBrowser& list = *request.list;
    const CellPopUp decision = DecideCellPopUp(list.GetSelectedCount(), request.flag,
                                               list.IsRowSelectedAt(request.clickV),
                                               IsActiveNonFloating(list.GetControlRef()));
    // A missing menu, or any other decision that shows nothing, leaves the caller's flag as it
    // was.
    if (decision == CellPopUp::NotHandled && request.handled != nullptr)
        *request.handled = false;
    if (decision != CellPopUp::Show || request.menu == nullptr)
        return 0;
    const QPoint global = list.GetControlRef()->mapToGlobal(QPoint(request.cell.left, request.cell.top));
    const Point origin = CellPopUpOrigin(Rect{int16_t(global.y()), int16_t(global.x()), 0, 0});
    BMenu menu(request.menu);
    if (request.current != 0)
        menu.CheckOnlyItem(request.current);
    const uint16_t chosen = menu.PopUpSelect(origin.v, origin.h, request.current);
    // Set even when the menu was dismissed without a choice.
    if (request.handled != nullptr)
        *request.handled = true;
    return CellPopUpResult(chosen, request.current);
}

void AttachCellTracking(const BBrowser& list)
{
    auto* view = qobject_cast<BrowserView*>(list.GetControlRef());
    if (view == nullptr ||
        view->viewport()->findChild<QObject*>(QString::fromLatin1(kPopupCellTrackerName), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    // The viewport owns the filter as its QObject parent and deletes it.
    new CellTracking(*view);
}

} // namespace vexil
