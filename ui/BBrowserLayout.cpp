// Columns, scrolling, geometry and the saved layout of BBrowser.

#include "ui/BBrowser.h"

#include "foundation/FolderWalk.h"
#include "foundation/PlistCodec.h"
#include "ui/BrowserGeometry.h"
#include "ui/BrowserModel.h"
#include "ui/BrowserView.h"
#include "ui/FontFit.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QModelIndex>
#include <QProxyStyle>
#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <QString>

#include <algorithm>

using vexil::BrowserModel;
using vexil::BrowserView;

namespace {

using vexil::kParamErr;
// Used by AddColumn when a description gives 0 as its maximum width, which would otherwise leave
// the column no room.
constexpr uint16_t kDefaultMaximumWidth = 0x7FFF;

using vexil::ViewOf;

// The model column of the column id; -1 without a view or such a column.
int32_t ModelColumn(ControlRef control, DataBrowserPropertyID column)
{
    // A model column is the header's logical index, while a position is its visual index. Moving a
    // column changes only the position, so the two must not be mixed. A result of 0 or more also
    // proves there is a view, which callers rely on when they use ViewOf unchecked.
    BrowserView* view = ViewOf(control);
    return view == nullptr ? -1 : view->Model().ColumnOf(column);
}

// The application's style, but for the room a header label keeps from its section's
// edges.
class HeaderMarginStyle : public QProxyStyle
{
public:
    // The base style is given by name, so QProxyStyle creates one of its own. Given a pointer it
    // would take ownership, and the application's style would be deleted along with this one.
    HeaderMarginStyle(const QString& baseName, int margin) : QProxyStyle(baseName), mMargin(margin) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == QStyle::PM_HeaderMargin)
            return mMargin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Open to SetHeaderTextMargin, which changes it in place rather than stacking up a new style
    // at each call.
    int mMargin;
};

// The name of the style the application's own style stands on (it may be a proxy).
QString ApplicationBaseStyleName()
{
    QStyle* style = QApplication::style();
    if (auto* proxy = qobject_cast<QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name();
}

int32_t ScrollBarWidth(const QWidget* view)
{
    // Asked of the style rather than of a scroll bar, so the answer does not depend on one being
    // shown.
    return view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

// A column's width, made no narrower than its heading needs: widths are given for the
// standard font, and a larger one would cut the heading. A column narrower than its
// heading even at the standard font (as a user may leave one) grows only by what the
// larger font adds, so at the standard font every width stays as given.
int WidthForHeading(const BrowserView* view, int index, int width)
{
    const QHeaderView* header = view->header();
    if (header->isHidden())
        return width;
    const QString heading = header->model()->headerData(index, Qt::Horizontal).toString();
    // The margin is kept on both sides of the label, hence twice.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int needed = header->fontMetrics().horizontalAdvance(heading) + margins;
    if (needed <= width)
        return width;
    // From here on the heading does not fit, and the question is whether the larger font is to
    // blame.
    const QFont standard = vexil::AtStandardSize(header->font());
    if (standard == header->font())
        return width;
    const int neededAtStandard = QFontMetrics(standard).horizontalAdvance(heading) + margins;
    // Say the heading needs 70 at the standard font and 100 now. A width of 80 had room before, so
    // it becomes 100; a width of 50 already cut the heading, so it grows by the difference of 30,
    // to 80. A font smaller than the standard one gives a negative difference, which the 0 keeps
    // from narrowing the column.
    return neededAtStandard <= width ? needed : width + std::max(0, needed - neededAtStandard);
}

// Keys of the saved layout.
const BCFString kColumnsKey("COLS");
// Widths and sort directions run parallel to the column ids, entry by entry, while the hidden key
// holds a list of ids. Saved layouts are read back by these strings, so changing one would make
// its part of them unreadable.
const BCFString kWidthsKey("WIDS");
const BCFString kHiddenKey("HIDE");
const BCFString kSortColumnKey("SORTCOL");
const BCFString kSortDirectionsKey("SORTDIR");

} // namespace

// ---- Columns

int32_t BBrowser::GetColumnCount() const
{
    // Hidden columns count too, since hiding touches only the header and not the model.
    BrowserView* view = ViewOf(mControl);
    return view == nullptr ? 0 : view->Model().ColumnCount();
}

// Takes a position on screen, counted from 0 at the left, and turns it into a model column. Gives
// 0 when the position is out of range.
DataBrowserPropertyID BBrowser::GetColumnProperty(int32_t position) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || position < 0 || position >= GetColumnCount())
        return 0;
    return view->Model().ColumnAt(view->header()->logicalIndex(position)).property.propertyID;
}

