/*
 * Opens a window on one ticker's quote file, shows the file's lines in a list and keeps that list
 * in step with the file. The constructor subscribes to the ticker's quote events, reads the file
 * and builds the window; after that a timer drains the events, and what they report leads either
 * to ReloadLines or to the window being disposed of. Drawing, selecting and the status text all
 * work from mLines, a copy of the file's lines in date order, where a list item's id is its index
 * plus one. The window's width is not the user's to choose: it follows the column set in
 * mColumnBits plus what a larger font needs, so any change of columns has to refit window, limits
 * and list together.
 */
#include "quotes/ui/CQuotesWindow.h"

#include "app/ui/FormWindows.h"
#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CEditQFileRecAction.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/QuotesDBEvents.h"
#include "quotes/ui/CQuoteFileAdjustDialog.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuoteFileEditDialog.h"
#include "quotes/ui/ImageButtonFaces.h"
#include "quotes/ui/QuotesStringTable.h"
#include "ui/BHIView.h"
#include "ui/BNibRegistry.h"
#include "ui/BToolbarItemView.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserTypes.h"
#include "ui/FontFit.h"
#include "ui/QtStrings.h"
#include "ui/ToolbarImages.h"

#include "ui_QuotesFile.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QObject>
#include <QRect>
#include <QResizeEvent>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using vexil::kQuotesFileTable;
// These two repeat entries 4 and 5 of kQuotesValueColumns. SetWidgets adds columns through the
// array and ApplyColumnBits through these names, so the codes must stay equal.
constexpr DataBrowserPropertyID kVolumeColumn = FourCharCode("COLF");
constexpr DataBrowserPropertyID kInterestColumn = FourCharCode("COLG");
// Each title is also its key in the string table. Value column i has title i + 1, because the date
// comes first.
const char* const kColumnTitles[7] = {"Date", "Open", "High", "Low", "Close", "Volume", "Open Interest"};
constexpr double kTimerInterval = 0.1;
constexpr int16_t kMinimumHeight = 222;
// ColumnsWidth uses this as its cap for widths too; it stays below 32767, so the narrowing to
// int16_t there cannot overflow.
constexpr int16_t kMaximumHeight = 16000;
// The three security types that have an adjustment button; BuildToolbar leaves the button out for
// other types.
constexpr int16_t kQuotesStock = 1;
constexpr int16_t kMutualFund = 2;
constexpr int16_t kFutures = 4;

// The window widths of the three column sets; any other set shows like 126.
int16_t WidthOfColumns(int16_t bits)
{
    if (bits == vexil::kQuoteColumnsOHLC)
        return 453;
    if (bits == vexil::kQuoteColumnsOHLCV)
        return 562;
    return 643;
}

// The list fills the window between its top and the strip along the bottom, whose
// controls keep their distance from the bottom edge: the list and the bottom
// controls carry ids that the automatic layout leaves in place, and the width comes
// from the column set, so a list laid out for the widest set would run past a
// narrower window and hide its last columns. Distances are the layout's.
constexpr int kListBottomMargin = 36;
struct BottomControl
{
    int32_t id;
    // Distance from the window's bottom edge to the control's top edge: 30 in a window 400 high
    // puts the control at y 370.
    int fromBottom;
    int rightMargin;   // the control reaches this close to the right edge; -1 keeps its width
};
constexpr BottomControl kBottomControls[] = {{1889, 32, 0}, {1340, 30, -1}, {1341, 30, -1}, {1300, 28, 8}};

// Works from the window's current size, so it has to run again after each change of size or
// columns. The controls are used without a null check: the list must be attached, and 1888 and the
// ids in kBottomControls must exist in the window's form.
void FitListToWindow(QWidget* window, BBrowser& lines)
{
    const int width = window->width();
    const int height = window->height();
    QWidget* list = lines.GetControlRef();
    // The list keeps its top left corner. In a window 400 high a list starting at y 60 gets 400 -
    // 36 - 60 = 304; a window too short for both gives 0 instead of a negative height.
    list->setGeometry(list->x(), list->y(), width - list->x(), std::max(0, height - kListBottomMargin - list->y()));
    for (const BottomControl& control : kBottomControls)
    {
        QWidget* view = BHIView::FindByID(window, control.id).GetViewRef();
        const int controlWidth = control.rightMargin < 0 ? view->width() : width - view->x() - control.rightMargin;
        view->setGeometry(view->x(), height - control.fromBottom, std::max(0, controlWidth), view->height());
    }
    QWidget* top = BHIView::FindByID(window, 1888).GetViewRef();
    top->resize(width, top->height());
    // Comes last because the columns share out the width the list has just been given.
    lines.FitColumnsToWidth();
}

