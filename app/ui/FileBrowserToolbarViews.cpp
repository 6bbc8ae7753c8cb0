/*
 * Builds the browser window's views and turns clicks on them into commands or host callbacks.
 * Attach copies the host, creates the background and the header, lines up the items and then gives
 * images to three buttons that the window already has. Hits on items and buttons meet in
 * RunCommand, which sends to the host's target, while clicks on the header or background go to
 * ClearListSelection. The order of kItems is also the order of mItems, and set-up, selection and
 * the inspection getters share that index.
 */
#include "app/ui/FileBrowserToolbarViews.h"

#include "foundation/CommonStrings.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/BIconRegistry.h"
#include "ui/BImageButtonView.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/QtEventTarget.h"
#include "ui/QtMenuAdapter.h"
#include "ui/ToolbarImages.h"

#include <QWidget>

#include <string>
#include <utility>

namespace vexil {

namespace {

constexpr const char* kLabelTable = "FileBrowser";
// The first item's distance from the header's left edge, the last one's from its right
// edge, and the divider's from the last item's left edge.
constexpr int16_t kFirstItemLeft = 12;
constexpr int16_t kLastItemRight = -11;
constexpr int16_t kDividerOffset = -9;
// The add and remove buttons of the window's form.
constexpr int32_t kAddButton = 1300;
constexpr int32_t kRemoveButton = 1301;

// The position in this table matters: Attach places the first and the last row by the header's
// edges and chains the rows between to their left neighbour. The count is fixed by
// kFileBrowserToolbarItemCount, so a new row needs that constant raised too.
const std::array<FileBrowserToolbarItemRec, kFileBrowserToolbarItemCount> kItems = {{
    {"browser_charts", "Charts", FourCharCode("FBCM"), -6, -7},
    {"browser_portfolios", "Portfolios", FourCharCode("FBPM"), -7, -6},
    {"browser_indicators", "Indicators", FourCharCode("FBIM"), -7, -6},
    {"browser_tests", "Tests", FourCharCode("FBSY"), -6, -7},
    {"browser_scans", "Scans", FourCharCode("FBSM"), -6, -7},
    {"browser_vadovururoze", "VadovuRuroze", kFileBrowserVadovuRurozeCommand, -7, -6},
}};

// A missing picture leaves a view with its label only.
IconRef RegisteredIcon(const char* name)
{
    // The lookup may throw, and an exception here would leave Attach half done, so it becomes a
    // null icon.
    try
    {
        return GetRegisteredIconRef(BCFString(name)).Get();
    }
    catch (...)
    {
        return nullptr;
    }
}

QImage ToolbarImage(const std::string& name)
{
    // A missing image becomes a null QImage, so callers need no check of their own.
    const QImage* image = GetToolbarImage(BCFString(name.c_str()));
    return image != nullptr ? *image : QImage();
}

} // namespace

const std::array<FileBrowserToolbarItemRec, kFileBrowserToolbarItemCount>& FileBrowserToolbarItems()
{
    return kItems;
}

namespace {

// A view whose own click clears the list's selection: the toolbar strip between its
// items, and the background behind the window's controls.
template <class Base>
class SelectionClearingView : public Base
{
public:
    // The callback is called without a test, so it must not be empty; both users pass a lambda.
    explicit SelectionClearingView(std::function<void()> clear) : mClear(std::move(clear)) {}
    OSStatus Click(BCarbonEvent event, HIPoint point) override
    {
        // The selection is cleared before the base class handles the click, whatever that handling
        // returns.
        mClear();
        return Base::Click(event, point);
    }

private:
    std::function<void()> mClear;
};

} // namespace

class FileBrowserToolbarViews::Header : public SelectionClearingView<BToolbarHeaderView>
{
    using SelectionClearingView::SelectionClearingView;
};

class FileBrowserToolbarViews::Background : public SelectionClearingView<BViewController>
{
    using SelectionClearingView::SelectionClearingView;
};

// A toolbar item whose hit runs its command.
class FileBrowserToolbarViews::Item : public BToolbarItemView
{
public:
    Item(FileBrowserToolbarViews& owner, OSType command) : mOwner(owner), mCommand(command) {}
    OSStatus Hit(BCarbonEvent, ControlPartCode part) override
    {
        // Part 0 means that no part was hit, so no command runs.
        if (part != 0)
            mOwner.RunCommand(mCommand);
        return 0;
    }

private:
    FileBrowserToolbarViews& mOwner;
    OSType mCommand;
};

// An image button that runs the command of its widget, or (the action button) pops up
// a menu made afresh for each click, so that its items follow the selection.
class FileBrowserToolbarViews::ImageButton : public BImageButtonView
{
public:
    ImageButton(FileBrowserToolbarViews& owner, bool action) : mOwner(owner), mAction(action) {}
    OSStatus Track(BCarbonEvent event, HIPoint point, ControlPartCode* part) override
    {
        // The menu has to be in place before the base class tracks the click, because tracking is
        // what shows it. Without a makeActionMenu callback the button keeps the menu it has.
        if (mAction && mOwner.mHost.makeActionMenu)
        {
            SetMenu(mOwner.mHost.makeActionMenu());
            // When the host has no menu to offer, an empty one takes its place, so later code
            // finds a model and not a null pointer.
            if (GetMenu() == nullptr)
                SetMenu(std::make_shared<MenuModel>());
        }
        return BImageButtonView::Track(event, point, part);
    }
    OSStatus Hit(BCarbonEvent, ControlPartCode part) override
    {
        // The command is read from the widget's "commandID" property at each hit. A widget without
        // the property yields 0, which runs nothing.
        const OSType command = GetView() != nullptr ? GetView()->property("commandID").toUInt() : 0;
        if (part != 0 && command != 0)
            mOwner.RunCommand(command);
        return 0;
    }

private:
    FileBrowserToolbarViews& mOwner;
    bool mAction;
};

FileBrowserToolbarViews::FileBrowserToolbarViews() = default;
// Defaulted here and not in the header, because the unique_ptr members need the complete nested
// classes to delete them. Members go in reverse order of declaration, so the items are destroyed
// before the header they were set up on.
FileBrowserToolbarViews::~FileBrowserToolbarViews() = default;

void FileBrowserToolbarViews::Attach(const FileBrowserToolbarHost& host)
{
    // A host without a window is not stored, so IsAttached stays false and a later call can still
    // succeed.
    if (IsAttached() || host.window == nullptr)
        return;
    // Storing the host is what makes IsAttached true. It comes before the views are built because
    // AttachImageButton takes the window from mHost.
    mHost = host;
    const WindowRef window = host.window;
    const float width = float(window->width());

    // The callback holds this, which stays valid because this object owns the view and can be
    // neither copied nor moved.
    mBackground = std::make_unique<Background>([this] { ClearListSelection(); });
    // Under the menu bar, like the toolbar.
    const float top = float(vexil::GetContentTop(window));
    // The height loses what lies above the content: with a window 600 high and a content top of
    // 20, the view starts at 20 and is 580 high.
    mBackground->CreateInWindowAt(HIRect{{0, top}, {width, float(window->height()) - top}}, window,
                                  kFileBrowserBackgroundView, false, true, true);
    mBackground->SendToBack();
    // Each edge is bound to the same edge of the parent, so the background stretches with the
    // window.
    BHIView(mBackground->GetView())
        .SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindMin, kLayoutBindMax, nullptr, nullptr, nullptr, nullptr);