OSStatus BBrowser::GetColumnPosition(DataBrowserPropertyID column, DataBrowserTableViewColumnIndex& position) const
{
    const int32_t index = ModelColumn(mControl, column);
    if (index < 0)
        return kParamErr;
    position = uint32_t(ViewOf(mControl)->header()->visualIndex(index));
    return noErr;
}

// The other columns close up around the move: with A, B, C, moving C to position 0 gives C, A, B.
// A position at or past the column count is refused.
OSStatus BBrowser::SetColumnPosition(DataBrowserPropertyID column, DataBrowserTableViewColumnIndex position)
{
    const int32_t index = ModelColumn(mControl, column);
    if (index < 0 || position >= uint32_t(GetColumnCount()))
        return kParamErr;
    QHeaderView* header = ViewOf(mControl)->header();
    header->moveSection(header->visualIndex(index), int(position));
    return noErr;
}

// Refuses an id the list already has, because columns are looked up by id. The column is added at
// the end of the model and then moved on screen, so the model indices of the others stay as they
// were.
OSStatus BBrowser::AddColumn(const DataBrowserListViewColumnDesc& desc, DataBrowserTableViewColumnIndex position)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || view->Model().ColumnOf(desc.propertyDesc.propertyID) >= 0)
        return kParamErr;
    BrowserModel::Column column{desc.propertyDesc, desc.headerBtnDesc};
    if (column.header.maximumWidth == 0)
        column.header.maximumWidth = kDefaultMaximumWidth;
    view->Model().InsertColumn(column);
    const int32_t index = view->Model().ColumnCount() - 1;
    // The description carries no starting width, so a column begins at 80, or at its minimum if
    // that is larger, and then widens if its heading needs more.
    view->header()->resizeSection(index, WidthForHeading(view, index, std::max<int>(column.header.minimumWidth, 80)));
    // The new section is still last, so its logical and visual index agree and index can name
    // where it moves from. With three columns already there, position 1 moves it, while 3 or more
    // leaves it at the end.
    if (position < uint32_t(index))
        view->header()->moveSection(index, int(position));
    return noErr;
}

OSStatus BBrowser::RemoveColumn(DataBrowserPropertyID column)
{
    const int32_t index = ModelColumn(mControl, column);
    if (index < 0)
        return kParamErr;
    BrowserModel& model = ViewOf(mControl)->Model();
    // The list must not go on naming a removed column as the one it sorts by; 0 means no sort
    // column.
    if (model.sortProperty == column)
        model.sortProperty = 0;
    model.RemoveColumn(index);
    // The triangles stay on their column, or move to the first one when it went: a
    // tree with open containers must keep a way to close them.
    if (model.disclosureColumn != 0) {
        // The fallback is the first column of the model, which need not be the leftmost on screen.
        // With no columns left it is 0, which turns the triangles off.
        const DataBrowserPropertyID kept = model.disclosureColumn != column ? model.disclosureColumn
                                           : model.ColumnCount() > 0 ? model.ColumnAt(0).property.propertyID
                                                                     : 0;
        model.disclosureColumn = 0;
        // Needed even when the column stays the same, since the view holds a section index and a
        // removal shifts those after it. With triangles on model column 2, removing column 0 makes
        // their section 1.
        SetDisclosureColumn(kept, false);
    }
    return noErr;
}

// Hands out a copy, so a change takes effect only through SetHeaderDesc. On an error the caller's
// description is left as it was.
OSStatus BBrowser::GetHeaderDesc(DataBrowserPropertyID column, DataBrowserListViewHeaderDesc& desc) const
{
    const int32_t index = ModelColumn(mControl, column);
    if (index < 0)
        return kParamErr;
    desc = ViewOf(mControl)->Model().ColumnAt(index).header;
    desc.version = 0;
    return noErr;
}