// Keeps the list's columns fitted to the room its rows have, which narrows while the
// vertical scroll bar shows (the bar shows only once the list is laid out and has more
// lines than room), and brings the selection into sight once the list first has its
// size: before that a reveal has no rows area to reveal it in.
class ListLayoutFollower : public QObject
{
public:
    // The list is the parent, so Qt deletes the follower along with it. Three objects are watched
    // because the events go to different ones: the first show to the list, resizes of the rows
    // area to the viewport, and show and hide to the scroll bar.
    ListLayoutFollower(QAbstractScrollArea* list, BBrowser& browser) : QObject(list), mList(list), mBrowser(browser)
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        list->verticalScrollBar()->installEventFilter(this);
    }

protected:
    // A filter sees an event before the watched object does, so work that needs the new layout is
    // queued instead of done here. The answer is false throughout, which lets every event go on to
    // its own handler.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == mList->verticalScrollBar() && (type == QEvent::Show || type == QEvent::Hide))
            mBrowser.FitColumnsToWidth();
        // Only the first show reveals; showing the window again leaves the list scrolled as it
        // was. Queued calls have the follower as their context, so Qt drops them if it is deleted
        // first.
        if (watched == mList && type == QEvent::Show && !mRevealed)
        {
            mRevealed = true;
            // After the show has laid the list out.
            QMetaObject::invokeMethod(this, [this] { mBrowser.RevealSelection(false); }, Qt::QueuedConnection);
        }
        // A rows area made shorter (the window's saved frame coming back once the
        // window manager has framed it, the user's resize, a scroll bar showing) keeps
        // a selected line it showed whole in sight.
        if (watched == mList->viewport() && type == QEvent::Resize && mRevealed)
        {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // From 300 to 260 high gives 40. A rows area that grew gives a negative number and one
            // changed only in width gives 0, and neither needs a reveal.
            const int shorter = resize->oldSize().height() - resize->size().height();
            // Once the list has laid its rows out at the new size.
            if (shorter > 0)
                QMetaObject::invokeMethod(
                    this,
                    [this, shorter] {
                        // A selected line that was already scrolled out of sight stays there, so
                        // resizing does not undo the user's scrolling.
                        if (SelectionInSight(shorter) && !SelectionShownWhole())
                            mBrowser.RevealSelection(false);
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    // The selected line in the rows area; an empty rectangle when nothing is selected.
    QRect SelectedLine() const
    {
        // A list widget that is not an item view yields the empty rectangle, and then nothing is
        // revealed. The selection is tested first because constLast needs at least one index; with
        // several lines selected only the last index Qt reports is followed.
        const auto* view = qobject_cast<QAbstractItemView*>(mList);
        if (view == nullptr || view->selectionModel() == nullptr || !view->selectionModel()->hasSelection())
            return QRect();
        return view->visualRect(view->selectionModel()->selectedIndexes().constLast());
    }

    // Whether the selected line showed, whole or in part, in the rows area before it
    // was made that much shorter.
    bool SelectionInSight(int shorter) const
    {
        const QRect line = SelectedLine();
        // The height now plus what was lost is the height before. With 260 left and 40 lost, a
        // line from 280 to 297 was in sight, since 280 is below 300, but is not shown whole now,
        // since 297 is past 260.
        return line.isValid() && line.bottom() >= 0 && line.top() < mList->viewport()->height() + shorter;
    }

    bool SelectionShownWhole() const
    {
        const QRect line = SelectedLine();
        // QRect's bottom is the last pixel row inside the rectangle, so a line that ends exactly
        // at the edge still counts as whole.
        return line.isValid() && line.top() >= 0 && line.bottom() < mList->viewport()->height();
    }

    QAbstractScrollArea* mList;
    BBrowser& mBrowser;   // the window's, which deletes this follower first
    bool mRevealed = false;
};

// Folds any value other than the two smaller sets into the full one, so that the columns, the
// width and the comparisons in ApplyColumnBits deal with three sets only.
int16_t NormalColumns(int16_t bits)
{
    return bits == vexil::kQuoteColumnsOHLC || bits == vexil::kQuoteColumnsOHLCV ? bits : vexil::kQuoteColumnsOHLCVI;
}

BCFString Localized(const char* key)
{
    return LocalizedString(kQuotesFileTable, key);
}

// The index of the line of date, or -1.
int32_t FindDate(const BVector<CQuoteLineRec>& lines, uint32_t date)
{
    // A binary search, which needs the lines sorted by date. lower_bound answers the first line
    // not before the key, so the date is compared once more: with lines of the 3rd and the 7th, a
    // search for the 5th lands on the 7th and answers -1.
    CQuoteLineRec key;
    key.date = date;
    const auto at = std::lower_bound(lines.items.begin(), lines.items.end(), key);
    return at != lines.items.end() && at->date == date ? int32_t(at - lines.items.begin()) : -1;
}

} // namespace

Rect QuotesCellTextInset(DataBrowserPropertyID column)
{
    // A date cell 80 wide gets a text box 96 wide. A value cell 100 wide gets one of 106, extended
    // only on the left, because values are aligned right and run over on that side.
    if (column == kQuotesDateColumn)
        return Rect{0, -8, 0, 8};
    return Rect{0, -6, 0, 0};
}

void CQuotesWindow::Register()
{
    vexil::RegisterNibFile(BCFString("Quotes File"), [] {
        vexil::NibFile file;
        // The two names must match what GetNibName and GetNibWindowName answer.
        file.windows.emplace_back(BCFString("Quotes File"), &vexil::MakeFormWindow<Ui::QuotesFile>);
        return file;
    });
    CQuoteFileEditDialog::Register();
    CQuoteFileAdjustDialog::Register();
    CQuoteFileAuditWindow::Register();
}

CQuotesWindow* CQuotesWindow::FindForTicker(const CTickerID& ticker)
{
    // Compares with the ticker the window has now. DrainQuoteEvents replaces it when the ticker
    // changes, so the window is then found under the new one.
    for (BWindowController* controller : GetWindowControllersOfKind(kQuotesWindowKind))
        if (auto* window = dynamic_cast<CQuotesWindow*>(controller))
            if (!CEditQFileRecAction::OtherIdentity(window->GetTickerID(), ticker))
                return window;
    return nullptr;
}

void CQuotesWindow::OpenForTicker(const CTickerID& ticker, BDate date)
{
    CQuotesWindow* window = FindForTicker(ticker);
    if (window != nullptr)
        BWindow(window->GetWindowRef()).Select();
    else
        window = new CQuotesWindow(ticker);
    // An exception from the constructor has already gone to the caller by now; the try block below
    // covers only the selecting.
    if (date.IsNull())
        return;
    try
    {
        const QFileReadHandle file(ticker);
        // With lines of the 3rd, 4th and 7th, asking for the 5th selects the 4th; asking for the
        // 1st finds nothing earlier and takes the 3rd. In an empty file neither index passes the
        // range check. SelectLines gets the line itself, not its position, and looks its date up
        // in mLines.
        int32_t at = file->lines.GetLTOETRecNum(date.GetSeconds());
        if (at < 0 || at >= file->lines.GetCount())
            at = file->lines.GetGTOETRecNum(date.GetSeconds());
        if (at >= 0 && at < file->lines.GetCount())
            window->SelectLines(BVector<CQuoteLineRec>({file->lines[at]}, 1), true);
    }
    catch (const BException&)
    {
        // Selecting is a courtesy: the window stays open as it is.
    }
}

CQuotesWindow::CQuotesWindow(const CTickerID& ticker) : mTicker(ticker)
{
    try
    {
        // Subscribing before reading means that a change made while the file is being opened still
        // arrives as an event.
        Subscribe();
        mFile.Open(mTicker);
        // Set before Open, because GetSizeLimits takes the width from it and SetWidgets the
        // columns.
        mColumnBits = NormalColumns(mFile->spec.GetColumnBits());
        Open();
    }
    catch (const BException& e)
    {
        // An object whose constructor throws gets no destructor call, so the subscription has to
        // be given back here.
        QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSubscriber);
        BCFStringMut message, detail;
        if (e.GetCode() == 2000101)
        {
            message = Localized("An error occurred opening xx.");
            // The text has only an xx to fill, so yy is replaced by itself.
            message.ReplaceXXYY(mTicker.GetTicker(), BCFString("yy"));
            detail = Localized("xx does not exist in your VadovuRuroze database.");
            detail.ReplaceXXYY(mTicker.GetDescription(), BCFString("yy"));
        }
        else
            GetErrorTexts(e, message, detail);
        vexil::AlertRequest alert;
        alert.alertType = 0;
        alert.message = message;
        alert.informative = detail;
        vexil::RunAlert(alert);
        // Passes the same exception on after the alert: the caller learns that there is no window,
        // and the user has already been told why.
        throw;
    }
    // Started last, so the timer only drains events into a window that has opened completely.
    mTimer.Set(this, &CQuotesWindow::TimerFired);
    mTimer.Install(kTimerInterval, 0);
}

