/*
 * Turns the mouse, key, drag and paint events of a list widget into calls on the BBrowser wrapper
 * attached to it, and lets the wrapper's answers decide how far Qt's own handling goes. A press in
 * the rows runs PreClick, then Qt's selection, then AfterClick; header presses reach PreClick
 * through eventFilter. Cell edits start in StartCellEdit, which picks Qt's line editor or the
 * wrapper's own field, and the line editor's state is cleared again in closeEditor. A drag runs
 * BeginDrag, the blocking exec and EndDrag, with sDragSource shared between lists in the meantime.
 * The wrapper is looked up on each event and may be null.
 */
#include "ui/BrowserView.h"

#include "foundation/AlertSeam.h"
#include "foundation/CharacterFilters.h"
#include "foundation/ErrorTexts.h"
#include "foundation/MenuModel.h"
#include "ui/BBrowser.h"
#include "ui/BEditText.h"
#include "ui/BTrashableDrag.h"
#include "ui/BWindow.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/BrowserGeometry.h"
#include "ui/BrowserModel.h"
#include "ui/DrawingGeometry.h"
#include "ui/MenuPopUp.h"
#include "ui/QtStrings.h"
#include "ui/TextInputRules.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace vexil {

namespace {

constexpr uint32_t kCommandKey = 0x100;
constexpr uint32_t kShiftKey = 0x200;

// Each key adds its own bit, so they combine: Ctrl with Shift gives 0x100 | 0x200 = 0x300. Qt
// modifiers other than these four, such as the keypad flag, leave no trace.
uint32_t Modifiers(Qt::KeyboardModifiers m)
{
    return ((m & Qt::ControlModifier) ? kCommandKey : 0) | ((m & Qt::ShiftModifier) ? kShiftKey : 0) |
           ((m & Qt::AltModifier) ? 0x800u : 0) | ((m & Qt::MetaModifier) ? 0x1000u : 0);
}

} // namespace

// Lent by BrowserDelegate::paint for the length of one DrawItem call. The painter belongs to Qt's
// paint pass, so drawing code must not keep it.
QPainter* BrowserView::sDrawContext = nullptr;
// A QPointer, so it turns null by itself if the source list is destroyed while a drag is still
// running.
QPointer<QWidget> BrowserView::sDragSource;