OSStatus BBrowser::SetHeaderDesc(DataBrowserPropertyID column, const DataBrowserListViewHeaderDesc& desc)
{
    const int32_t index = ModelColumn(mControl, column);
    if (index < 0)
        return kParamErr;
    ViewOf(mControl)->Model().ColumnAt(index).header = desc;
    // The model has to announce the change, as writing into the column alone tells the view
    // nothing.
    ViewOf(mControl)->Model().HeaderChanged(index);
    return noErr;
}

int16_t BBrowser::GetColumnJustification(DataBrowserPropertyID column) const
{
    DataBrowserListViewHeaderDesc desc;
    if (GetHeaderDesc(column, desc) != noErr)
        return 0;
    // Only flush right is translated, to 2; other values pass through. An unknown column gives 0
    // as well, so 0 does not prove the column exists.
    return desc.justification == kTextFlushRight ? 2 : desc.justification;
}

BCFString BBrowser::GetColumnTitle(DataBrowserPropertyID column) const
{
    DataBrowserListViewHeaderDesc desc;
    return GetHeaderDesc(column, desc) == noErr ? desc.titleString : BCFString();
}

void BBrowser::SetColumnTitle(DataBrowserPropertyID column, const BCFString& title)
{
    DataBrowserListViewHeaderDesc desc;
    if (GetHeaderDesc(column, desc) != noErr)
        return;
    desc.titleString = title;
    SetHeaderDesc(column, desc);
}

OSStatus BBrowser::GetPropertyFlags(DataBrowserPropertyID column, DataBrowserPropertyFlags& flags) const
{
    const int32_t index = ModelColumn(mControl, column);
    if (index < 0)
        return kParamErr;
    flags = ViewOf(mControl)->Model().ColumnAt(index).property.propertyFlags;
    return noErr;
}

OSStatus BBrowser::SetPropertyFlags(DataBrowserPropertyID column, DataBrowserPropertyFlags flags)
{
    const int32_t index = ModelColumn(mControl, column);
    if (index < 0)
        return kParamErr;
    ViewOf(mControl)->Model().ColumnAt(index).property.propertyFlags = flags;
    return noErr;
}

bool BBrowser::IsColumnEditable(DataBrowserPropertyID column) const
{
    DataBrowserPropertyFlags flags = 0;
    // One of the editable bits is enough to count as editable, whereas SetColumnEditable sets or
    // clears them together and leaves the other flags alone.
    return GetPropertyFlags(column, flags) == noErr && (flags & kDataBrowserPropertyEditableBits) != 0;
}

void BBrowser::SetColumnEditable(DataBrowserPropertyID column, bool editable)
{
    DataBrowserPropertyFlags flags = 0;
    if (GetPropertyFlags(column, flags) != noErr)
        return;
    if (editable)
        SetPropertyFlags(column, flags | kDataBrowserPropertyEditableBits);
    else if ((flags & kDataBrowserPropertyEditableBits) != 0)
        SetPropertyFlags(column, flags & ~kDataBrowserPropertyEditableBits);
}

void BBrowser::SetAllColumnsEditable(bool editable)
{
    for (int32_t p = 0; p < GetColumnCount(); ++p)
        SetColumnEditable(GetColumnProperty(p), editable);
}

OSType BBrowser::GetColumnType(DataBrowserPropertyID column) const
{
    const int32_t index = ModelColumn(mControl, column);
    return index < 0 ? 0 : ViewOf(mControl)->Model().ColumnAt(index).property.propertyType;
}

// ---- Scrolling