CQuotesWindow::~CQuotesWindow()
{
    // The follower holds a reference to mList and reacts to its events, so it goes before anything
    // is taken down. If the list's widget has already deleted it, the QPointer is null and the
    // delete does nothing.
    delete mListFollower;
    QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSubscriber);
    // The list lets go of mLines before the members are destroyed.
    mList.SetShownVector(nullptr);
}

void CQuotesWindow::Subscribe()
{
    QuotesDBEvents& events = QuotesDBEvents::GetQuotesDBEvents();
    // Zero means no subscription. A changed ticker comes through here again, so the old
    // subscription is given up before the new one is taken.
    if (mSubscriber != 0)
        events.Unsubscribe(mSubscriber);
    mSubscriber = events.Subscribe(mTicker);
}

void CQuotesWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    const int16_t width = ColumnsWidth(mColumnBits);
    // A Point takes the height first. Equal widths in both limits leave only the height to the
    // user.
    minimum = Point{kMinimumHeight, width};
    maximum = Point{kMaximumHeight, width};
}

void CQuotesWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mList.AttachByID(1100, window);
    // 1300, 1340 and 1341 also stand in kBottomControls, which places them; an id changed here
    // must change there too.
    mStatus.AttachByID(1300, window);
    mSecurityName.AttachByID(1710, window);
    mTickerText.AttachByID(1711, window);
    vexil::AttachImageButton(mPlusButton, window, 1340, FourCharCode("NewI"), vexil::kToolbarPlus);
    vexil::AttachImageButton(mMinusButton, window, 1341, FourCharCode("clea"), vexil::kToolbarMinus);
}

