#include "app/ui/VadovuRurozeList.h"

#include "quotes/PriceDecimals.h"

#include "foundation/BDate.h"
#include "foundation/CommonStrings.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/PriceDecimals.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "quotes/QuoteMenus.h"
#include "ui/BMenu.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/BrowserTypes.h"
#include "ui/EventCodes.h"
#include "ui/FontFit.h"
#include "ui/ListKeysToWindow.h"
#include "ui/QtStrings.h"
#include "ui/TBrowserState.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTypeCount = 7;
constexpr int32_t kAllTypesItem = 9;
// The empty values of the price columns and of the date and count columns.
constexpr const char* kNoPrice = "   -   ";
constexpr const char* kNoDateOrCount = "    -    ";

struct ColumnLayout
{
    DataBrowserPropertyID column;
    const char* title;
    uint16_t width;
    int16_t alignment;
    Rect margins;   // top, left, bottom, right offsets of the text box
};

// Left-aligned text gets room on its right, right-aligned on its left, centred on both.
// Room between a column's edge and its cell's content.
constexpr int16_t kCellTextPadding = 6;
constexpr Rect kLeftMargins{0, 0, 0, 6};
constexpr Rect kCentreMargins{0, -3, 0, 3};
constexpr Rect kRightMargins{0, -6, 0, 0};

constexpr ColumnLayout kColumns[] = {
    {kVadovuRurozeTickerColumn, "Ticker", 90, 0, kLeftMargins},
    {kVadovuRurozeTypeColumn, "Type", 50, 1, kCentreMargins},
    {kVadovuRurozeNameColumn, "Name", 180, 0, kLeftMargins},
    {kVadovuRurozeCloseColumn, "Close", 80, 2, kRightMargins},
    {kVadovuRurozeChangeColumn, "Change", 70, 2, kRightMargins},
    {kVadovuRurozePercentColumn, "% Change", 70, 2, kRightMargins},
    {kVadovuRurozeDateColumn, "Last Date", 80, 1, kCentreMargins},
    {kVadovuRurozeCountColumn, "Lines", 60, 1, kCentreMargins},
};

const ColumnLayout* FindLayout(DataBrowserPropertyID column)
{
    for (const ColumnLayout& layout : kColumns)
        if (layout.column == column)
            return &layout;
    return nullptr;
}

bool HasLast(const CVadovuRurozeRec& r) { return r.lastLine.date != 0; }
bool HasPrevious(const CVadovuRurozeRec& r) { return r.previousLine.date != 0; }
BPrice Change(const CVadovuRurozeRec& r) { return r.lastLine.close - r.previousLine.close; }
bool PreviousCloseIsZero(const CVadovuRurozeRec& r) { return r.previousLine.close.Nearest() == 0; }

// What one record sorts by, computed once per sort so the comparator never formats
// or divides: the change columns' values and the group each change sorts in.
struct SortRow
{
    int32_t index = 0;     // position in the database's order
    double change = 0;     // whole scaled units
    double percent = 0;
    uint8_t changeGroup = 0;    // 0 has a previous line, 2 has none
    uint8_t percentGroup = 0;   // 0, then 1 for a previous Close of 0, then 2
};

SortRow MakeSortRow(const CVadovuRurozeRec& r, int32_t index)
{
    SortRow row;
    row.index = index;
    if (!HasPrevious(r))
    {
        row.changeGroup = row.percentGroup = 2;
        return row;
    }
    row.change = Change(r).Nearest();
    if (PreviousCloseIsZero(r))
        row.percentGroup = 1;
    else
        row.percent = Change(r).GetScaled() / r.previousLine.close.GetScaled();
    return row;
}