// Row heights, custom cells and the key rules of the list's own cell editor.
class BrowserDelegate : public QStyledItemDelegate
{
public:
    // The view is also the QObject parent: it deletes the delegate, so mView stays valid for the
    // delegate's whole life.
    explicit BrowserDelegate(BrowserView& view) : QStyledItemDelegate(&view), mView(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the width comes from Qt. The height is the model's for every cell, which uniform
        // row heights rely on: the view measures one row and applies the result to the rest.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), mView.Model().RowHeight());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const BrowserModel::Column& column = mView.Model().ColumnAt(index.column());
        BBrowser* owner = BBrowser::FromControl(&mView);
        // Built-in column types are drawn by Qt. A custom column falls back to Qt as well while no
        // wrapper is attached, since nobody could draw it.
        if (column.property.propertyType != kDataBrowserCustomType || owner == nullptr) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const DataBrowserItemState state =
            (option.state & QStyle::State_Selected) ? kDataBrowserItemIsSelected : kDataBrowserItemNoState;
        // The old value is put back rather than null, so a draw that happens inside another one
        // leaves the outer painter in place.
        QPainter* const previous = BrowserView::sDrawContext;
        BrowserView::sDrawContext = painter;
        // The same painter goes on to the next cells; save and restore keep the owner's pen, clip
        // or transform from leaking into them.
        painter->save();
        owner->DrawItem(DataBrowserItemID(index.internalId()), column.property.propertyID, state,
                        ToRectTruncated(option.rect));
        painter->restore();
        BrowserView::sDrawContext = previous;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (editor == nullptr)
            return nullptr;
        // The editor and its cell are recorded before the owner is notified, so a handler of the
        // start notification can already reach the field through PlatformEditor and change its
        // text.
        mView.mEditor = editor;
        mView.mEditItem = DataBrowserItemID(index.internalId());
        mView.mEditColumn = mView.Model().ColumnAt(index.column()).property.propertyID;
        if (BBrowser* owner = BBrowser::FromControl(&mView))
            owner->ItemNotification(mView.mEditItem, kDataBrowserEditStarted);
        return editor;
    }

protected:
    // Qt installs the delegate as event filter on the editors it creates, so keys arrive here
    // before the line edit sees them. Keys that HandleEditorKey leaves alone, and those during
    // which it threw, go on to the base delegate.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == mView.mEditor) {
            try {
                if (HandleEditorKey(*static_cast<QKeyEvent*>(event)))
                    return true;
            } catch (...) {
                ReportCaughtException();
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    // True when the key was consumed here.
    bool HandleEditorKey(QKeyEvent& key)
    {
        BBrowser* owner = BBrowser::FromControl(&mView);
        if (owner == nullptr)
            return false;
        const bool command = (key.modifiers() & Qt::ControlModifier) != 0;
        if (key.key() == Qt::Key_Escape) {
            // The edit ends and its value is dropped.
            if (!command)
                owner->SetIgnoreEdit(true);
            // Not consumed, because the base delegate closes the editor on Escape without
            // committing. The resulting closeEditor call resets the ignore flag for the next edit.
            return false;
        }
        if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
            // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; both mean
            // backwards.
            const bool backwards = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier) != 0;
            const DataBrowserPropertyID current = owner->GetEditingColumn();
            const DataBrowserPropertyID next = owner->GetNextEditableColumn(backwards);
            // Consumed either way: the view's own move to the next cell would skip the list's rules.
            if (next != current) {
                // The running edit is ended before the next one is requested, so the old cell's
                // stop notification is not mixed up with the new cell's start. When next equals
                // current there is nowhere to go and the edit stays open.
                owner->SetEditItem(kDataBrowserNoItem, 0);
                owner->SetEditItem(owner->GetSelectionAnchorFirst(), next);
            }
            return true;
        }
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            // Ends the edit at once, keeping its text.
            mView.EndPlatformEdit(true);
            return true;
        }
        // Shortcuts such as copy and paste are left to the line edit and do not pass the filter
        // below.
        if (command)
            return false;
        const QString typed = key.text();
        if (typed.isEmpty() || IsEditingOrEnterKey(typed.at(0).unicode()))
            return false;
        // Selected characters are counted apart because typing replaces them: with 10 characters
        // of which 3 are selected, only 7 remain once the new one goes in. Lengths are in UTF-16
        // units.
        TextFilterState state;
        state.length = int32_t(mView.mEditor->text().size());
        state.selected = int32_t(mView.mEditor->selectedText().size());
        state.maximum = owner->GetMaxLength();
        state.filter = owner->GetFilterProc();
        if (state.filter == nullptr)
            return false;
        // The filter has three outcomes. No value means the key is refused with a beep; the same
        // text means the line edit inserts it itself; different text is inserted here and the key
        // consumed, or the original would be typed too. A filter turning "a" into "A" takes the
        // last path.
        const std::optional<std::u16string> accepted = FilterTextInput(typed.toStdU16String(), state);
        if (!accepted) {
            Beep();
            return true;
        }
        if (*accepted == typed.toStdU16String())
            return false;
        mView.mEditor->insert(QString::fromStdU16String(*accepted));
        return true;
    }

    BrowserView& mView;
};

// Sets up Qt so that selection, scrolling and drags work as usual, while editing, expanding and
// sorting are left to the list's own rules.
BrowserView::BrowserView(QWidget* parent) : QTreeView(parent), mModel(new BrowserModel(this))
{
    // Has to come before the selectionModel() connection below: setModel creates the selection
    // model, and another setModel call would replace it and leave that connection on the old one.
    setModel(mModel);
    setItemDelegate(new BrowserDelegate(*this));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // A double-click belongs to the window (its notification, a cell edit), never
    // toggles a container: only the triangle and the arrow keys do.
    setExpandsOnDoubleClick(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    header()->setStretchLastSection(false);
    // Without clickable sections the header does not emit sectionClicked, and HeaderClicked would
    // not run.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // The header is itself a scroll area, so mouse presses go to its viewport and not to the
    // header object.
    header()->viewport()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &BrowserView::SelectionChanged);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { ContainerToggled(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { ContainerToggled(index, false); });
    connect(header(), &QHeaderView::sectionClicked, this, &BrowserView::HeaderClicked);
    // The starting font brings no FontChange event, so the first row height is fetched here.
    FollowFont();
}

void BrowserView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FollowFont();
}

