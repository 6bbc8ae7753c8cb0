#pragma once
// The widget of a list control: a QTreeView with uniform rows over a BrowserModel,
// flat or, with a disclosure column, a tree whose triangles open and close containers. It turns clicks, keys, drags and cell edits into the rules of the
// list wrapper set up on it (BBrowser); forms place it as a promoted QTreeView.
// Main thread only.

#include "ui/BrowserTypes.h"
#include "ui/QtPlatformTypes.h"

#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

#include <utility>
#include <vector>

class QMimeData;

namespace vexil {

class BrowserModel;

class BrowserView : public QTreeView
{
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    BrowserModel& Model() const { return *mModel; }

    // The cell's edit starts when the owner allows it: the list's own editor for text
    // columns, the framework field for custom ones. False when nothing started.
    bool StartCellEdit(DataBrowserItemID item, DataBrowserPropertyID column);
    // Ends the list's own editor (committing its text unless commit is false).
    void EndPlatformEdit(bool commit);
    // The list's own editor and its cell; nullptr / 0 when none.
    QLineEdit* PlatformEditor() const { return mEditor; }
    DataBrowserItemID PlatformEditItem() const { return mEditItem; }
    DataBrowserPropertyID PlatformEditColumn() const { return mEditColumn; }

    // A drag of the items begins: each is offered to the owner ('BrAI'); the answer is
    // whether any was added to data.
    bool BeginDrag(const std::vector<DataBrowserItemID>& items, QMimeData& data);
    // The drag that started here ended with the action.
    void EndDrag(const QMimeData& data, uint32_t result);
    // Whether a drop of data on the item (0: the whole list) would be taken; a drag that
    // started in this list is refused without asking the owner.
    bool AcceptsDrag(const QMimeData* data, DataBrowserItemID item);

    // The selected item ids, ascending.
    std::vector<DataBrowserItemID> SelectedItems() const;
    // Replaces the selection with the shown items among ids (one selection change for
    // the lot: the window hears of each item whose state changed, then of the set);
    // the first of them in row order becomes the current row.
    void SelectItems(const DataBrowserItemID* ids, int32_t count);
    // The first and last selected rows; (-1, -1) without a selection.
    std::pair<int32_t, int32_t> SelectedRowSpan() const;
    // Shows the triangles in the model column (-1: none, a flat list).
    void SetDisclosureSection(int32_t section);
    // Shows a container open or closed without asking the owner.
    void ShowContainerOpen(DataBrowserItemID container, bool open);

    // Cell rectangle in the list's coordinates; empty when the item or column is not shown.
    QRect CellRect(DataBrowserItemID item, int32_t modelColumn) const;
    // The painter of the custom-cell draw in progress.
    static QPainter* sDrawContext;
    // The list a drag started from; nullptr when none.
    static QPointer<QWidget> sDragSource;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class BrowserDelegate;
    // The click rules shared by the rows area and the header; true when consumed.
    bool PreClick(QMouseEvent& event, bool header);
    void AfterClick();
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    // Tells the owner of each item whose selection changed, then of the set.
    void NotifySelection(const std::vector<DataBrowserItemID>& deselected,
                         const std::vector<DataBrowserItemID>& selected);
    // The user clicked a triangle: the owner opens or closes the container.
    void ContainerToggled(const QModelIndex& index, bool open);
    void HeaderClicked(int section);
    // Keeps the rows high enough for the font's text.
    void FollowFont();

    BrowserModel* mModel;
    QPointer<QLineEdit> mEditor;
    DataBrowserItemID mEditItem = 0;
    DataBrowserPropertyID mEditColumn = 0;
    bool mAllowEdit = false;
    // Set while the list itself changes the selection or a container's shown state.
    bool mQuiet = false;
};

// The list widget behind a list control; null for any other control.
inline BrowserView* ViewOf(ControlRef control) { return qobject_cast<BrowserView*>(control); }

} // namespace vexil
