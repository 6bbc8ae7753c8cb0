// The containers of a list with a disclosure column: which items are containers,
// and opening and closing them. A closed container holds no children; the window
// supplies them each time it opens, so a tree costs only what is shown.

#include "ui/BBrowser.h"

#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "ui/BrowserModel.h"
#include "ui/BrowserView.h"

using vexil::BrowserModel;
using vexil::BrowserView;

namespace {

using vexil::kParamErr;

using vexil::ViewOf;

} // namespace

DataBrowserPropertyID BBrowser::GetDisclosureColumn() const
{
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? 0 : view->Model().disclosureColumn;
}

OSStatus BBrowser::SetDisclosureColumn(DataBrowserPropertyID column, bool)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || (column != 0 && view->Model().ColumnOf(column) < 0))
        return kParamErr;
    view->Model().disclosureColumn = column;
    view->SetDisclosureSection(column == 0 ? -1 : view->Model().ColumnOf(column));
    return noErr;
}

bool BBrowser::AskIsContainer(DataBrowserItemID item)
{
    DataBrowserItemData cell;
    cell.property = kDataBrowserItemIsContainerProperty;
    try {
        SendBrowserEvent(FourCharCode("BrLk"), item, kDataBrowserItemIsContainerProperty, &cell);
    } catch (...) {
        ReportCaughtException();
        return false;
    }
    return cell.boolean;
}

OSStatus BBrowser::OpenContainer(DataBrowserItemID container)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || !view->Model().IsContainer(container))
        return kParamErr;
    BrowserModel& model = view->Model();
    if (model.IsOpen(container))
        return noErr;
    model.SetOpen(container, true);
    view->ShowContainerOpen(container, true);
    // The window adds the children now; AddItems sorts them among themselves.
    ItemNotification(container, kDataBrowserContainerOpened);
    return noErr;
}

OSStatus BBrowser::CloseContainer(DataBrowserItemID container)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || !view->Model().IsContainer(container))
        return kParamErr;
    BrowserModel& model = view->Model();
    if (!model.IsOpen(container))
        return noErr;
    ItemNotification(container, kDataBrowserContainerClosing);
    // The window may have removed the container while it heard of the closing.
    if (!model.Contains(container))
        return noErr;
    // Open sub-containers close first, so the window hears of each closing.
    const std::vector<DataBrowserItemID> children = model.ChildrenOf(container);
    for (DataBrowserItemID child : children)
        if (model.IsOpen(child))
            CloseContainer(child);
    const std::vector<DataBrowserItemID> remaining = model.ChildrenOf(container);
    model.Remove(remaining.data(), int32_t(remaining.size()));
    model.SetOpen(container, false);
    view->ShowContainerOpen(container, false);
    ItemNotification(container, kDataBrowserContainerClosed);
    return noErr;
}