void BrowserView::FollowFont()
{
    // Uniform rows take their height from the first row: a layout change makes the
    // view ask again.
    if (mModel->SetFontRowHeight(RowHeightForText(QFontMetrics(font()).height())))
        emit mModel->layoutChanged();
}

namespace {

// Reads the properties of a widget without attaching handlers to it.
class PropertyReader : public BControl
{
public:
    explicit PropertyReader(QWidget* widget) { mControl = widget; }
};

} // namespace

BrowserView::~BrowserView()
{
    if (sDragSource == this)
        sDragSource = nullptr;
    // A list closed with its edit field open still frees the field's wrapper, while
    // the field itself is alive.
    BEditText* field = nullptr;
    // The field pointer starts as null, so the delete does nothing if no pointer was written. This
    // must happen in the destructor body: QWidget's destructor, which deletes the child widgets,
    // runs after it.
    PropertyReader(this).GetProperty(FourCharCode("EFEF"), sizeof(field), &field, nullptr);
    delete field;
}

QRect BrowserView::CellRect(DataBrowserItemID item, int32_t modelColumn) const
{
    const QModelIndex index = mModel->IndexOf(item, modelColumn);
    if (!index.isValid())
        return {};
    QRect r = visualRect(index);
    if (r.isEmpty())
        return {};
    // visualRect speaks in viewport coordinates, and the viewport starts below the header. With a
    // header 20 high and no frame, a cell at viewport y 40 ends up at 60.
    return r.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

bool BrowserView::StartCellEdit(DataBrowserItemID item, DataBrowserPropertyID column)
{
    BBrowser* owner = BBrowser::FromControl(this);
    const int32_t modelColumn = mModel->ColumnOf(column);
    const QModelIndex index = mModel->IndexOf(item, modelColumn);
    // The index check also guards ColumnAt further down: a valid index means modelColumn is a real
    // column. It comes first, so the owner is not asked about a cell the model does not have.
    if (owner == nullptr || !index.isValid() || !owner->IsColumnEditable(column))
        return false;
    if (!owner->IsItemEditable(item, column))
        return false;
    // Scrolling comes before any geometry is taken, since both the field's rectangle and Qt's
    // editor are placed where the cell is shown now.
    scrollTo(index);
    if (mModel->ColumnAt(modelColumn).property.propertyType == kDataBrowserCustomType) {
        // The framework field sits a little inside the cell, its frame drawn within
        // it: a field wider than its cell would cover the next one.
        QRect cell = CellRect(item, modelColumn);
        // Only top and bottom move: a cell 20 high gives a field 16 high that starts 2 lower, at
        // the full cell width.
        cell.adjust(0, 2, 0, -2);
        owner->BeginEditField(item, column, ToRectTruncated(cell));
        return owner->HasEditField();
    }
    mAllowEdit = true;
    // The call names the base class, so it goes straight to Qt and not through this class's edit
    // override. AllEditTriggers makes Qt skip its trigger check, which the NoEditTriggers setting
    // would otherwise fail.
    const bool started = QAbstractItemView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    mAllowEdit = false;
    // mEditor was filled in by BrowserDelegate::createEditor during the call above.
    if (started && mEditor != nullptr) {
        mEditor->setFocus();
        // The cell's text, as the window set it when the edit started, is selected
        // whole however the edit started: typing replaces it.
        mEditor->selectAll();
    }
    return started;
}

// Does nothing when no editor is open, so callers need not check first. The commit has to precede
// the close, because closing releases the editor and its text with it.
void BrowserView::EndPlatformEdit(bool commit)
{
    if (mEditor == nullptr)
        return;
    QLineEdit* editor = mEditor;
    if (commit)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool BrowserView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Edits start only through the list's rules, never on the view's own triggers.
    return mAllowEdit && QTreeView::edit(index, trigger, event);
}

// Edits that the base delegate ends, by Escape or loss of focus, arrive here through its
// closeEditor signal; EndPlatformEdit calls it directly. The hint is replaced by NoHint so that Qt
// does not open an editor in a neighbouring cell by itself.
void BrowserView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    const bool ours = editor == mEditor && editor != nullptr;
    const DataBrowserItemID item = mEditItem;
    QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!ours)
        return;
    // The state is cleared before the owner hears of the stop, so an edit started from that
    // notification is not wiped out afterwards. The item was copied above for the same reason:
    // mEditItem is already 0 when the notification is sent.
    mEditor = nullptr;
    mEditItem = 0;
    mEditColumn = 0;
    if (BBrowser* owner = BBrowser::FromControl(this)) {
        owner->SetIgnoreEdit(false);
        owner->ItemNotification(item, kDataBrowserEditStopped);
    }
}