template <class T>
int Sign(T x, T y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Orders two rows by one key: the trailing groups of the change columns stay last
// whatever the direction and tie among themselves; other values follow the key's
// direction. Negative, 0 or positive.
int CompareByKey(const BBrowserSortKey& key, const SortRow& ra, const SortRow& rb,
                 const BVector<CVadovuRurozeRec>& records, const std::vector<BCFString>& names)
{
    const CVadovuRurozeRec& a = records[ra.index];
    const CVadovuRurozeRec& b = records[rb.index];
    int order = 0;
    switch (key.column)
    {
    case kVadovuRurozeTickerColumn:
        order = vexil::CompareTickerText(a.tickerID.GetTickerBytes(), b.tickerID.GetTickerBytes());
        break;
    case kVadovuRurozeTypeColumn:
        order = Sign(a.tickerID.GetSecType(), b.tickerID.GetSecType());
        break;
    case kVadovuRurozeNameColumn:
        order = names[size_t(ra.index)].Compare(names[size_t(rb.index)], false, false);
        break;
    case kVadovuRurozeCloseColumn:
        order = Sign(a.lastLine.close.Nearest(), b.lastLine.close.Nearest());
        break;
    case kVadovuRurozeChangeColumn:
    case kVadovuRurozePercentColumn:
    {
        const bool percent = key.column == kVadovuRurozePercentColumn;
        const uint8_t ga = percent ? ra.percentGroup : ra.changeGroup;
        const uint8_t gb = percent ? rb.percentGroup : rb.changeGroup;
        if (ga != gb)
            return ga < gb ? -1 : 1;
        if (ga != 0)
            return 0;
        order = percent ? Sign(ra.percent, rb.percent) : Sign(ra.change, rb.change);
        break;
    }
    case kVadovuRurozeDateColumn:
        order = Sign(a.lastLine.date, b.lastLine.date);
        break;
    case kVadovuRurozeCountColumn:
        order = Sign(a.count, b.count);
        break;
    default:
        return 0;
    }
    return key.order == vexil::kBrowserSortDescending ? -order : order;
}

std::string UpperASCII(const BCFString& text)
{
    std::string bytes = text.ToUTF8();
    for (char& c : bytes)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return bytes;
}

} // namespace

void SetUpVadovuRurozeListControl(TVectorBrowser<CVadovuRurozeRec>& list, BVector<CVadovuRurozeRec>& records,
                                  BBrowserDrawInfo& info)
{
    AddVadovuRurozeColumns(list);
    list.SetShownVector(&records);
    list.SetUpUnfiltered(kTextUnlimitedLength, false, kClickActivationHandle);
    list.SetRowColor(RGBColor{58965, 58965, 58965});
    vexil::GetCustomDrawInfo(list, info);
    // The window types its own search into the list and sizes the columns by the arrows.
    vexil::SendListKeysToWindowFirst(list.GetControlRef(), vexil::UnhandledListKey::kDropped);
}

void DrawVadovuRurozeCell(QPainter& painter, TVectorBrowser<CVadovuRurozeRec>& list, const BBrowserDrawInfo& info,
                          const BVector<CVadovuRurozeRec>& records, int16_t decimals, DataBrowserItemID item,
                          DataBrowserPropertyID column, DataBrowserItemState state, const Rect& cell)
{
    VadovuRurozeCell data;
    GetVadovuRurozeCellData(records, item, column, decimals, data);
    vexil::TextCell request;
    request.list = &list;
    request.info = &info;
    request.text = data.text;
    request.cell = cell;
    request.item = item;
    request.column = column;
    request.state = state;
    request.alignment = data.alignment;
    request.textColor = data.colour ? &*data.colour : nullptr;
    // The margins widen the text box from the cell's content, which stands the list's
    // padding inside the column's edges: so no text runs into the next column's.
    const Rect inset{data.margins.top, int16_t(data.margins.left + kCellTextPadding), data.margins.bottom,
                     int16_t(data.margins.right - kCellTextPadding)};
    request.textInset = &inset;
    vexil::DrawTextCell(painter, request);
}

namespace {

// The widest texts a column's cells show, where the column is sized to them: its width
// is given for the standard font, and a larger one would cut "Stock", a date or the
// "no lines" dash short. Names and tickers are cut at their end like any long text.
std::vector<QString> WidestCellTexts(DataBrowserPropertyID column)
{
    std::vector<QString> texts;
    if (column == kVadovuRurozeTypeColumn)
        for (int16_t type = 1; type <= int16_t(kTypeCount); ++type)
            texts.push_back(vexil::ToQString(CSecurityType::GetSecTypeName(type, false, false, true)));
    if (column == kVadovuRurozeDateColumn || column == kVadovuRurozeCountColumn)
        texts.push_back(QString::fromLatin1(kNoDateOrCount));
    if (column == kVadovuRurozeDateColumn)
        texts.push_back(QStringLiteral("00/00/0000"));
    return texts;
}

} // namespace

void AddVadovuRurozeColumns(BBrowser& list)
{
    for (const ColumnLayout& layout : kColumns)
    {
        DataBrowserTableViewColumnIndex position = 0;
        if (list.GetColumnPosition(layout.column, position) == noErr)
            continue;
        const int growth = list.GetControlRef() != nullptr
                               ? vexil::TextsGrowth(list.GetControlRef()->font(), WidestCellTexts(layout.column))
                               : 0;
        const uint16_t width = uint16_t(layout.width + growth);
        DataBrowserListViewColumnDesc desc;
        desc.propertyDesc.propertyID = layout.column;
        desc.propertyDesc.propertyType = kDataBrowserCustomType;
        // Fitting the columns to a narrow list never makes one narrower than the width
        // its texts are laid out for (a date would show as "1…5"): the list scrolls
        // sideways instead.
        desc.headerBtnDesc.minimumWidth = width;
        desc.headerBtnDesc.maximumWidth = 600;
        desc.headerBtnDesc.justification =
            layout.alignment == 2 ? kTextFlushRight : (layout.alignment == 1 ? kTextCenter : kTextFlushLeft);
        list.AddColumn(desc, 99);
        list.SetColumnTitle(layout.column, BCFString(layout.title));
        list.SetNamedColumnWidth(layout.column, width);
    }
}