// Serves the date column as well as the values. Callers add columns from left to right; position
// 99 lies beyond the seven the list can have.
void CQuotesWindow::AddValueColumn(DataBrowserPropertyID column)
{
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = column;
    desc.propertyDesc.propertyType = kDataBrowserCustomType;
    desc.propertyDesc.propertyFlags = kDataBrowserPropertyIsEditable;
    desc.headerBtnDesc.minimumWidth = 40;
    desc.headerBtnDesc.maximumWidth = 400;
    mList.AddColumn(desc, 99);
    // The title is left out of the measure because callers set the titles only after adding the
    // columns.
    const int width = (column == kQuotesDateColumn ? 80 : 100) + ColumnGrowth(column, false);
    mList.SetNamedColumnWidth(column, uint16_t(width));
}

int CQuotesWindow::ColumnGrowth(DataBrowserPropertyID column, bool withTitle) const
{
    // Without a list control there is no font to measure, and ColumnsWidth then answers the set's
    // plain width.
    const QWidget* list = mList.GetControlRef();
    if (list == nullptr)
        return 0;
    // The widest texts the column shows whole at the standard font: a four-digit
    // year, a price with three decimals, a volume in the billions.
    std::vector<QString> texts;
    if (column == kQuotesDateColumn)
        texts.push_back(QStringLiteral("00/00/0000"));
    else if (column == kVolumeColumn || column == kInterestColumn)
        texts.push_back(QStringLiteral("0,000,000,000"));
    else
        texts.push_back(QStringLiteral("000,000.000"));
    // Titles are measured too, since a file can bring field names of its own (see
    // SetColumnTitles).
    if (withTitle)
        texts.push_back(vexil::ToQString(mList.GetColumnTitle(column)));
    return vexil::TextsGrowth(list->font(), texts);
}

int16_t CQuotesWindow::ColumnsWidth(int16_t bits) const
{
    // Adds the growth of just the columns in the set: indexes 0 to 3 are the prices and always
    // count, 4 is Volume and 5 Open Interest. For the OHLC set, a date growing by 6 and four
    // prices by 10 each give 453 + 46 = 499.
    int growth = ColumnGrowth(kQuotesDateColumn, true);
    for (int32_t i = 0; i < 6; ++i)
        if (i < 4 || (i == 4 && (bits & vexil::kQuoteFieldVolume)) || (i == 5 && (bits & vexil::kQuoteFieldOpenInterest)))
            growth += ColumnGrowth(kQuotesValueColumns[i], true);
    return int16_t(std::min(WidthOfColumns(bits) + growth, int(kMaximumHeight)));
}