OSStatus BBrowser::RevealItem(DataBrowserItemID item, DataBrowserPropertyID column, bool centre)
{
    BrowserView* view = ViewOf(mControl);
    // A negative row means the item has no row to scroll to, so the call fails before anything
    // moves.
    const int32_t row = GetItemRow(item);
    if (view == nullptr || row < 0)
        return kParamErr;
    // At least 1, because the scroll position is divided by it to find the top row: a scroll top
    // of 400 with rows of 20 is row 20.
    const int32_t rowHeight = std::max<int32_t>(1, GetRowHeight());
    // Far rows are reached by a direct jump first, so the reveal scrolls only a little.
    if (const std::optional<int32_t> top = vexil::RevealJumpTop(row, int32_t(GetScrollTop()) / rowHeight, rowHeight))
        SetScrollPosition(uint32_t(*top), 0);
    // Column 0, or one the list does not have, falls back to the model's first column.
    const int32_t modelColumn = std::max(0, ModelColumn(mControl, column));
    const QModelIndex index = view->Model().IndexOf(item, modelColumn);
    view->scrollTo(index, centre ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
    // Scrolling a row in from below stops one pixel short, leaving its bottom pixel
    // row cut: a row that fits is brought in whole.
    const QRect cell = view->visualRect(index);
    // QRect's bottom() is the last pixel row inside the cell, so it is compared with the
    // viewport's last row. In a viewport 200 high, a cell at 181 with height 20 ends at 200, one
    // past 199, so the list scrolls 1 further. The test on the top leaves alone a row too tall to
    // fit, whose top would be pushed out.
    const int cut = cell.bottom() - (view->viewport()->height() - 1);
    if (!centre && cut > 0 && cell.top() - cut >= 0)
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + cut);
    return noErr;
}

void BBrowser::RevealSelection(bool scrollToTop)
{
    // An anchor of 0 means nothing is selected; the list then keeps its place unless the caller
    // asked for the top.
    if (const DataBrowserItemID first = GetSelectionAnchorFirst())
        RevealItem(first, 0, false);
    else if (scrollToTop)
        SetScrollPosition(0, 0);
}

void BBrowser::RevealItemAt(int32_t row) { RevealItem(GetItemID(row), 0, false); }

// Rows count from 0, so with 5 items the last is row 4.
void BBrowser::RevealLastItem() { RevealItemAt(GetItemCount(kDataBrowserItemAnyState, 0, true) - 1); }

OSStatus BBrowser::GetScrollPosition(uint32_t& top, uint32_t& left) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    top = uint32_t(std::max(0, view->verticalScrollBar()->value()));
    left = uint32_t(std::max(0, view->horizontalScrollBar()->value()));
    return noErr;
}

uint32_t BBrowser::GetScrollTop() const
{
    // Without a view the call fails and leaves these alone, so the starting 0 is the answer.
    uint32_t top = 0, left = 0;
    GetScrollPosition(top, left);
    return top;
}

OSStatus BBrowser::SetScrollPosition(uint32_t top, uint32_t left)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    // Scroll bars take a signed int, and a larger unsigned value would turn negative and jump to
    // the top. Capped, it is then held by the scroll bar to its own maximum.
    view->verticalScrollBar()->setValue(int(std::min<uint32_t>(top, INT32_MAX)));
    view->horizontalScrollBar()->setValue(int(std::min<uint32_t>(left, INT32_MAX)));
    return noErr;
}