int16_t GetVadovuRurozeColumnsWidth()
{
    int16_t width = 0;
    for (const ColumnLayout& layout : kColumns)
        width = int16_t(width + layout.width);
    return width;
}

void SetupVadovuRurozeTypePopup(BPopupMenu& popup, int32_t type)
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = BuildSecTypeMenu(false, true, false, true, 0);
    popup.SetOwnedMenuRefData(menu.GetMenuRef());
    popup.SetSelectedItem(uint16_t(type >= 1 && type <= kTypeCount ? type : kAllTypesItem));
}

void GetVadovuRurozeTypeSelection(const BPopupMenu& popup, int32_t& outType, int16_t& outDecimals)
{
    const int32_t item = popup.GetSelectedItem();
    outType = item >= 1 && item <= kTypeCount ? item : 0;
    outDecimals = GetSecTypeDecimalPlaces(int16_t(outType));
}

void RefreshVadovuRurozeList(TVectorBrowser<CVadovuRurozeRec>& list, int64_t& outStamp, int32_t type,
                             BVector<CVadovuRurozeRec>& records, const BBrowserSortKeys& sortKeys)
{
    TBrowserState<CVadovuRurozeRec> state = list.GetSelectionState();
    outStamp = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, int16_t(type));
    SortVadovuRurozeRecords(records, sortKeys);
    list.SetShownVector(&records);
    list.Refresh();
    // Every row may have changed place: the selection is made again from the records.
    list.SelectItem(kDataBrowserNoItem, false);
    list.SetSelectionState(state);
}

void SortVadovuRurozeRecords(BVector<CVadovuRurozeRec>& records, const BBrowserSortKeys& sortKeys)
{
    // One stable sort comparing the keys in turn gives the order of a stable sort per
    // key from the last to the first, at a fraction of the cost.
    std::vector<BBrowserSortKey> keys;
    bool byName = false;
    for (int32_t k = 0; k < sortKeys.GetCount(); ++k)
    {
        const BBrowserSortKey key = sortKeys.GetKeyAt(k);
        if (FindLayout(key.column) == nullptr)
            continue;
        keys.push_back(key);
        byName = byName || key.column == kVadovuRurozeNameColumn;
    }
    if (keys.empty() || records.GetCount() < 2)
        return;
    std::vector<SortRow> rows;
    rows.reserve(size_t(records.GetCount()));
    for (int32_t i = 0; i < records.GetCount(); ++i)
        rows.push_back(MakeSortRow(records[i], i));
    std::vector<BCFString> names;
    if (byName)
    {
        names.reserve(rows.size());
        for (const CVadovuRurozeRec& r : records)
            names.push_back(r.GetName());
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const SortRow& a, const SortRow& b) {
        for (const BBrowserSortKey& key : keys)
            if (const int order = CompareByKey(key, a, b, records, names); order != 0)
                return order < 0;
        return false;
    });
    std::vector<CVadovuRurozeRec> sorted;
    sorted.reserve(rows.size());
    for (const SortRow& row : rows)
        sorted.push_back(records.items[size_t(row.index)]);
    records.items.swap(sorted);
}