void CQuotesWindow::SetWidgets()
{
    AddValueColumn(kQuotesDateColumn);
    for (int32_t i = 0; i < 6; ++i)
        if (i < 4 || (i == 4 && (mColumnBits & vexil::kQuoteFieldVolume)) ||
            (i == 5 && (mColumnBits & vexil::kQuoteFieldOpenInterest)))
            AddValueColumn(kQuotesValueColumns[i]);
    mList.SetUpUnfiltered(kTextUnlimitedLength, false, 0);
    mList.SetAllColumnsEditable(true);
    mList.SetRowColor(RGBColor{0xE655, 0xE655, 0xE655});
    // The list must know the vector before ReloadLines fills it, because that compares the list's
    // row count with the vector's.
    mList.SetShownVector(&mLines);
    SetColumnTitles();
    ReloadLines();
    // The lines run from oldest to newest, so a new window starts at the latest quote.
    if (mLines.GetCount() > 0)
        SelectLines(BVector<CQuoteLineRec>({mLines[mLines.GetCount() - 1]}, 1), true);
    BuildToolbar();
    // Needs the columns and titles in place, which ColumnsWidth measures. The list is fitted
    // afterwards, to the width the window then has.
    FixWidth(ColumnsWidth(mColumnBits), false);
    FitListToWindow(GetWindowRef(), mList);
    if (auto* list = qobject_cast<QAbstractScrollArea*>(mList.GetControlRef()))
        mListFollower = new ListLayoutFollower(list, mList);
    mList.SetFocus(ControlPartCode(1));
}

void CQuotesWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds)
{
    FitListToWindow(GetWindowRef(), mList);
    BWindowController::DoWindowResized(event, window, oldBounds, newBounds);
}

void CQuotesWindow::DidCreateWindow()
{
    BDatePrefs::Get().AddListener(this);
    BPricePrefs::Get().AddListener(this);
    CDecPlacesDisplayRec::Get().AddListener(this);
    CColBitsDisplayRec::Get().AddListener(this);
}

void CQuotesWindow::ReceiveMessage(MessageT message, int32_t, void*)
{
    // Cells are formatted as they are drawn, so a repaint is enough for new date, price or decimal
    // settings; the status line holds formatted dates and is rebuilt. A new column set for the
    // security type reaches only a file whose columnBits is 0; a file with bits of its own keeps
    // its columns.
    if (message == BDatePrefs::kChangedMessage || message == BPricePrefs::kChangedMessage ||
        message == CDecPlacesDisplayRec::kChangedMessage)
    {
        mList.UpdateItems(0, nullptr);
        UpdateStatusText();
    }
    else if (message == CColBitsDisplayRec::kChangedMessage && mFile.GetFile() && mFile->spec.columnBits == 0)
        ApplyColumnBits(mColumnBits, NormalColumns(GetSecTypeColumnBits(GetSecType())));
}

void CQuotesWindow::SetColumnTitles()
{
    // The value is tested as bits, not as a count: 4, 5 or 12 take the value titles from the file,
    // 3 or 8 the standard ones. The date's title is the standard one either way.
    const bool named = mFile.GetFile() && (mFile->spec.namedFieldCount & 4) != 0;
    mList.SetColumnTitle(kQuotesDateColumn, Localized(kColumnTitles[0]));
    for (int32_t i = 0; i < 6; ++i)
        mList.SetColumnTitle(kQuotesValueColumns[i], named ? mFile->spec.GetFieldName(i) : Localized(kColumnTitles[i + 1]));
}

// Runs again when the ticker changes, since a new security type can need another adjustment button
// or none. The three adjustments differ in label and icon but send the same command. Edit Specs
// must stay last, because UpdateToolbarEnabling skips the last item.
void CQuotesWindow::BuildToolbar()
{
    struct Adjustment
    {
        int16_t secType;
        const char* label;
        const char* icon;
    };
    constexpr Adjustment kAdjustments[] = {
        {kQuotesStock, "Split", "split"}, {kMutualFund, "Distribution", "distribution"}, {kFutures, "Rollover", "rollover"}};
    const Adjustment* adjustment = nullptr;
    for (const Adjustment& a : kAdjustments)
        if (a.secType == GetSecType())
            adjustment = &a;
    mToolbar = std::make_unique<vexil::FormulaDocumentToolbar>();
    if (adjustment)
        mToolbar->Attach(GetWindowRef(), kQuotesFileTable,
                         {{"audit", "Audit", FourCharCode("AudQ")},
                          {adjustment->icon, adjustment->label, FourCharCode("SplQ")},
                          {"quote_specs", "Edit Specs", FourCharCode("EdtQ")}},
                         false);
    else
        mToolbar->Attach(GetWindowRef(), kQuotesFileTable,
                         {{"audit", "Audit", FourCharCode("AudQ")}, {"quote_specs", "Edit Specs", FourCharCode("EdtQ")}},
                         false);
    UpdateToolbarEnabling();
}