// Tells whether the bar is allowed, not whether it shows now: under the as-needed policy a short
// list has none on screen. MetricsOf asks for the visible state instead.
bool BBrowser::HasVerticalScrollBar() const
{
    BrowserView* view = ViewOf(mControl);
    return view != nullptr && view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool BBrowser::HasHorizontalScrollBar() const
{
    BrowserView* view = ViewOf(mControl);
    return view != nullptr && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void BBrowser::SetHasScrollBars(bool horizontal, bool vertical)
{
    if (BrowserView* view = ViewOf(mControl)) {
        view->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

OSStatus BBrowser::GetScrollBarInset(Rect& inset) const
{
    // An inset that was never set is not an error: the comma expression fills in an empty Rect and
    // still yields noErr.
    return GetProperty(FourCharCode("SBIn"), sizeof(inset), &inset, nullptr) == noErr ? noErr : (inset = Rect{}, noErr);
}

OSStatus BBrowser::SetScrollBarInset(const Rect& inset) { return SetProperty(FourCharCode("SBIn"), sizeof(inset), &inset); }

// ---- Geometry

OSStatus BBrowser::GetGeometry(bool& variableWidth, bool& variableHeight) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    // SetGeometry keeps its width flag as whether header sections can be moved, so it is read back
    // from there. Rows are uniform, so variable height is reported as false.
    variableWidth = view->header()->sectionsMovable();
    variableHeight = false;
    return noErr;
}

OSStatus BBrowser::SetGeometry(bool variableWidth, bool)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    view->header()->setSectionsMovable(variableWidth);
    return noErr;
}

bool BBrowser::GetDrawBorder() const { return GetBoolData(FourCharCode("brdr")); }

void BBrowser::SetDrawBorder(bool border)
{
    // The setting is kept as the list's own data, apart from the frame, because GetAvailableWidth
    // and MetricsOf ask for it later.
    SetBoolData(FourCharCode("brdr"), border);
    if (BrowserView* view = ViewOf(mControl))
        view->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

namespace {

// Gathers the current sizes afresh for each question, so nothing has to be kept up to date when
// the list is resized or filled. Without a view the defaults of BrowserMetrics come back.
vexil::BrowserMetrics MetricsOf(const BBrowser& list)
{
    vexil::BrowserMetrics m;
    BrowserView* view = ViewOf(list.GetControlRef());
    if (view == nullptr)
        return m;
    m.controlWidth = view->width();
    m.controlHeight = view->height();
    m.headerHeight = list.GetHeaderBtnHeight();
    m.rowHeight = list.GetRowHeight();
    m.itemCount = list.GetItemCount(kDataBrowserItemAnyState, 0, true);
    m.columnsWidth = list.GetColumnsWidth();
    m.scrollBarWidth = ScrollBarWidth(view);
    m.border = list.GetDrawBorder();
    // Only bars on screen at this moment are reported, so the sizes worked out from them can
    // change once the list grows long enough to need one.
    m.verticalScrollBar = view->verticalScrollBar()->isVisible();
    m.horizontalScrollBar = view->horizontalScrollBar()->isVisible();
    return m;
}

} // namespace

int32_t BBrowser::GetVisibleHeight() const { return MetricsOf(*this).VisibleHeight(); }
int32_t BBrowser::GetVisibleWidth() const { return MetricsOf(*this).VisibleWidth(); }
int32_t BBrowser::GetMaxScrollTop() const { return MetricsOf(*this).MaxScrollTop(); }
int32_t BBrowser::GetMaxScrollLeft() const { return MetricsOf(*this).MaxScrollLeft(); }
int32_t BBrowser::GetOptimalWidth() const { return MetricsOf(*this).OptimalWidth(); }
int32_t BBrowser::GetAvailableWidth() const
{
    // The rows lie inside the view's own frame, which the list's border setting does
    // not count: columns as wide as the control would run past the rows by the frame.
    const BrowserView* view = ViewOf(mControl);
    // The frame is taken off on both sides: with a frame 1 wide and no border set, 2 less is
    // available. When the border is set the metrics are told of it, so taking the frame off here
    // as well would count it twice.
    const int32_t frame = view != nullptr && !GetDrawBorder() ? 2 * view->frameWidth() : 0;
    return MetricsOf(*this).AvailableWidth() - frame;
}

uint16_t BBrowser::GetColumnWidth(int32_t position) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || position < 0 || position >= GetColumnCount())
        return 0;
    // Qt gives a hidden section the size 0, so hidden columns add nothing to GetColumnsWidth.
    return uint16_t(view->header()->sectionSize(view->header()->logicalIndex(position)));
}

uint16_t BBrowser::GetNamedColumnWidth(DataBrowserPropertyID column) const
{
    const int32_t index = ModelColumn(mControl, column);
    return index < 0 ? 0 : uint16_t(ViewOf(mControl)->header()->sectionSize(index));
}

int32_t BBrowser::GetColumnsWidth() const
{
    int32_t sum = 0;
    for (int32_t p = 0; p < GetColumnCount(); ++p)
        sum += GetColumnWidth(p);
    return sum;
}

// The result may be wider than asked for, since WidthForHeading keeps room for the heading. A
// position outside the list is ignored.
void BBrowser::SetColumnWidth(int32_t position, uint16_t width)
{
    BrowserView* view = ViewOf(mControl);
    if (view != nullptr && position >= 0 && position < GetColumnCount())
    {
        const int index = view->header()->logicalIndex(position);
        view->header()->resizeSection(index, WidthForHeading(view, index, width));
    }
}

void BBrowser::SetNamedColumnWidth(DataBrowserPropertyID column, uint16_t width)
{
    const int32_t index = ModelColumn(mControl, column);
    if (index >= 0)
        ViewOf(mControl)->header()->resizeSection(index, WidthForHeading(ViewOf(mControl), index, width));
}

void BBrowser::FitColumnsToWidth()
{
    // Spans are collected in screen order, so entry p of the fitted widths belongs to position p
    // when they are written back.
    std::vector<vexil::BrowserColumnSpan> spans;
    for (int32_t p = 0; p < GetColumnCount(); ++p) {
        DataBrowserListViewHeaderDesc desc;
        GetHeaderDesc(GetColumnProperty(p), desc);
        spans.push_back({GetColumnWidth(p), desc.minimumWidth, desc.maximumWidth});
    }
    const std::vector<int32_t> widths = vexil::FitColumnWidths(spans, GetAvailableWidth());
    // Columns whose width did not change are not set again, which also spares them the widening
    // for their heading. The clamp keeps a result from wrapping round in 16 bits.
    for (size_t p = 0; p < widths.size(); ++p)
        if (widths[p] != spans[p].width)
            SetColumnWidth(int32_t(p), uint16_t(std::clamp(widths[p], 0, 0xFFFF)));
}

// Changes only the limits and not the present width; FitColumnsToWidth reads them the next time it
// runs.
void BBrowser::SetColumnWidthRange(DataBrowserPropertyID column, uint16_t minimum, uint16_t maximum)
{
    DataBrowserListViewHeaderDesc desc;
    if (GetHeaderDesc(column, desc) != noErr)
        return;
    desc.minimumWidth = minimum;
    desc.maximumWidth = maximum;
    SetHeaderDesc(column, desc);
}

void BBrowser::SetAllColumnWidthRanges(uint16_t minimum, uint16_t maximum)
{
    for (int32_t p = 0; p < GetColumnCount(); ++p)
        SetColumnWidthRange(GetColumnProperty(p), minimum, maximum);
}

uint16_t BBrowser::GetHeaderBtnHeight() const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || view->header()->isHidden())
        return 0;
    // Equal minimum and maximum heights are the mark of a height fixed by SetHeaderBtnHeight:
    // after a call with 24 both are 24, and that is the answer. Otherwise the header's own
    // preferred height is given.
    return uint16_t(view->header()->sizeHint().height() > 0 && view->header()->minimumHeight() == view->header()->maximumHeight()
                        ? view->header()->maximumHeight()
                        : view->header()->sizeHint().height());
}

