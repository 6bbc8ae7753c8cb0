/*
 * Edits a private copy of a chart text item and reports each change to the inspector window.
 * SetData overwrites the copy, UpdateWidgets shows it in the controls, and PullState reads all the
 * controls back before Send passes the copy on. The enclosure and pointer have no control that
 * holds their value, so their menu writes to the copy directly. The controls must be attached by
 * DefineWidgets before the rest can run, and SetWidgets must fill the symbol menu before
 * UpdateWidgets looks for the item's arrow in it.
 */
#include "inspector/ui/CChartInspectorTextItemController.h"

#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "ui/BMenu.h"

#include <QWidget>

namespace {

constexpr int32_t kTextItemText = 2001;
constexpr int32_t kEnclosure = 2010;
constexpr int32_t kTextSize = 2040;
constexpr int32_t kSymbol = 2405;
constexpr int32_t kSymbolSize = 2430;
constexpr int32_t kFocusRingArea = 2080;
constexpr UniChar kArrows[] = {0x2190, 0x2191, 0x2192, 0x2193};

const char* const kEnclosureItems[] = {"Enclosure Type:", "  None", "  Rectangle", "  Rounded Rectangle",
                                       "Pointer Type:",   "  None", "  Up",        "  Down",
                                       "  Left",          "  Right"};

// The text, fill and frame colour pairs, in the order of their controls.
std::array<CChartDualRGBARec*, 3> TextItemPairs(CChartTextItem& item)
{
    // The index is shared with Flags, colorChecks and colorButtons, so all four must keep the
    // order text, fill, frame. Index 0, the text, is also the one that stays visible without an
    // enclosure.
    return {&item.textColor, &item.fillColor, &item.frameColor};
}

std::array<uint8_t*, 3> Flags(CChartTextItem& item)
{
    return {&item.textColorSet, &item.fillShown, &item.frameShown};
}

} // namespace

// The copy is made before SetData runs, since SetData assigns into it. With null data it keeps its
// defaults.
CChartInspectorTextItemController::CChartInspectorTextItemController(CChartInspectorWindow* window, void* data)
    : CChartInspectorBaseWidgetsController(window), item(std::make_unique<CChartTextItem>(nullptr))
{
    SetData(data);
}

CChartInspectorTextItemController::~CChartInspectorTextItemController() = default;

BCFString CChartInspectorTextItemController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Text Item");
}

void CChartInspectorTextItemController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    // Control 2080 only marks a place: the ring is created inside it, at its full size, and the
    // local wrapper is not kept.
    const BControl ringArea(kFocusRingArea, w);
    focusRing = std::make_shared<BFocusRingView>();
    QWidget* area = ringArea.GetControlRef();
    focusRing->CreateAtFrame(HIRect{{0, 0}, {float(area->width()), float(area->height())}}, area, nullptr, 0, false,
                             true, true);
    textShown.AttachByID(2000, w);
    symbolShown.AttachByID(2500, w);
    textView.AttachByID(kTextItemText, w);
    textFrame.AttachByID(2070, w);
    textSize.AttachByID(kTextSize, w);
    enclosureButton.AttachByID(kEnclosure, w);
    for (size_t i = 0; i < colorChecks.size(); ++i) {
        // Each colour's pair of controls lies 100 above the one before: i = 2 gives check 2300 and
        // button 2310.
        colorChecks[i].AttachByID(2100 + int32_t(i) * 100, w);
        colorButtons[i].AttachByID(2110 + int32_t(i) * 100, w);
    }
    symbolPopup.AttachByID(kSymbol, w);
    symbolColor.AttachByID(2410, w);
    symbolSize.AttachByID(kSymbolSize, w);
    anchored.AttachByID(2700, w);
}

void CChartInspectorTextItemController::SetWidgets()
{
    textView.SetUpEmpty(0, 12, 20, 1024);
    textSize.SetUpLiveTracking(nullptr);
    symbolSize.SetUpLiveTracking(nullptr);
    BMenu symbols(BMenu::NewMenuRef(0, 0));
    // Each item is exactly one character, which is what UpdateWidgets and PullState rely on to
    // match an item with the stored symbol. The attribute keeps the text from being parsed for
    // menu metacharacters.
    for (const UniChar arrow : kArrows)
        symbols.AppendItem(BCFString(std::u16string(1, char16_t(arrow))), 0, kMenuItemAttrIgnoreMeta);
    symbolPopup.SetOwnedMenuRefData(symbols.GetMenuRef());
}