    mHeader = std::make_unique<Header>([this] { ClearListSelection(); });
    mHeader->CreateInWindowAt(HIRect{{0, 0}, {width, float(kFileBrowserToolbarHeight)}}, window, 0, false, true,
                              true);
    mHeader->Place(false, true, true, true);
    mHeader->SetHeight(kFileBrowserToolbarHeight);
    for (size_t i = 0; i < kItems.size(); ++i)
    {
        const FileBrowserToolbarItemRec& rec = kItems[i];
        mItems[i] = std::make_unique<Item>(*this, rec.command);
        Item& item = *mItems[i];
        // The 10 by 10 frame is only a start; the SetUp or SetUpNextTo call below gives the item
        // its place.
        item.CreateInWindowAt(HIRect{{0, 0}, {10, 10}}, window, 0, false, true, true);
        const BCFString label = LocalizedString(kLabelTable, rec.label);
        // Three cases: item 0 stands at the header's left edge, items 1 to 4 follow the item
        // before them, and item 5 stands at the right edge. The middle case reads mItems[i - 1],
        // so the items must be built in ascending order.
        if (i == 0)
            item.SetUp(RegisteredIcon(rec.icon), label, rec.command, *mHeader, nullptr, kFirstItemLeft, true,
                       rec.iconTopOffset, 0, rec.labelGap, 0, 4, 0, kFileBrowserToolbarHeight, true);
        else if (i + 1 < kItems.size())
            item.SetUpNextTo(true, RegisteredIcon(rec.icon), label, rec.command, *mHeader, *mItems[i - 1], false,
                             rec.iconTopOffset, 0, rec.labelGap, 0, 4, 0, kFileBrowserToolbarHeight, true);
        else
            item.SetUp(RegisteredIcon(rec.icon), label, rec.command, *mHeader, nullptr, kLastItemRight, false,
                       rec.iconTopOffset, 0, rec.labelGap, 0, 0, 0, kFileBrowserToolbarHeight, true);
        item.SetTakesKeys();
    }
    // Has to follow the loop, as the divider is tied to the view of the last item.
    mHeader->AddDivider(BToolbarHeaderDividerRec{mItems.back()->GetView(), kDividerOffset, true});