void BBrowser::SetHeaderBtnHeight(uint16_t height)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return;
    // A height of 0 hides the header instead of fixing it at 0, and GetHeaderBtnHeight reports a
    // hidden header as 0 again.
    view->header()->setHidden(height == 0);
    if (height > 0)
        view->header()->setFixedHeight(height);
}

void BBrowser::SetHeaderTextMargin(int16_t margin)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return;
    QHeaderView* header = view->header();
    // Once the header has its own style, only the number changes. The cast is a dynamic_cast
    // because HeaderMarginStyle has no Q_OBJECT, without which qobject_cast cannot tell it from a
    // plain proxy style.
    if (auto* style = dynamic_cast<HeaderMarginStyle*>(header->style()))
    {
        style->mMargin = margin;
        // The header does not learn of a changed style member by itself, so it is asked to
        // repaint.
        header->update();
        return;
    }
    auto* style = new HeaderMarginStyle(ApplicationBaseStyleName(), margin);
    // A widget does not own the style it is given.
    style->setParent(header);
    header->setStyle(style);
}

uint16_t BBrowser::GetRowHeight() const
{
    BrowserView* view = ViewOf(mControl);
    // Capped to fit 16 bits, and 0 without a view, so code that divides by it needs a guard, as in
    // RevealItem.
    return view == nullptr ? 0 : uint16_t(std::min<int32_t>(view->Model().RowHeight(), 0xFFFF));
}

int32_t BBrowser::GetItemsHeight() const
{
    return int32_t(GetRowHeight()) * GetItemCount(kDataBrowserItemAnyState, 0, true);
}

