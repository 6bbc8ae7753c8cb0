#pragma once
// The operations behind every list of VadovuRuroze records (the ticker-set sheet's
// list, and the VadovuRuroze window's): eight columns 'COLA'..'COLH', a security-type
// filter, sorting by up to three keys, type-to-select on the ticker, the count line
// and the ticker/name column border. They hold no state; the caller keeps the list,
// its record vector (in display order) and its sort keys. Main thread only.

#include "containers/BVector.h"
#include "foundation/BBrowserSortKeys.h"
#include "foundation/BCFString.h"
#include "foundation/BRGBAColorRec.h"
#include "quotes/CVadovuRurozeRec.h"
#include "ui/TVectorBrowser.h"

#include <cstdint>
#include <optional>

class BPopupMenu;
class BStaticText;
class QPainter;
struct BBrowserDrawInfo;

// The columns: ticker, type (short name), name, last Close, change, change in
// percent, date of the last line, line count.
constexpr DataBrowserPropertyID kVadovuRurozeTickerColumn = FourCharCode("COLA");
constexpr DataBrowserPropertyID kVadovuRurozeTypeColumn = FourCharCode("COLB");
constexpr DataBrowserPropertyID kVadovuRurozeNameColumn = FourCharCode("COLC");
constexpr DataBrowserPropertyID kVadovuRurozeCloseColumn = FourCharCode("COLD");
constexpr DataBrowserPropertyID kVadovuRurozeChangeColumn = FourCharCode("COLE");
constexpr DataBrowserPropertyID kVadovuRurozePercentColumn = FourCharCode("COLF");
constexpr DataBrowserPropertyID kVadovuRurozeDateColumn = FourCharCode("COLG");
constexpr DataBrowserPropertyID kVadovuRurozeCountColumn = FourCharCode("COLH");

// Text colours of a change: a fall, and a rise or no change.
constexpr RGBColor kVadovuRurozeFallColor{40000, 0, 0};
constexpr RGBColor kVadovuRurozeRiseColor{0, 35000, 0};

// The ticker column's width limits under ResizeVadovuRurozeColumns, and its step.
constexpr uint16_t kVadovuRurozeTickerMinWidth = 74;
constexpr uint16_t kVadovuRurozeTickerMaxWidth = 134;
constexpr uint16_t kVadovuRurozeResizeStep = 5;

// What one cell draws: text, alignment (0 left, 1 centre, 2 right), the offsets
// added to the text box's top, left, bottom and right, and a colour (none: the
// list's normal text colour).
struct VadovuRurozeCell
{
    BCFString text;
    int16_t alignment = 0;
    Rect margins;
    std::optional<RGBColor> colour;
};

// Adds the eight columns as custom cells the window draws, with their titles and
// first widths; columns already present are left as they are.
void AddVadovuRurozeColumns(BBrowser& list);
// The sum of the eight columns' first widths.
int16_t GetVadovuRurozeColumnsWidth();

// Makes list show records with the eight custom-drawn columns on grey rows, and
// reads the cell drawing settings into info. Keys typed into the list reach its
// window's DoTextInput first: what the window consumes stops there, printable
// characters stop after it (the list's own search would undo a type-select), and
// other keys go on to the list.
void SetUpVadovuRurozeListControl(TVectorBrowser<CVadovuRurozeRec>& list, BVector<CVadovuRurozeRec>& records,
                                  BBrowserDrawInfo& info);
// Draws one cell of records as GetVadovuRurozeCellData makes it.
void DrawVadovuRurozeCell(QPainter& painter, TVectorBrowser<CVadovuRurozeRec>& list, const BBrowserDrawInfo& info,
                          const BVector<CVadovuRurozeRec>& records, int16_t decimals, DataBrowserItemID item,
                          DataBrowserPropertyID column, DataBrowserItemState state, const Rect& cell);

// Seven plural type names (items 1..7), a separator (8) and "All" (9); selects item
// type, or 9 for type 0.
void SetupVadovuRurozeTypePopup(BPopupMenu& popup, int32_t type);
// The pop-up's type (item 9 and anything outside 1..7 give 0) and that type's
// default decimal places.
void GetVadovuRurozeTypeSelection(const BPopupMenu& popup, int32_t& outType, int16_t& outDecimals);

// Reloads records with the type's records (0: all) in the keys' order and stores
// the database's change stamp; the list keeps its scroll position (limited to the
// new rows) and the selection of records still present, without scrolling to them.
void RefreshVadovuRurozeList(TVectorBrowser<CVadovuRurozeRec>& list, int64_t& outStamp, int32_t type,
                             BVector<CVadovuRurozeRec>& records, const BBrowserSortKeys& sortKeys);
// Stable sorts by each key from the last to the first, so the first key decides;
// keys outside 'COLA'..'COLH' are skipped. Records without a previous line (and, in
// percent, those whose previous Close is 0) stay last in both directions.
void SortVadovuRurozeRecords(BVector<CVadovuRurozeRec>& records, const BBrowserSortKeys& sortKeys);

// The cell of item (1..N, the record at item - 1) in column; an unknown item or
// column gives empty text, left alignment, the ticker column's margins, no colour.
void GetVadovuRurozeCellData(const BVector<CVadovuRurozeRec>& records, DataBrowserItemID item,
                             DataBrowserPropertyID column, int16_t decimals, VadovuRurozeCell& outCell);

// Selects the row the typed text names (replacing the selection and revealing it):
// sorted by ticker, the first row at or after the text (the last row past the end);
// otherwise the exact ticker, else the first ticker beginning with the text, else
// nothing changes. Empty text or an empty list deselects every row.
void TypeSelectVadovuRuroze(const BCFString& text, TVectorBrowser<CVadovuRurozeRec>& list,
                            const BVector<CVadovuRurozeRec>& records, bool sortedByTicker);
// "0 items.", "1 item, 1 selected.", "240 items, 3 selected."
BCFString VadovuRurozeStatusText(int32_t count, int32_t selected);
// Sets status to the count line of records and the list's selection.
void ShowVadovuRurozeStatus(const BBrowser& list, BStaticText& status, const BVector<CVadovuRurozeRec>& records);

// Moves the border between the ticker and name columns by 5 pixels (the ticker
// column kept within 74..134); the two widths keep their sum.
void ResizeVadovuRurozeColumns(BBrowser& list, bool widen);