void CChartInspectorTextItemController::UpdateWidgets()
{
    textShown.SetValue(item->textShown != 0, true);
    symbolShown.SetValue(item->symbolShown != 0, true);
    // Left alone when only the case differs, so the insertion point survives a refresh.
    if (textView.GetText() != item->text)
        textView.SetText(item->text);
    textSize.SetValue(item->textSize, true);
    // The colours are shown for the window's current background, and PullState stores them for
    // that background too, so an untouched button writes back to the same side of its pair.
    const BRGBAColorRec& background = window->GetBackgroundColor();
    const auto pairs = TextItemPairs(*item);
    const auto flags = Flags(*item);
    for (size_t i = 0; i < pairs.size(); ++i) {
        colorChecks[i].SetValue(*flags[i] != 0, true);
        ShowColor(colorButtons[i], pairs[i]->GetColorForBackground(background, false));
    }
    ShowColor(symbolColor, item->symbolColor.GetColorForBackground(background, false));
    uint16_t symbol = 0;
    const BMenu menu(symbolPopup.GetMenuRefData());
    // Menu positions count from 1, which leaves 0 to mean that no item matches. The search stops
    // at the first match.
    for (uint16_t i = 1; i <= menu.CountItems() && symbol == 0; ++i) {
        const BCFString text = menu.GetItemText(i);
        if (text.GetLength() == 1 && text.GetCharacterAtIndex(0) == item->symbol)
            symbol = i;
    }
    if (symbol != 0)
        symbolPopup.SetSelectedItem(symbol);
    else
        symbolPopup.ClearSelection();
    symbolSize.SetValue(item->symbolSize, true);
    anchored.SetValue(item->anchored != 0, true);
    const bool enclosed = item->enclosure != vexil::kEnclosureNone;
    // Starts at 1 because the text colour applies with or without an enclosure. The hidden fill
    // and frame controls were still given their values above, since PullState reads them whether
    // they are visible or not.
    for (size_t i = 1; i < colorChecks.size(); ++i) {
        colorChecks[i].SetVisible(enclosed, true);
        colorButtons[i].SetVisible(enclosed, true);
    }
}

void CChartInspectorTextItemController::SetData(void* data)
{
    // Copies the item, so edits in the pane do not touch the caller's object and reach it only
    // through the change events.
    if (data != nullptr)
        *item = *static_cast<const CChartTextItem*>(data);
}

// Reads the whole pane, not just the control that was hit, so a change to one control also carries
// text that was typed but not yet sent.
void CChartInspectorTextItemController::PullState()
{
    item->textShown = textShown.GetValue() == 1;
    item->symbolShown = symbolShown.GetValue() == 1;
    item->text = textView.GetText();
    item->textSize = textSize.GetValue();
    const BRGBAColorRec& background = window->GetBackgroundColor();
    const auto pairs = TextItemPairs(*item);
    const auto flags = Flags(*item);
    for (size_t i = 0; i < pairs.size(); ++i) {
        *flags[i] = colorChecks[i].GetValue() == 1;
        pairs[i]->SetColorForBackground(ReadColor(colorButtons[i]), background);
    }
    const uint16_t chosen = symbolPopup.GetSelectedItem();
    const BCFString text = chosen > 0 ? BMenu(symbolPopup.GetMenuRefData()).GetItemText(chosen) : BCFString();
    const UniChar symbol = text.GetLength() == 1 ? text.GetCharacterAtIndex(0) : UniChar(0);
    // The side follows the arrow only when the arrow changes, so a pull caused by another control
    // leaves the stored side alone. A symbol without a side of its own also keeps the old one.
    if (symbol != item->symbol) {
        item->symbol = symbol;
        if (const int32_t side = SideOfArrow(symbol); side != 0)
            item->symbolSide = side;
    }
    item->symbolColor.SetColorForBackground(ReadColor(symbolColor), background);
    item->symbolSize = symbolSize.GetValue();
    item->anchored = anchored.GetValue() == 1;
}

void CChartInspectorTextItemController::Send(bool live)
{
    window->SendItemChangeEvent(item.get(), live, false);
}