void BBrowser::SetRowHeight(uint16_t height)
{
    BrowserView* view = ViewOf(mControl);
    // A height of 0 is ignored and the old one stays.
    if (view == nullptr || height == 0)
        return;
    view->Model().SetRowHeight(height);
    // Uniform rows take their height from the first row; a layout change makes the view ask again.
    emit view->Model().layoutChanged();
}

bool BBrowser::GetHiliteStyle() const
{
    BrowserView* view = ViewOf(mControl);
    return view != nullptr && view->selectionBehavior() == QAbstractItemView::SelectRows;
}

void BBrowser::SetHiliteStyle(bool fullRow)
{
    if (BrowserView* view = ViewOf(mControl))
        view->setAllColumnsShowFocus(fullRow);
}

// Column 0 stands for the leftmost column on screen, not the model's first. An unknown column or
// an empty cell is an error, and bounds is then left untouched.
OSStatus BBrowser::GetItemPartBounds(DataBrowserItemID item, DataBrowserPropertyID column, Rect& bounds) const
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return kParamErr;
    const int32_t index = column == 0 ? view->header()->logicalIndex(0) : ModelColumn(mControl, column);
    const QRect cell = index < 0 ? QRect() : view->CellRect(item, index);
    if (cell.isEmpty())
        return kParamErr;
    // Right and bottom lie just past the cell: a top of 40 with height 20 gives 60. QRect's own
    // bottom() would give 59, one short of what Rect users expect.
    bounds = Rect{int16_t(cell.top()), int16_t(cell.left()), int16_t(cell.top() + cell.height()),
                  int16_t(cell.left() + cell.width())};
    return noErr;
}

DataBrowserPropertyID BBrowser::GetColumnAtPoint(DataBrowserItemID item, Point point) const
{
    for (int32_t p = 0; p < GetColumnCount(); ++p) {
        Rect cell{};
        const DataBrowserPropertyID column = GetColumnProperty(p);
        // Only the horizontal position is compared; the item fixes the row. The left edge belongs
        // to the cell and the right does not, so a point where two columns meet hits just one. A
        // point beside them all gives 0.
        if (GetItemPartBounds(item, column, cell) == noErr && point.h >= cell.left && point.h < cell.right)
            return column;
    }
    return 0;
}

DataBrowserPropertyID BBrowser::GetColumnAtMouseDown(DataBrowserItemID item) const
{
    return GetColumnAtPoint(item, GetMouseDownPoint());
}

void BBrowser::SplitColumnsIntoPages(int32_t pageWidth, std::vector<std::pair<uint32_t, uint32_t>>& pages) const
{
    std::vector<int32_t> widths;
    for (int32_t p = 0; p < GetColumnCount(); ++p)
        widths.push_back(GetColumnWidth(p));
    const auto split = vexil::SplitColumnsIntoPages(widths, pageWidth);
    // Ranges are added after what pages already holds, so a caller wanting only these must pass an
    // empty vector.
    pages.insert(pages.end(), split.begin(), split.end());
}

// ---- Saved layout

vexil::PrefValue BBrowser::GetUserState() const
{
    vexil::PrefArray columns, widths, hidden, directions;
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr)
        return vexil::PrefValue(vexil::PrefDictionary{});
    const BrowserModel& model = view->Model();
    // Columns are written in screen order, so their place in the array records their position. All
    // the columns are listed, hidden ones included, with a width of 0.
    for (int32_t p = 0; p < GetColumnCount(); ++p) {
        const int32_t index = view->header()->logicalIndex(p);
        const BrowserModel::Column& column = model.ColumnAt(index);
        columns.emplace_back(int64_t(column.property.propertyID));
        widths.emplace_back(int32_t(view->header()->sectionSize(index)));
        if (view->header()->isSectionHidden(index))
            hidden.emplace_back(int64_t(column.property.propertyID));
        // The sorted column saves its present direction, the others the one they start with, which
        // keeps this array in step with the column ids.
        directions.emplace_back(int32_t(column.property.propertyID == model.sortProperty ? model.sortOrder
                                                                                          : column.header.initialOrder));
    }
    vexil::PrefValue state{vexil::PrefDictionary{}};
    state.Set(kColumnsKey, vexil::PrefValue(std::move(columns)));
    state.Set(kWidthsKey, vexil::PrefValue(std::move(widths)));
    state.Set(kHiddenKey, vexil::PrefValue(std::move(hidden)));
    state.Set(kSortColumnKey, vexil::PrefValue(int64_t(model.sortProperty)));
    state.Set(kSortDirectionsKey, vexil::PrefValue(std::move(directions)));
    return state;
}