void CQuotesWindow::UpdateToolbarEnabling()
{
    // During SetWidgets, ReloadLines gets here before the toolbar exists; BuildToolbar calls again
    // once it does.
    if (!mToolbar)
        return;
    // Every item but the last (Edit Specs: the file's ticker, type and name) needs lines.
    const int32_t count = mToolbar->GetItemCount();
    for (int32_t i = 0; i + 1 < count; ++i)
        mToolbar->GetItem(i).SetActive(mLines.GetCount() > 0);
}

void CQuotesWindow::FitWidth(int16_t width, bool animate)
{
    BWindow window(GetWindowRef());
    Rect bounds = window.GetBounds(vexil::kWindowContentRgn);
    // On a screen from 0 to 1440, a window from 900 to 1353 widened to 643 would end at 1543. That
    // is 103 from the right edge against 900 from the left, so the right edge stays at 1353 and
    // the left moves to 710. A window starting at 100 would end at 743, nearer the left, and keeps
    // its left edge.
    const int16_t newRight = int16_t(bounds.left + width);
    if (newRight != bounds.right)
    {
        const Rect screen = window.GetAvailableScreenBounds();
        // Near the screen's right edge the window grows to the left.
        if (std::abs(screen.right - newRight) < std::abs(bounds.left - screen.left))
            bounds.left = int16_t(bounds.right - width);
        bounds.right = int16_t(bounds.left + width);
    }
    // The transition takes the bounds of the whole window, frame included, so the content bounds
    // are converted first.
    if (animate)
        window.Transition(window.ConvertRectBetweenRegions(bounds, vexil::kWindowContentRgn, vexil::kWindowStructureRgn),
                          true);
    else
        window.SetBounds(bounds, vexil::kWindowContentRgn, false);
}

void CQuotesWindow::FixWidth(int16_t width, bool animate)
{
    // Limits first: the old fixed width would hold the window where it was.
    SetSizeLimits(Point{kMinimumHeight, 0}, Point{kMaximumHeight, 16000});
    FitWidth(width, animate);
    SetSizeLimits(Point{kMinimumHeight, width}, Point{kMaximumHeight, width});
}

void CQuotesWindow::ApplyColumnBits(int16_t from, int16_t to)
{
    if (!mFile.GetFile() || mFile->spec.decimalPlaces != vexil::kDefaultDecimalPlaces || to == from)
        return;
    // The difference between the sets decides: OHLC to OHLCVI adds both columns, OHLCVI to OHLCV
    // removes Open Interest only. Volume is handled first so that it comes before Open Interest
    // when both are added.
    const bool volume = to != vexil::kQuoteColumnsOHLC;
    const bool interest = to == vexil::kQuoteColumnsOHLCVI;
    if (volume && !(from & vexil::kQuoteFieldVolume))
        AddValueColumn(kVolumeColumn);
    if (!volume && (from & vexil::kQuoteFieldVolume))
        mList.RemoveColumn(kVolumeColumn);
    if (interest && !(from & vexil::kQuoteFieldOpenInterest))
        AddValueColumn(kInterestColumn);
    if (!interest && (from & vexil::kQuoteFieldOpenInterest))
        mList.RemoveColumn(kInterestColumn);
    // Set before the width is fixed, so that GetSizeLimits answers the same width as the limits
    // FixWidth sets.
    mColumnBits = to;
    // Added columns have no title yet, and ColumnsWidth below measures the titles.
    SetColumnTitles();
    mList.SetAllColumnsEditable(true);
    FixWidth(ColumnsWidth(to), true);
    FitListToWindow(GetWindowRef(), mList);
}

void CQuotesWindow::ReloadLines()
{
    // Keeps what was typed in an open cell. If that leaves a sheet waiting for an answer, this
    // throws and nothing is reloaded.
    EndCellEditing(false);
    // Taken while the old lines are still there; item ids are only positions and can mean other
    // lines after the reload.
    TBrowserState<CQuoteLineRec> state = mList.GetSelectionState();
    try
    {
        mFile.Open(mTicker);
        mLines.items = mFile->lines.GetLines().items;
    }
    catch (const BException&)
    {
        vexil::Beep();
        // The list gives up the vector before the window goes, and the return keeps the rest of
        // the method off a disposed window.
        mList.SetShownVector(nullptr);
        DisposeWindow(GetWindowRef());
        return;
    }
    // Cells are formatted when drawn, from the line vector: with the same number of
    // rows a repaint shows the new lines, without the list visiting every row.
    if (mList.GetItemCount() != mLines.GetCount())
        mList.Refresh();
    else if (auto* view = qobject_cast<QAbstractItemView*>(mList.GetControlRef()))
        view->viewport()->update();
    mList.SetSelectionState(state);
    UpdateTitleTexts();
    UpdateToolbarEnabling();
    UpdateStatusText();
}

