// The selection of a list control and the opening and closing of its containers:
// the parts of the view that speak of items rather than of rows under a parent.

#include "ui/BrowserView.h"

#include "foundation/ErrorTexts.h"
#include "ui/BBrowser.h"
#include "ui/BrowserModel.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace vexil {

namespace {

// Restores a flag on leaving, so nested quiet changes stay quiet.
class QuietScope
{
public:
    // If an outer scope has set the flag, an inner one saves true and leaves true behind; only the
    // outer one brings back false. The destructor also does this when an exception passes through.
    explicit QuietScope(bool& flag) : mFlag(flag), mSaved(flag) { mFlag = true; }
    ~QuietScope() { mFlag = mSaved; }
    // A copy would restore the saved value a second time, possibly while another scope still needs
    // the flag.
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    bool& mFlag;
    bool mSaved;
};

// Takes column 0 of each row, since whole rows are selected and the id is the same across a row.
// The result follows the order of the ranges and may hold an id twice, so callers sort it and
// remove duplicates.
std::vector<DataBrowserItemID> IdsOf(const QItemSelection& ranges, const BrowserModel& model)
{
    std::vector<DataBrowserItemID> ids;
    for (const QItemSelectionRange& r : ranges)
        for (int row = r.top(); row <= r.bottom(); ++row)
            ids.push_back(DataBrowserItemID(model.index(row, 0, r.parent()).internalId()));
    return ids;
}

// Both lists must be sorted ascending, as SelectedItems returns them; set_difference gives wrong
// results otherwise. {1, 3, 5} without {3, 6} leaves {1, 5}.
std::vector<DataBrowserItemID> Difference(const std::vector<DataBrowserItemID>& a,
                                          const std::vector<DataBrowserItemID>& b)
{
    std::vector<DataBrowserItemID> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

} // namespace

std::vector<DataBrowserItemID> BrowserView::SelectedItems() const
{
    std::vector<DataBrowserItemID> ids = IdsOf(selectionModel()->selection(), *mModel);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Ids the model does not know are skipped, and a null pointer or a count of 0 clears the
// selection.
void BrowserView::SelectItems(const DataBrowserItemID* ids, int32_t count)
{
    // Compared with the selection afterwards, so items that stay selected are not reported: going
    // from {1, 2} to {2, 3} reports 1 as deselected and 3 as selected.
    const std::vector<DataBrowserItemID> before = SelectedItems();
    std::vector<QModelIndex> wanted;
    for (int32_t i = 0; ids != nullptr && i < count; ++i)
        if (const QModelIndex index = mModel->IndexOf(ids[i]); index.isValid())
            wanted.push_back(index);
    // By container, then by place in it, so neighbours merge into one range.
    std::sort(wanted.begin(), wanted.end(), [](const QModelIndex& a, const QModelIndex& b) {
        // Top-level items have an invalid parent, whose internalId is 0, so they form one group
        // like the children of any container.
        return a.parent().internalId() != b.parent().internalId() ? a.parent().internalId() < b.parent().internalId()
                                                                  : a.row() < b.row();
    });
    QItemSelection selection;
    const int lastColumn = std::max(0, mModel->ColumnCount() - 1);
    for (size_t i = 0; i < wanted.size();) {
        size_t j = i;
        // Rows 2, 3, 3, 5 under one parent become the ranges 2-3 and 5-5: the test lets a repeated
        // row through as well as the next one, and the gap before 5 starts a new range.
        while (j + 1 < wanted.size() && wanted[j + 1].parent().internalId() == wanted[i].parent().internalId() &&
               wanted[j + 1].row() <= wanted[j].row() + 1)
            ++j;
        selection.append(QItemSelectionRange(wanted[i], wanted[j].siblingAtColumn(lastColumn)));
        i = j + 1;
    }
    {
        // Clearing first and selecting the new ranges in a second call keeps both calls
        // linear: replacing one large scattered selection by another in one call has the
        // selection model compare every old range with every new one.
        QuietScope quiet(mQuiet);
        selectionModel()->clearSelection();
        selectionModel()->select(selection, QItemSelectionModel::Select);
        QModelIndex first;
        int32_t firstRow = -1;
        for (const QModelIndex& index : wanted)
            if (const int32_t row = mModel->RowOf(DataBrowserItemID(index.internalId())); firstRow < 0 || row < firstRow) {
                first = index;
                firstRow = row;
            }
        if (first.isValid())
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    // The quiet scope has closed by now, so if a handler of these notifications changes the
    // selection itself, that change is reported as usual.
    const std::vector<DataBrowserItemID> after = SelectedItems();
    NotifySelection(Difference(before, after), Difference(after, before));
}

// Ranges come in no fixed order and count rows within their container, so both ends go through
// RowOf before comparing. Ranges that translate to 4-6 and 1-2 give (1, 6).
std::pair<int32_t, int32_t> BrowserView::SelectedRowSpan() const
{
    std::pair<int32_t, int32_t> span{-1, -1};
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        const int32_t top = mModel->RowOf(DataBrowserItemID(mModel->index(r.top(), 0, r.parent()).internalId()));
        const int32_t bottom = mModel->RowOf(DataBrowserItemID(mModel->index(r.bottom(), 0, r.parent()).internalId()));
        if (span.first < 0 || top < span.first)
            span.first = top;
        span.second = std::max(span.second, bottom);
    }
    return span;
}

void BrowserView::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // While the list changes its own selection this stays silent; SelectItems reports the net
    // change once, instead of a clear followed by a new selection.
    if (!mQuiet)
        NotifySelection(IdsOf(deselected, *mModel), IdsOf(selected, *mModel));
}

// Deselected items are reported before selected ones, and the single notice for the whole set
// comes last, when the owner has heard of each item. Nothing is sent if both lists are empty or
// the model has no callbacks.
void BrowserView::NotifySelection(const std::vector<DataBrowserItemID>& deselected,
                                  const std::vector<DataBrowserItemID>& selected)
{
    BBrowser* owner = BBrowser::FromControl(this);
    if (owner == nullptr || !mModel->callbacks || (deselected.empty() && selected.empty()))
        return;
    auto notify = [&](std::vector<DataBrowserItemID> items, uint32_t notification) {
        // In row order, each item once.
        std::sort(items.begin(), items.end(), [this](DataBrowserItemID a, DataBrowserItemID b) {
            // Equal ids have the same row and so end up side by side, which unique needs to remove
            // them.
            return mModel->RowOf(a) < mModel->RowOf(b);
        });
        items.erase(std::unique(items.begin(), items.end()), items.end());
        for (DataBrowserItemID item : items)
            if (item != kDataBrowserNoItem)
                owner->ItemNotification(item, notification);
    };
    notify(deselected, kDataBrowserItemDeselected);
    notify(selected, kDataBrowserItemSelected);
    owner->ItemNotification(kDataBrowserNoItem, kDataBrowserSelectionSetChanged);
}

void BrowserView::SetDisclosureSection(int32_t section)
{
    setTreePosition(section < 0 ? 0 : section);
    setRootIsDecorated(section >= 0);
    // Limits only what the user can do; ShowContainerOpen can still expand a container from code.
    setItemsExpandable(section >= 0);
}

void BrowserView::ShowContainerOpen(DataBrowserItemID container, bool open)
{
    const QModelIndex index = mModel->IndexOf(container);
    if (!index.isValid() || isExpanded(index) == open)
        return;
    // setExpanded emits expanded or collapsed before it returns. Without the quiet flag,
    // ContainerToggled would take that for a user's click and ask the owner to open or close the
    // container again.
    QuietScope quiet(mQuiet);
    setExpanded(index, open);
}

void BrowserView::ContainerToggled(const QModelIndex& index, bool open)
{
    BBrowser* owner = BBrowser::FromControl(this);
    if (mQuiet || owner == nullptr || !index.isValid())
        return;
    try {
        const DataBrowserItemID container = DataBrowserItemID(index.internalId());
        // Qt already shows the new state here. The owner is first told that the user caused the
        // change and is then asked to open or close the container to match.
        owner->ItemNotification(container, kDataBrowserUserToggledContainer);
        if (open)
            owner->OpenContainer(container);
        else
            owner->CloseContainer(container);
    } catch (...) {
        ReportCaughtException();
    }
}

} // namespace vexil