std::string BBrowser::CopyUserStateXML() const { return vexil::WritePlist(GetUserState()); }

// Works from the layout as it stands now, not from one stored earlier, so the directions come in
// screen order.
std::vector<int32_t> BBrowser::GetSavedSortDirections() const
{
    std::vector<int32_t> directions;
    const vexil::PrefValue state = GetUserState();
    if (const vexil::PrefValue* found = state.Find(kSortDirectionsKey); found != nullptr && found->GetArray() != nullptr)
        for (const vexil::PrefValue& v : *found->GetArray())
            if (int32_t n = 0; v.GetNumber(n))
                directions.push_back(n);
    return directions;
}

// Brings back what GetUserState wrote, as far as it fits the columns the list has now. A missing
// array reads as empty, so a partial state changes only what it names; without column ids no
// column is moved, resized or hidden.
OSStatus BBrowser::SetUserState(const vexil::PrefValue& state)
{
    BrowserView* view = ViewOf(mControl);
    if (view == nullptr || state.GetDictionary() == nullptr)
        return kParamErr;
    auto numbers = [&state](const BCFString& key) {
        std::vector<int64_t> out;
        if (const vexil::PrefValue* v = state.Find(key); v != nullptr && v->GetArray() != nullptr)
            for (const vexil::PrefValue& e : *v->GetArray())
                if (int64_t n = 0; e.GetNumber(n))
                    out.push_back(n);
        return out;
    };
    const std::vector<int64_t> columns = numbers(kColumnsKey);
    const std::vector<int64_t> widths = numbers(kWidthsKey);
    const std::vector<int64_t> hidden = numbers(kHiddenKey);
    const std::vector<int64_t> directions = numbers(kSortDirectionsKey);
    // Counts only columns that still exist, so the gaps of lost ones close: for saved A, X, B with
    // X gone, A goes to 0 and B to 1. Columns the state does not mention end up to the right.
    uint32_t position = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const DataBrowserPropertyID column = DataBrowserPropertyID(columns[i]);
        const int32_t index = ModelColumn(mControl, column);
        if (index < 0)
            continue;
        // Moving changes only the visual order, so the model index found above remains good for
        // the width and the hiding below.
        SetColumnPosition(column, position++);
        if (i < widths.size() && widths[i] > 0)
            view->header()->resizeSection(index, int(std::min<int64_t>(widths[i], 0xFFFF)));
        view->header()->setSectionHidden(index, std::find(hidden.begin(), hidden.end(), columns[i]) != hidden.end());
    }
    int64_t sortColumn = 0;
    // The sort column is taken over only if the list still has it, or if it is 0 for none;
    // otherwise the present sorting stays.
    if (const vexil::PrefValue* v = state.Find(kSortColumnKey); v != nullptr && v->GetNumber(sortColumn) &&
                                                                (sortColumn == 0 || ModelColumn(mControl, DataBrowserPropertyID(sortColumn)) >= 0)) {
        view->Model().sortProperty = DataBrowserPropertyID(sortColumn);
        // The direction sits at the same place in its array as the column among the ids. If none
        // was saved there, the present order is kept; a value other than decreasing counts as
        // increasing, so a stray number cannot get into the model.
        const auto at = std::find(columns.begin(), columns.end(), sortColumn);
        if (at != columns.end() && size_t(at - columns.begin()) < directions.size())
            view->Model().sortOrder = directions[size_t(at - columns.begin())] == kDataBrowserOrderDecreasing
                                          ? kDataBrowserOrderDecreasing
                                          : kDataBrowserOrderIncreasing;
        // Setting the two model fields does not reorder the rows by itself, so the sort comes
        // last, once both are in place.
        Resort();
    }
    return noErr;
}