void CQuotesWindow::UpdateTitleTexts()
{
    BWindow(GetWindowRef()).SetTitle(mTicker.GetTicker());
    mTickerText.SetText(mTicker.GetDescription());
    mSecurityName.SetText(mFile.GetFile() ? mFile->spec.GetName() : BCFString());
}

BCFString CQuotesWindow::GetStatusText() const
{
    const int32_t count = mLines.GetCount();
    if (count == 0)
        return BCFString();
    // First and last entry are the earliest and latest dates because mLines is sorted. A single
    // line shows its date twice and takes the singular text, as in "1 record, 0 selected."
    BCFStringMut text(BDate(mLines[0].date).Format());
    text.Append(BCFString(" - "));
    text.Append(BDate(mLines[count - 1].date).Format());
    text.Append(BCFString("     "));
    BCFStringMut counts(Localized(count == 1 ? "xx record, yy selected." : "xx records, yy selected."));
    BCFStringMut number, selected;
    number = count;
    selected = mList.GetSelectedCount();
    counts.ReplaceXXYY(number, selected);
    text.Append(counts);
    return text;
}

void CQuotesWindow::UpdateStatusText()
{
    mStatus.SetText(GetStatusText());
    // The minus button depends on the selection just as the count does, so code that changes the
    // selection has to end up here, as SelectLines and ReloadLines do.
    mMinusButton.SetActive(mList.GetSelectedCount() > 0);
}

void CQuotesWindow::TimerFired(TTimer<CQuotesWindow>&)
{
    DrainQuoteEvents();
}

void CQuotesWindow::DrainQuoteEvents()
{
    QuotesDBEvents& events = QuotesDBEvents::GetQuotesDBEvents();
    if (!events.HasPendingEvents(mSubscriber))
        return;
    // The batch now belongs to this method, so Subscribe can replace the subscription inside the
    // loop without disturbing it. However many events it holds, the file is read at most once,
    // after the loop.
    const std::unique_ptr<QuotesDBEventList> taken = events.TakePendingEvents(mSubscriber);
    bool reload = false;
    for (const QuotesDBEvent& event : *taken)
    {
        if (event.code == kQuotesDBEventDeleted)
        {
            // A deleted file ends the window: the list is detached first, and the remaining events
            // are dropped.
            mList.SetShownVector(nullptr);
            DisposeWindow(GetWindowRef());
            return;
        }
        reload = true;
        if (event.code == kQuotesDBEventTickerChanged)
        {
            // The old type is read before mTicker is overwritten; Subscribe and BuildToolbar then
            // work from the new ticker.
            const int16_t oldType = mTicker.GetSecType();
            mTicker = event.newTicker;
            Subscribe();
            BuildToolbar();
            ApplyColumnBits(NormalColumns(GetSecTypeColumnBits(oldType)),
                            NormalColumns(GetSecTypeColumnBits(mTicker.GetSecType())));
        }
    }
    if (!reload)
        return;
    // ReloadLines would close the cell the user is typing in, so the reload is only noted while an
    // edit is open.
    if (mList.IsEditing())
        mReloadDeferred = true;
    else
        ReloadLines();
}

void CQuotesWindow::FireTimerNow()
{
    // Zero makes the timer due at once, where the -1 in BeginQuoteAction holds it off.
    mTimer.SetNextFireTime(0);
}

void CQuotesWindow::BeginQuoteAction()
{
    // Holds the timer off first, so that no timed reload replaces the lines while an action works
    // with them.
    mTimer.SetNextFireTime(-1);
    EndCellEditing(true);
    mList.SetFocus(ControlPartCode(1));
}

void CQuotesWindow::EndCellEditing(bool discard)
{
    if (mList.IsEditing())
    {
        // The flag makes the list ignore the typed text and is cleared right after, so that the
        // next edit counts again.
        if (discard)
            mList.SetIgnoreEdit(true);
        mList.EndEditing();
        mList.SetIgnoreEdit(false);
    }
    // Tested even when no cell was open. A question still waiting on a sheet must be answered
    // first, and the exception stops whatever the caller was about to do.
    if (IsSheetPending())
        BException::Throw(vexil::kQuoteEditAbandoned);
}