    AttachImageButton(0, kAddButton, "hitech_plus");
    AttachImageButton(1, kRemoveButton, "hitech_minus");
    // Slot 2 is fixed for the action button, since GetActionButtonView reads that slot.
    AttachImageButton(2, kFileBrowserActionButton, "hitech_action");
}

void FileBrowserToolbarViews::AttachImageButton(size_t index, int32_t controlId, const char* image)
{
    // Only the control with the action button's id gets the action flag, and with it a fresh menu
    // per click.
    mButtons[index] = std::make_unique<ImageButton>(*this, controlId == kFileBrowserActionButton);
    ImageButton& button = *mButtons[index];
    button.AttachToViewByID(controlId, mHost.window, false, true, true);
    const std::string name(image);
    // The three images share a base name: "hitech_plus" is joined by "hitech_plus_pressed" and
    // "hitech_plus_inactive".
    button.SetImages(ToolbarImage(name), ToolbarImage(name + "_pressed"), ToolbarImage(name + "_inactive"), nullptr);
    button.SetTakesKeys();
    BHIView(button.GetView())
        .SetLayout(kLayoutBindNone, kLayoutBindNone, kLayoutBindNone, kLayoutBindMax, nullptr, nullptr, nullptr,
                   nullptr);
}

void FileBrowserToolbarViews::UpdateToolbarSelection(OSType toolbarCommand)
{
    // Clearing comes first, so a command that matches no item, such as 0, leaves nothing selected.
    for (const auto& item : mItems)
        if (item != nullptr)
            item->SetSelected(false, true);
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] != nullptr && kItems[i].command == toolbarCommand)
            mItems[i]->SetSelected(true, true);
}

QWidget* FileBrowserToolbarViews::GetHeaderView() const
{
    return mHeader != nullptr ? mHeader->GetView() : nullptr;
}

QWidget* FileBrowserToolbarViews::GetItemView(size_t index) const
{
    return index < mItems.size() && mItems[index] != nullptr ? mItems[index]->GetView() : nullptr;
}

QWidget* FileBrowserToolbarViews::GetActionButtonView() const
{
    return mButtons[2] != nullptr ? mButtons[2]->GetView() : nullptr;
}

QWidget* FileBrowserToolbarViews::GetBackgroundView() const
{
    return mBackground != nullptr ? mBackground->GetView() : nullptr;
}

bool FileBrowserToolbarViews::IsItemSelected(size_t index) const
{
    // The index is tested before the slot, so an index past the end or a call before Attach gives
    // false.
    return index < mItems.size() && mItems[index] != nullptr && mItems[index]->IsSelected();
}

BCFString FileBrowserToolbarViews::GetItemLabel(size_t index) const
{
    return index < mItems.size() && mItems[index] != nullptr ? mItems[index]->GetLabel() : BCFString();
}

std::optional<float> FileBrowserToolbarViews::GetDividerX() const
{
    // The answer is only clear with exactly one divider; none or several give no value.
    if (mHeader == nullptr || mHeader->GetDividers().size() != 1)
        return std::nullopt;
    const BToolbarHeaderDividerRec& divider = mHeader->GetDividers()[0];
    const BViewController* item = BViewController::GetFromView(divider.itemView);
    if (item == nullptr)
        return std::nullopt;
    const HIRect frame = item->GetFrame();
    // Attach puts the divider at the item's left edge with offset -9, so an item starting at x 500
    // gives 491. For a divider at the right edge the item's width is added first.
    return (divider.atLeftEdge ? frame.origin.x : frame.origin.x + frame.size.width) + divider.offset;
}

void FileBrowserToolbarViews::RunCommand(OSType command) const
{
    // The window takes its own commands; 'TKPK' opens the VadovuRuroze window through
    // the application.
    BCarbonEvent::SendCommandUnlessDisabled(command, mHost.target);
}

void FileBrowserToolbarViews::ClearListSelection() const
{
    if (mHost.clearSelection)
        mHost.clearSelection();
}

} // namespace vexil