// The owner's window is asked first with 'BrCl'. If it answers noErr the click ends there, with no
// mouse-down point recorded and an open edit field left as it is.
bool BrowserView::PreClick(QMouseEvent& event, bool header)
{
    BBrowser* owner = BBrowser::FromControl(this);
    if (owner == nullptr)
        return false;
    BCarbonEvent click = owner->NewBrowserEvent(FourCharCode("BrCl"));
    if (owner->SendToOwner(click) == noErr)
        return true;
    // Rows and header have separate viewports, so both are mapped to the list itself, and the
    // recorded point means the same for either. Point takes the vertical coordinate first.
    const QPoint local = (header ? this->header()->viewport() : viewport())
                             ->mapTo(this, event.position().toPoint());
    owner->SetMouseDownPoint(Point{int16_t(local.y()), int16_t(local.x())});
    owner->SetMouseDownModifiers(Modifiers(event.modifiers()));
    owner->EndEditField(true);
    // Widths of 100 and 50, for example, put dividers at 100 and 150. A press near one is
    // swallowed, so the header does not begin a resize.
    if (header && !owner->HasHorizontalScrollBar()) {
        std::vector<int32_t> widths;
        for (int32_t p = 0; p < owner->GetColumnCount(); ++p)
            widths.push_back(owner->GetColumnWidth(p));
        // Dividers cannot be dragged in a list without a horizontal scroll bar.
        if (IsNearColumnDivider(widths, int32_t(event.position().x()))) {
            // Neither caller runs AfterClick once it gets true, so it is done here.
            AfterClick();
            return true;
        }
    }
    return false;
}

// Acts on the 'NToA' flag, which mousePressEvent sets when it swallows a press in an inactive
// window and BeginDrag clears. The flag is reset whether or not it was set, so it activates the
// window at most once.
void BrowserView::AfterClick()
{
    BBrowser* owner = BBrowser::FromControl(this);
    if (owner == nullptr)
        return;
    if (owner->GetBoolProperty(FourCharCode("NToA")) && window() != nullptr)
        BWindow(window()).SelectAndActivateProcess();
    owner->SetBoolProperty(FourCharCode("NToA"), false);
}

void BrowserView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    try {
        // The stripes go on below the last row and right of the last column; white
        // stripes (no colour) would change nothing.
        BBrowser* owner = BBrowser::FromControl(this);
        // The colour serves only as a test for whether there are stripes. The base class has
        // finished its own painting by now, which matters because a widget can have one active
        // painter at a time.
        RGBColor color;
        if (owner != nullptr && owner->GetRowColor(color)) {
            QPainter painter(viewport());
            PaintEmptyAreaStripes(painter, *owner);
        }
    } catch (...) {
        ReportCaughtException();
    }
}

void BrowserView::mousePressEvent(QMouseEvent* event)
{
    try {
        BBrowser* owner = BBrowser::FromControl(this);
        // In an inactive window the policy decides whether the press counts: one value swallows it
        // anywhere, another only on a row that is already selected, so that a selection can be
        // kept. A swallowed press reaches neither the owner's 'BrCl' handler nor Qt.
        if (owner != nullptr && window() != nullptr && !window()->isActiveWindow()) {
            const int32_t policy = owner->GetLongProperty(FourCharCode("BClP"));
            const bool onSelection = owner->IsRowSelectedAt(int16_t(viewport()->mapTo(this, event->position().toPoint()).y()));
            if (policy == kClickActivationIgnore || (policy == kClickActivationOnSelection && onSelection)) {
                owner->SetBoolProperty(FourCharCode("NToA"), true);
                event->accept();
                return;
            }
        }
        if (PreClick(*event, false)) {
            event->accept();
            return;
        }
        const QModelIndex index = indexAt(event->position().toPoint());
        // Read before Qt handles the press, because that may select the row. Asked afterwards, the
        // first click on an unselected row would look like a click on a selected one and try to
        // edit it.
        const bool wasSelected = index.isValid() && selectionModel()->isRowSelected(index.row(), index.parent());
        QTreeView::mousePressEvent(event);
        // A click on the one selected row asks whether its cell may be edited, which only
        // a double-click or an explicit request allows.
        if (owner != nullptr && wasSelected && owner->GetSelectedCount() == 1)
            StartCellEdit(DataBrowserItemID(index.internalId()),
                          mModel->ColumnAt(index.column()).property.propertyID);
        AfterClick();
    } catch (...) {
        ReportCaughtException();
    }
}