// Must cover each character in kArrows. PullState takes 0 as no side and leaves the item's side as
// it was.
int32_t CChartInspectorTextItemController::SideOfArrow(UniChar symbol)
{
    switch (symbol) {
    case 0x2190: return vexil::kSymbolLeft;
    case 0x2191: return vexil::kSymbolAbove;
    case 0x2192: return vexil::kSymbolRight;
    case 0x2193: return vexil::kSymbolBelow;
    default: return 0;
    }
}

std::shared_ptr<vexil::MenuModel> CChartInspectorTextItemController::BuildEnclosureMenu(const CChartTextItem& item)
{
    auto menu = std::make_shared<vexil::MenuModel>();
    for (const char* text : kEnclosureItems)
        menu->AppendItem(LocalizedString("Charts", text));
    menu->SetItemEnabled(0, false);
    menu->SetItemEnabled(4, false);
    // The stored values are the 1-based menu positions themselves, while the model counts from 0.
    // Enclosure 3 checks index 2, Rectangle, and pointer 7 checks index 6, Up.
    menu->SetItemChecked(item.enclosure - 1, true);
    menu->SetItemChecked(item.pointer - 1, true);
    if (item.enclosure == vexil::kEnclosureNone)
        for (int32_t i = 5; i < 10; ++i)
            menu->SetItemEnabled(i, false);
    return menu;
}

bool CChartInspectorTextItemController::ApplyEnclosureChoice(CChartTextItem& item, int32_t chosen)
{
    // Items 1 and 5 are headings, never values.
    if (chosen <= 1 || chosen == 5 || chosen > 10)
        return false;
    // Positions 2 to 4 are enclosures and 6 to 10 are pointers: 3 goes to the enclosure, 7 to the
    // pointer. Choosing the value already set returns false, so no change is sent.
    int32_t& field = chosen < 6 ? item.enclosure : item.pointer;
    if (field == chosen)
        return false;
    field = chosen;
    return true;
}

OSStatus CChartInspectorTextItemController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (ControlID(control) != kEnclosure)
        return vexil::kEventNotHandledErr;
    const std::shared_ptr<vexil::MenuModel> menu = BuildEnclosureMenu(*item);
    const QPoint corner = control->mapToGlobal(QPoint(0, 6));
    // The top coordinate comes before the left one. A menu closed without a choice gives 0, which
    // ApplyEnclosureChoice turns down, so nothing is sent.
    const uint16_t chosen = BMenu(menu.get()).PopUpSelect(int16_t(corner.y()), int16_t(corner.x()), 0);
    if (ApplyEnclosureChoice(*item, chosen))
        Send(false);
    return 0;
}

OSStatus CChartInspectorTextItemController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    PullState();
    const int32_t id = ControlID(control);
    if (id == kTextSize || id == kSymbolSize) {
        // One undo step from the size before the drag to the size after it.
        CChartTextItem before = *item;
        if (id == kTextSize)
            before.textSize = textSize.GetValueAtTrackingStart();
        else
            before.symbolSize = symbolSize.GetValueAtTrackingStart();
        const CChartTextItem* states[2] = {&before, item.get()};
        window->SendItemChangeEvent(states, false, true);
        return 0;
    }
    Send(false);
    return 0;
}

OSStatus CChartInspectorTextItemController::DoControlLiveUpdate(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    // Only the sliders report while they are being moved. The event is marked live here, and the
    // release sends the pair of states that makes the undo step.
    if (id == kTextSize || id == kSymbolSize) {
        PullState();
        Send(true);
    }
    return 0;
}

void CChartInspectorTextItemController::FocusText()
{
    QWidget* view = textView.GetControlRef();
    // Visibility is tested relative to the window, so the text can take the focus even before the
    // window itself is on screen.
    if (view == nullptr || !view->isVisibleTo(view->window()))
        return;
    view->setFocus(Qt::OtherFocusReason);
    textView.SelectAll();
}

OSStatus CChartInspectorTextItemController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool gained)
{
    const bool isText = ControlID(control) == kTextItemText;
    if (isText && focusRing != nullptr)
        focusRing->SetFocused(gained);
    textView.SelectAll();
    // Sends only text that the copy does not hold yet, so merely passing through the field makes
    // no change.
    if (isText && textView.GetText() != item->text) {
        PullState();
        Send(false);
    }
    // Reported as not handled so that the normal focus handling still takes place.
    return vexil::kEventNotHandledErr;
}

bool CChartInspectorTextItemController::IsCommitKey(char c, uint32_t)
{
    // Return arrives as character 13, fails this test and stays with the text view.
    return c == 3;
}