void GetVadovuRurozeCellData(const BVector<CVadovuRurozeRec>& records, DataBrowserItemID item,
                             DataBrowserPropertyID column, int16_t decimals, VadovuRurozeCell& outCell)
{
    outCell = VadovuRurozeCell();
    outCell.margins = kLeftMargins;
    const ColumnLayout* layout = FindLayout(column);
    if (layout == nullptr || item < 1 || int64_t(item) > int64_t(records.GetCount()))
        return;
    outCell.alignment = layout->alignment;
    outCell.margins = layout->margins;
    const CVadovuRurozeRec& r = records[int32_t(item - 1)];
    const bool priced = column == kVadovuRurozeCloseColumn || column == kVadovuRurozeChangeColumn;
    // A row's prices at the decimals its chart shows them with; the list's own
    // decimals (its type's) when the file cannot be read.
    if (priced && HasLast(r))
        decimals = vexil::QuoteFileShownDecimals(r.tickerID, decimals);
    switch (column)
    {
    case kVadovuRurozeTickerColumn:
        outCell.text = r.tickerID.GetTicker();
        break;
    case kVadovuRurozeTypeColumn:
        outCell.text = CSecurityType::GetSecTypeName(r.tickerID.GetSecType(), false, false, true);
        break;
    case kVadovuRurozeNameColumn:
        outCell.text = r.GetName();
        break;
    case kVadovuRurozeCloseColumn:
        outCell.text = HasLast(r) ? r.lastLine.close.Format(decimals, true, false) : BCFString(kNoPrice);
        break;
    case kVadovuRurozeChangeColumn:
    case kVadovuRurozePercentColumn:
        if (!HasPrevious(r))
        {
            outCell.text = BCFString(kNoPrice);
            break;
        }
        outCell.colour = Change(r).Nearest() < 0 ? kVadovuRurozeFallColor : kVadovuRurozeRiseColor;
        if (column == kVadovuRurozeChangeColumn)
            outCell.text = Change(r).Format(decimals, true, true);
        else if (PreviousCloseIsZero(r))
            outCell.text = BCFString(kNoPrice);
        else
            outCell.text = BPrice::FromDouble(Change(r).GetScaled() / r.previousLine.close.GetScaled())
                               .FormatPercent(2, true, true);
        break;
    case kVadovuRurozeDateColumn:
        outCell.text = HasLast(r) ? BDate(r.lastLine.date).Format() : BCFString(kNoDateOrCount);
        break;
    case kVadovuRurozeCountColumn:
        outCell.text = r.count >= 1 ? BCFString::FromUTF8(std::to_string(r.count)) : BCFString(kNoDateOrCount);
        break;
    default:
        break;
    }
}

void TypeSelectVadovuRuroze(const BCFString& text, TVectorBrowser<CVadovuRurozeRec>& list,
                            const BVector<CVadovuRurozeRec>& records, bool sortedByTicker)
{
    const std::string typed = UpperASCII(text);
    if (typed.empty() || records.empty() || list.GetItemCount() == 0)
    {
        list.SelectItem(kDataBrowserNoItem, false);
        return;
    }
    const BCFString wanted = BCFString::FromUTF8(typed);
    int32_t found = -1;
    if (sortedByTicker)
    {
        CVadovuRurozeRec probe;
        probe.tickerID = MakeTickerIDFromText(wanted, 1);
        const auto at = std::lower_bound(records.begin(), records.end(), probe);
        found = at == records.end() ? records.GetCount() - 1 : int32_t(at - records.begin());
    }
    else
    {
        const auto exact = std::find_if(records.begin(), records.end(), [&](const CVadovuRurozeRec& r) {
            return r.tickerID.GetTicker().IsEqual(wanted, false);
        });
        const auto prefix = std::find_if(records.begin(), records.end(), [&](const CVadovuRurozeRec& r) {
            return r.tickerID.GetTicker().Left(int32_t(wanted.GetLength())).IsEqual(wanted, false);
        });
        if (exact != records.end())
            found = int32_t(exact - records.begin());
        else if (prefix != records.end())
            found = int32_t(prefix - records.begin());
    }
    if (found < 0)
        return;
    list.SelectItem(DataBrowserItemID(found + 1), false);
    list.RevealSelection(false);
}

BCFString VadovuRurozeStatusText(int32_t count, int32_t selected)
{
    std::string line = std::to_string(count) + " " +
                       LocalizedString("VadovuRuroze", count == 1 ? "item" : "items").ToUTF8();
    if (count == 0)
        line += ".";
    else
        line += ", " + std::to_string(selected) + " " + LocalizedString("VadovuRuroze", "selected.").ToUTF8();
    return BCFString::FromUTF8(line);
}

void ShowVadovuRurozeStatus(const BBrowser& list, BStaticText& status, const BVector<CVadovuRurozeRec>& records)
{
    status.SetText(VadovuRurozeStatusText(records.GetCount(), list.GetSelectedCount()));
}

void ResizeVadovuRurozeColumns(BBrowser& list, bool widen)
{
    const int32_t ticker = list.GetNamedColumnWidth(kVadovuRurozeTickerColumn);
    const int32_t name = list.GetNamedColumnWidth(kVadovuRurozeNameColumn);
    const int32_t step = widen ? kVadovuRurozeResizeStep : -int32_t(kVadovuRurozeResizeStep);
    const int32_t wanted = std::clamp<int32_t>(ticker + step, kVadovuRurozeTickerMinWidth, kVadovuRurozeTickerMaxWidth);
    // The name column gives what the ticker takes, never below nothing.
    const int32_t moved = std::min(wanted - ticker, name);
    if (moved == 0)
        return;
    list.SetNamedColumnWidth(kVadovuRurozeTickerColumn, uint16_t(ticker + moved));
    list.SetNamedColumnWidth(kVadovuRurozeNameColumn, uint16_t(name - moved));
}