void BrowserView::mouseDoubleClickEvent(QMouseEvent* event)
{
    try {
        QTreeView::mouseDoubleClickEvent(event);
        BBrowser* owner = BBrowser::FromControl(this);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (owner == nullptr || !index.isValid())
            return;
        const DataBrowserItemID item = DataBrowserItemID(index.internalId());
        // Sent before the edit is tried, so the owner hears of the double-click even when the
        // column cannot be edited. Double-clicks on the empty area end above.
        owner->ItemNotification(item, kDataBrowserItemDoubleClicked);
        StartCellEdit(item, mModel->ColumnAt(index.column()).property.propertyID);
    } catch (...) {
        ReportCaughtException();
    }
}

void BrowserView::keyPressEvent(QKeyEvent* event)
{
    BBrowser* owner = BBrowser::FromControl(this);
    // Clears the selection through the owner; the key then still goes on to Qt at the end of this
    // method.
    if (owner != nullptr && event->key() == Qt::Key_Escape && (event->modifiers() & Qt::ControlModifier) == 0)
        owner->SelectItem(kDataBrowserNoItem, false);
    // F2, the desktop's edit key, edits the selected row's first editable cell as a
    // double-click on it does: without it a list is edited only with the mouse.
    if (owner != nullptr && event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        const DataBrowserItemID item = owner->GetSelectionAnchorFirst();
        // Columns are tried by position. If 0 and 1 are not editable and 2 is, the edit is
        // requested for 2 and the search stops, whether or not the owner then allows it. Without a
        // selection, or with an edit already open, the loop body does not run.
        for (int32_t position = 0; item != kDataBrowserNoItem && !owner->IsEditing() &&
                                   position < owner->GetColumnCount();
             ++position)
            if (const DataBrowserPropertyID column = owner->GetColumnProperty(position);
                owner->IsColumnEditable(column)) {
                owner->SetEditItem(item, column);
                break;
            }
        // Accepted even if nothing was edited, so F2 does not reach Qt's own edit handling.
        event->accept();
        return;
    }
    // With nothing selected, Down selects the first row and Up the last, wherever the
    // current row was left.
    const bool upOrDown = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    const int rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    if (upOrDown && event->modifiers() == Qt::NoModifier && rows > 0 && selectionModel() != nullptr &&
        !selectionModel()->hasSelection()) {
        // The owner may refuse a row as it is selected (a portfolio's summary rows
        // below its real ones): the next one inwards is taken then.
        for (int step = 0; step < rows && !selectionModel()->hasSelection(); ++step) {
            // With 5 top-level rows, Down tries 0, 1, 2 and so on, Up tries 4, 3, 2, until one
            // stays selected. If all are refused the selection remains empty and the key is still
            // used up.
            const QModelIndex row =
                model()->index(event->key() == Qt::Key_Down ? step : rows - 1 - step, 0, rootIndex());
            selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            if (selectionModel()->hasSelection())
                scrollTo(row);
        }
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void BrowserView::contextMenuEvent(QContextMenuEvent* event)
{
    try {
        BBrowser* owner = BBrowser::FromControl(this);
        if (owner == nullptr)
            return;
        BCarbonEvent click = owner->NewBrowserEvent(FourCharCode("BrCl"));
        if (owner->SendToOwner(click) == noErr)
            return;
        const QPoint local = viewport()->mapTo(this, event->pos());
        // A multiple selection survives only a click on one of its rows.
        if (!(owner->GetSelectedCount() >= 2 && owner->IsRowSelectedAt(int16_t(local.y())))) {
            const QModelIndex index = indexAt(event->pos());
            owner->SelectItem(index.isValid() ? DataBrowserItemID(index.internalId()) : kDataBrowserNoItem, false);
        }
        setFocus();
        if (MenuRef menu = owner->GetContextualMenu()) {
            const std::shared_ptr<MenuModel> shown(menu);
            // The menu is the list's: its commands go to the list's window (a sheet, a
            // floating window) even when another window is still the front one.
            PopUpMenuModel(shown, Point{int16_t(event->globalPos().y()), int16_t(event->globalPos().x())}, window());
        }
        event->accept();
    } catch (...) {
        ReportCaughtException();
    }
}

bool BrowserView::BeginDrag(const std::vector<DataBrowserItemID>& items, QMimeData& data)
{
    BBrowser* owner = BBrowser::FromControl(this);
    if (owner == nullptr)
        return false;
    bool any = false;
    for (DataBrowserItemID item : items) {
        // A press that turns into a drag must not bring the window forward later, as AfterClick
        // would do with the flag set.
        owner->SetBoolProperty(FourCharCode("NToA"), false);
        // This variable and added live on the stack and are passed by address, so the owner's
        // handlers may use the pointers only until SendToOwner returns. added stays false when
        // nobody answers, and the item is then left out.
        uint32_t itemReference = item;
        bool added = false;
        BCarbonEvent e = owner->NewBrowserEvent(FourCharCode("BrAI"));
        e.SetDragRefParam(FourCharCode("drag"), &data);
        e.SetUInt32Param(FourCharCode("BrIt"), item);
        e.SetPtrParam(FourCharCode("BrDI"), &itemReference);
        e.SetPtrParam(FourCharCode("BrID"), &itemReference);   // the name the window controller reads
        e.SetPtrParam(FourCharCode("BrBo"), &added);
        owner->SendToOwner(e);
        if (!added)
            continue;
        any = true;
        // With 'DrSf' set, the source is not recorded, so AcceptsDrag does not refuse the drag
        // when it comes back over this same list.
        if (!owner->GetBoolProperty(FourCharCode("DrSf")))
            sDragSource = this;
        // The drag image is drawn without cell backgrounds.
        owner->SetLongProperty(FourCharCode("SkpB"), owner->GetLongProperty(FourCharCode("SkpB")) + owner->GetColumnCount());
    }
    return any;
}

void BrowserView::EndDrag(const QMimeData& data, uint32_t result)
{
    // Cleared before the owner check, so that the list accepts drags again even if its wrapper has
    // gone.
    sDragSource = nullptr;
    BBrowser* owner = BBrowser::FromControl(this);
    if (owner == nullptr)
        return;
    BCarbonEvent e = owner->NewBrowserEvent(FourCharCode("BrDP"));
    e.SetDragRefParam(FourCharCode("drag"), &data);
    e.SetUInt32Param(FourCharCode("BrBo"), result);
    owner->SendToOwner(e);
}

bool BrowserView::AcceptsDrag(const QMimeData* data, DataBrowserItemID item)
{
    BBrowser* owner = BBrowser::FromControl(this);
    if (owner == nullptr || !owner->GetBoolProperty(FourCharCode("DeSD")) || sDragSource == this)
        return false;
    // Starts as false, so a drag that no handler answers for is refused.
    bool accepted = false;
    BCarbonEvent e = owner->NewBrowserEvent(FourCharCode("BrAc"));
    e.SetDragRefParam(FourCharCode("drag"), data);
    e.SetUInt32Param(FourCharCode("BrIt"), item);
    e.SetPtrParam(FourCharCode("BrBo"), &accepted);
    owner->SendToOwner(e);
    return accepted;
}

void BrowserView::startDrag(Qt::DropActions actions)
{
    try {
        BBrowser* owner = BBrowser::FromControl(this);
        if (owner == nullptr)
            return;
        auto* data = new QMimeData;
        // Until setMimeData hands it to the drag, data belongs to this method and has to be
        // deleted when no item was added.
        if (!BeginDrag(owner->GetSelectedItems(), *data)) {
            delete data;
            return;
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // The desktop's Trash takes files only by moving them.
        if (BTrashableDrag::IsTrashable(*data))
            actions |= Qt::MoveAction;
        // exec returns only when the drag is over. Meanwhile the drag and drop handlers of the
        // lists run in a nested event loop, which is when sDragSource is consulted.
        const Qt::DropAction result = drag->exec(actions, Qt::CopyAction);
        // A target widget is known only when the drop landed inside this application.
        if (drag->target() != nullptr)
            BTrashableDrag::SetDroppedInside(*data);
        EndDrag(*data, uint32_t(result));
        // The drag owns data, so it has to last until EndDrag has shown the data to the owner.
        drag->deleteLater();
    } catch (...) {
        ReportCaughtException();
    }
}

void BrowserView::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the moves and the drop only to a widget that accepted the enter event. The owner's
    // answer for the list as a whole therefore decides whether it is asked about single rows at
    // all.
    event->setAccepted(AcceptsDrag(event->mimeData(), kDataBrowserNoItem));
}

void BrowserView::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const DataBrowserItemID item = index.isValid() ? DataBrowserItemID(index.internalId()) : kDataBrowserNoItem;
    event->setAccepted(AcceptsDrag(event->mimeData(), item));
}

void BrowserView::dropEvent(QDropEvent* event)
{
    BBrowser* owner = BBrowser::FromControl(this);
    const QModelIndex index = indexAt(event->position().toPoint());
    const DataBrowserItemID item = index.isValid() ? DataBrowserItemID(index.internalId()) : kDataBrowserNoItem;
    // Asked again at the drop, for the row now under the pointer. QTreeView's own handler is not
    // called, so Qt does not change the model: taking the data is entirely up to the 'BrRc'
    // handler, which reports through received.
    if (owner == nullptr || !AcceptsDrag(event->mimeData(), item)) {
        event->ignore();
        return;
    }
    bool received = false;
    BCarbonEvent e = owner->NewBrowserEvent(FourCharCode("BrRc"));
    e.SetDragRefParam(FourCharCode("drag"), event->mimeData());
    e.SetUInt32Param(FourCharCode("BrIt"), item);
    e.SetPtrParam(FourCharCode("BrBo"), &received);
    owner->SendToOwner(e);
    event->setAccepted(received);
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event)
{
    try {
        BBrowser* owner = BBrowser::FromControl(this);
        if (owner == nullptr)
            return QTreeView::eventFilter(watched, event);
        // Returning true keeps the press from the header, so neither a column resize nor a sort
        // click follows from it.
        if (watched == header()->viewport() && event->type() == QEvent::MouseButtonPress)
            return PreClick(*static_cast<QMouseEvent*>(event), true);
        if (watched == verticalScrollBar() || watched == horizontalScrollBar()) {
            // The edit ends before the rows scroll away from under its field; the press itself
            // still goes to the scroll bar.
            if (event->type() == QEvent::MouseButtonPress)
                owner->EndEditing();
            // No menu on the scroll bars.
            if (event->type() == QEvent::ContextMenu)
                return true;
        }
    } catch (...) {
        ReportCaughtException();
    }
    return QTreeView::eventFilter(watched, event);
}

// A click on the current sort column reverses it; a click on another one starts with that column's
// initial order, where anything but decreasing counts as increasing. A column that starts
// decreasing thus goes decreasing, increasing, decreasing. The model's sort fields must be set
// before Resort is called.
void BrowserView::HeaderClicked(int section)
{
    BBrowser* owner = BBrowser::FromControl(this);
    if (owner == nullptr || section < 0 || section >= mModel->ColumnCount())
        return;
    const BrowserModel::Column& column = mModel->ColumnAt(section);
    if (mModel->sortProperty == column.property.propertyID)
        mModel->sortOrder = mModel->sortOrder == kDataBrowserOrderDecreasing ? kDataBrowserOrderIncreasing
                                                                            : kDataBrowserOrderDecreasing;
    else {
        mModel->sortProperty = column.property.propertyID;
        mModel->sortOrder = column.header.initialOrder == kDataBrowserOrderDecreasing ? kDataBrowserOrderDecreasing
                                                                                      : kDataBrowserOrderIncreasing;
    }
    owner->Resort();
    owner->ItemNotification(kDataBrowserNoItem, kDataBrowserUserStateChanged);
}

} // namespace vexil
