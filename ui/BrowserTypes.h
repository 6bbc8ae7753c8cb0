#pragma once
// The vocabulary of the list control: item and column ids, item states, column
// descriptions and the item-data record through which a window answers for a cell.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/BIconRegistry.h"

#include <cstdint>

// 0 is no item; the meaning of other ids belongs to the list's owner.
using DataBrowserItemID = uint32_t;
// A column id: up to 1024 the list's own properties, above that the window's columns.
using DataBrowserPropertyID = uint32_t;
using DataBrowserItemState = uint32_t;
using DataBrowserSortOrder = uint16_t;
using DataBrowserSelectionFlags = uint32_t;
using DataBrowserPropertyFlags = uint32_t;
using DataBrowserTableViewColumnIndex = uint32_t;

// The status of a call that succeeded.
constexpr OSStatus noErr = 0;

constexpr DataBrowserItemID kDataBrowserNoItem = 0;
// The highest predefined column id; window columns lie above it.
constexpr DataBrowserPropertyID kMaxDataBrowserPredefinedProperty = 1024;
// The predefined property that asks whether an item may be edited.
constexpr DataBrowserPropertyID kDataBrowserItemIsEditableProperty = 3;

constexpr DataBrowserItemState kDataBrowserItemNoState = 0;
constexpr DataBrowserItemState kDataBrowserItemAnyState = 0xFFFFFFFFu;
constexpr DataBrowserItemState kDataBrowserItemIsSelected = 1;

constexpr DataBrowserSortOrder kDataBrowserOrderIncreasing = 1;
constexpr DataBrowserSortOrder kDataBrowserOrderDecreasing = 2;

// Selection flags: one item at most; everything else allows several.
constexpr DataBrowserSelectionFlags kDataBrowserSelectOnlyOne = 1u << 1;

// The two low property flags both make a column editable.
constexpr DataBrowserPropertyFlags kDataBrowserPropertyIsMutable = 1u << 0;
constexpr DataBrowserPropertyFlags kDataBrowserPropertyIsEditable = 1u << 1;
constexpr DataBrowserPropertyFlags kDataBrowserPropertyEditableBits = 0x3u;

// Column kinds: text cells the list draws and edits itself, and custom cells the
// window draws ('BrCD'), tracks ('BrCT') and edits in the framework edit field.
constexpr OSType kDataBrowserTextType = FourCharCode("text");
constexpr OSType kDataBrowserIconAndTextType = FourCharCode("ticn");
constexpr OSType kDataBrowserCheckboxType = FourCharCode("chbx");
constexpr OSType kDataBrowserCustomType = FourCharCode("????");

// Header justifications (flush right is -1 in a description).
constexpr int16_t kTextFlushDefault = 0;
constexpr int16_t kTextCenter = 1;
constexpr int16_t kTextFlushRight = -1;
constexpr int16_t kTextFlushLeft = -2;

// Notification numbers of the list's item notifications ('BrNt' + n).
enum : uint32_t
{
    kDataBrowserItemAdded = 1,
    kDataBrowserItemRemoved = 2,
    kDataBrowserEditStarted = 3,
    kDataBrowserEditStopped = 4,
    kDataBrowserItemSelected = 5,
    kDataBrowserItemDeselected = 6,
    kDataBrowserItemDoubleClicked = 7,
    kDataBrowserContainerSorting = 11,  // before the rows of a container (0 = the list) are sorted
    kDataBrowserContainerSorted = 12,   // after they are
    kDataBrowserUserStateChanged = 13,
    kDataBrowserSelectionSetChanged = 14,
};

// Answers of the click-activation question for a list in a background window.
enum : int32_t
{
    kClickActivationHandle = 500,     // do not activate, handle the click
    kClickActivationIgnore = 900,     // activate after, ignore the click
    kClickActivationOnSelection = 910 // 900 on a selected row, 500 elsewhere
};

// A column's header: widths in pixels, the title and its justification.
struct DataBrowserListViewHeaderDesc
{
    uint32_t version = 0;
    uint16_t minimumWidth = 0;
    uint16_t maximumWidth = 0;
    int16_t titleOffset = 0;
    BCFString titleString;
    DataBrowserSortOrder initialOrder = kDataBrowserOrderIncreasing;
    int16_t justification = kTextFlushDefault;
};

struct DataBrowserPropertyDesc
{
    DataBrowserPropertyID propertyID = 0;
    OSType propertyType = kDataBrowserTextType;
    DataBrowserPropertyFlags propertyFlags = 0;
};

// What AddColumn takes: the column's id, kind and flags, and its header.
struct DataBrowserListViewColumnDesc
{
    DataBrowserPropertyDesc propertyDesc;
    DataBrowserListViewHeaderDesc headerBtnDesc;
};

// The answer slot of one cell request ('BrLk', 'BrSt' and the editability question).
// The list presets it empty; the window fills what the column shows. For a set
// request it carries the edited text.
struct DataBrowserItemData
{
    DataBrowserPropertyID property = 0;   // the column asked about (for 3: the column to edit)
    bool hasText = false;
    BCFString text;
    bool hasValue = false;
    int32_t value = 0;                    // a number or a check state (0 off, 1 on, 2 mixed)
    bool boolean = false;                 // the answer of a yes/no question
    IconRef icon;                         // nullptr: no icon

    void SetText(const BCFString& t) { text = t; hasText = true; }
    void SetValue(int32_t v) { value = v; hasValue = true; }
};
using DataBrowserItemDataRef = DataBrowserItemData*;