BVector<CQuoteLineRec> CQuotesWindow::GetSelectedLines()
{
    BVector<CQuoteLineRec> lines = mList.GetItemsVector(kDataBrowserItemIsSelected);
    // Puts the selection in the order of the lines, whatever order the list hands it over in.
    std::stable_sort(lines.items.begin(), lines.items.end());
    return lines;
}

void CQuotesWindow::SelectLines(const BVector<CQuoteLineRec>& lines, bool reveal)
{
    BVector<uint32_t> ids(1);
    // Lines are matched by date alone, and dates no longer in mLines are skipped. Index 4 becomes
    // item id 5.
    for (const CQuoteLineRec& line : lines)
        if (const int32_t at = FindDate(mLines, line.date); at >= 0)
            ids.push_back(uint32_t(at) + 1);
    mList.SetSelectedItems(ids.GetCount(), ids.data(), false);
    // Reveals the first of the given lines that was found, which is the earliest only if the
    // caller passed them in date order.
    if (reveal && ids.GetCount() > 0)
        mList.RevealItem(ids[0], kQuotesDateColumn, false);
    UpdateStatusText();
}

void CQuotesWindow::StartEditingDate(const CQuoteLineRec& line)
{
    if (const int32_t at = FindDate(mLines, line.date); at >= 0)
    {
        mList.SelectItem(uint32_t(at) + 1, true);
        mList.SetEditItem(uint32_t(at) + 1, kQuotesDateColumn);
    }
}

void CQuotesWindow::ShowErrorSheet(const BCFString& title, const BCFString& detail, int32_t alertId)
{
    ShowAlertSheet(title, detail, alertId, false);
}

void CQuotesWindow::SetBusy(bool busy)
{
    // Qt keeps override cursors on a stack, so each call with true needs its own call with false,
    // also when the work in between fails.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

OSStatus CQuotesWindow::DoWindowClosed(BCarbonEvent event)
{
    QuotesDBEvents::GetQuotesDBEvents().Unsubscribe(mSubscriber);
    // Zero marks the subscription as given up, the value Subscribe tests for.
    mSubscriber = 0;
    mTimer.SetNextFireTime(-1);
    return BWindowController::DoWindowClosed(event);
}

bool CQuotesWindow::GetCellText(DataBrowserItemID item, DataBrowserPropertyID column, BCFString& text) const
{
    // Ids start at 1. The id is unsigned and the count signed, so the comparison is made in 64
    // bits, where a very large id cannot turn negative and pass.
    if (item < 1 || int64_t(item) > mLines.GetCount())
        return false;
    const CQuoteLineRec& line = mLines[int32_t(item - 1)];
    if (column == kQuotesDateColumn)
    {
        text = BDate(line.date).Format();
        return true;
    }
    const int32_t index = QuotesColumnIndex(column);
    if (index == 0)
        return false;
    // Indexes 5 and 6, Volume and Open Interest, are shown without decimals. The prices, 1 to 4,
    // take the file's decimals, or 2 when no file is open.
    const int16_t decimals = index >= 5 ? int16_t(0) : (mFile.GetFile() ? mFile->spec.GetDecimalPlaces() : int16_t(2));
    text = line.GetField(GetQuoteFieldBitByIndex(index)).Format(decimals, true, false);
    return true;
}

OSStatus CQuotesWindow::DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    BCFString text;
    if (browser != mList.GetControlRef() || data == nullptr || !GetCellText(item, property, text))
        return eventNotHandledErr;
    // The same text that DoBrowserDrawItem paints, since both get it from GetCellText.
    data->SetText(text);
    return 0;
}

OSStatus CQuotesWindow::DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                                          const Rect& cell)
{
    // Without a painter there is nothing to draw on, so the call is declined as it is for another
    // list or an unknown cell.
    QPainter* painter = BBrowser::GetCurrentDrawContext();
    if (browser != mList.GetControlRef() || painter == nullptr)
        return eventNotHandledErr;
    vexil::TextCell request;
    if (!GetCellText(item, property, request.text))
        return eventNotHandledErr;
    const Rect inset = QuotesCellTextInset(property);
    request.list = &mList;
    request.cell = cell;
    request.item = item;
    request.column = property;
    request.state = DataBrowserItemState(itemState);
    // Dates sit in the middle of their wider box, numbers line up on the right.
    request.alignment = property == kQuotesDateColumn ? vexil::kCellAlignCentre : vexil::kCellAlignRight;
    // The request keeps only a pointer, so inset must live until DrawTextCell returns.
    request.textInset = &inset;
    vexil::DrawTextCell(*painter, request);
    return 0;
}
