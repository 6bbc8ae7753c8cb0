#pragma once
// The holidays window: the holiday files on the left, the holidays of the one
// selected file on the right (date and name), a splitter between them. A single
// tool window of kind 'HOLI'. Main thread only.

#include "app/ui/TFileDBEditorWindow.h"
#include "quotes/HolidayEditorKind.h"
#include "ui/BSplitterView.h"

constexpr OSType kHolidaysWindowKind = FourCharCode("HOLI");
constexpr int32_t kHolidayFilesList = 11000;
constexpr int32_t kHolidaysList = 12100;
constexpr int32_t kHolidaysSplitterParent = 11900;
// The splitter's x stays within these, and at least kSplitterRightMargin points
// stay to its right; the minimum window width follows it.
constexpr int32_t kSplitterMinimumX = 173;
constexpr int32_t kSplitterMaximumX = 999;
constexpr int32_t kSplitterRightMargin = 290;

class CHolidaysWindow : public TFileDBEditorWindow<vexil::HolidayEditorKind>
{
public:
    // Registers the interface file "Holidays".
    static void Register();
    // The open window brought to the front, else a new one.
    static CHolidaysWindow* ShowHolidaysWindow();

    CHolidaysWindow();
    ~CHolidaysWindow() override;

    OSType GetKind() override { return kHolidaysWindowKind; }
    BCFString GetNibName() override { return BCFString("Holidays"); }
    BCFString GetNibWindowName() override { return BCFString("Holidays"); }
    // 462 x 273 to 800 x 16000; the minimum width then follows the splitter.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    OSStatus DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    // Over the splitter the cursor is its resize cursor (handled); elsewhere not handled.
    bool AdjustCursor(Point point, uint32_t modifiers, ControlRef control, ControlPartCode part) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // Moves the border between the lists by distance: the file list widens, the
    // holidays list narrows and moves, the minimum width becomes x + 290.
    void MoveSplitter(int32_t distance);
    BSplitterView& GetSplitter() { return mSplitter; }

protected:
    void SetWidgets() override;
    void AddItemColumns() override;
    void StartItemEdit(DataBrowserItemID item, DataBrowserPropertyID column) override;
    void CommitItemEdit(DataBrowserItemID item, DataBrowserPropertyID column, const BCFString& text) override;
    void ItemCellText(DataBrowserItemID item, DataBrowserPropertyID column, BCFStringMut& text) override;
    bool ItemLess(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID column) override;
    void SaveItemSelection(const BCFString& key) override;
    void LoadItemSelection(const BCFString& key) override;
    const char* NewItemMenuText() const override { return "New Holiday Item"; }
    const char* NewFileMenuText() const override { return "New Holiday File"; }
    OSType FileNameFlavor() const override { return FourCharCode("HFNm"); }
    const char* ItemContextMenuName() const override { return "Holidays CM"; }
    // The holidays' text and the first dragged holiday's date as 'BDat'.
    void AddItemDragFlavors(BDragRef& drag) override;
    // A dropped 'BDat' date becomes a holiday line named "Untitled".
    BCFString DroppedText(const BDragRef& drag, DragItemRef item) override;

private:
    BSplitterView mSplitter;
    QWidget* mSplitterParent = nullptr;
};
