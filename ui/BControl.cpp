/*
 * Gives widgets of many Qt classes one control interface: title, value, range, focus, placement
 * and kind. Calls look for the Qt class that holds the asked state natively and otherwise fall
 * back on dynamic properties of the widget, so that state belongs to the widget and is shared by
 * its wrappers. View geometry is passed on to BHIView, while the rectangle calls work in 16-bit
 * window coordinates. Attaching a wrapper also installs the event handlers, and the kind decides
 * both whether that happens and which wrapper class the factory makes.
 */
#include "ui/BControl.h"

#include "ui/BAutoLayout.h"
#include "ui/BBevelButton.h"
#include "ui/BCheckbox.h"
#include "ui/BEditText.h"
#include "ui/BHIView.h"
#include "ui/BPopupMenu.h"
#include "ui/BPushButton.h"
#include "ui/BRadioButton.h"
#include "ui/BRadioGroup.h"
#include "ui/BSegmentedControl.h"
#include "ui/BSlider.h"
#include "ui/BStaticText.h"
#include "ui/BTabs.h"
#include "ui/EventCodes.h"
#include "ui/QtStrings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QString>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>


namespace {

using vexil::kKindProperty;
using vexil::kCommandProperty;
// Dynamic property names for state that the widget's Qt class does not hold itself. The title
// property is also used on labels, where it keeps the text as it was set.
constexpr char kValueProperty[] = "vexil.value";
constexpr char kMinimumProperty[] = "vexil.minimum";
constexpr char kMaximumProperty[] = "vexil.maximum";
constexpr char kTitleProperty[] = "vexil.title";
constexpr char kHiliteProperty[] = "vexil.hilite";

// The text as a label shows it: CR LF and CR end lines, as LF does. Texts built line
// by line end with a line end, which would show as an empty last line: it is left out.
QString ShownLines(QString text)
{
    // CR LF must be replaced before the single CR, or each pair would become two line ends. "a",
    // CR LF, "b", CR comes out as "a", LF, "b" once the last line end is cut.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QList<QAbstractButton*> GroupButtons(const QWidget* group)
{
    // The position in this list is what a group's value refers to. It follows the widget's child
    // order, which raising or lowering a button changes.
    return group->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
}

bool IsButtonGroup(const QWidget* control)
{
    const OSType kind = BControl::GetKindOf(control);
    return kind == kControlKindRadioGroup || kind == kControlKindSegmentedControl;
}

int32_t PropertyInt(const QWidget* control, const char* name)
{
    // A property that was never set reads as 0, because an invalid QVariant converts to 0.
    return control->property(name).toInt();
}

QPoint WindowOrigin(const QWidget* control)
{
    // A window is the origin of its own coordinates; other widgets are mapped to the window that
    // contains them.
    return control->isWindow() ? QPoint(0, 0) : control->mapTo(control->window(), QPoint(0, 0));
}

} // namespace

BControl::BControl(ControlRef control)
{
    Attach(control);
}

BControl::BControl(int32_t id, WindowRef window)
{
    AttachByID(id, window);
}

void BControl::Attach(ControlRef control)
{
    // mControl is set first because GetKind reads it. A null control and a plain window get no
    // handlers; a window whose kind property names another kind does get them.
    mControl = control;
    if (mControl == nullptr || GetKind() == kControlKindWindowFrame)
        return;
    InstallHitHandler();
    InstallFocusHandler();
    InstallClickHandler();
}

void BControl::AttachByID(int32_t id, WindowRef window)
{
    Attach(BHIView::FindByID(window, id).GetViewRef());
}

// ---- Geometry

BHIView BControl::GetSuperview() const
{
    return BHIView(mControl).GetSuperview();
}

void BControl::AddToView(HIViewRef parent)
{
    BHIView(parent).AddSubview(mControl);
}

HIRect BControl::GetBounds() const
{
    return BHIView(mControl).GetBounds();
}

HIRect BControl::GetFrame() const
{
    return BHIView(mControl).GetFrame();
}

void BControl::SetFrame(const HIRect& frame)
{
    BHIView(mControl).SetFrame(frame);
}

void BControl::SetFrameWidth(float width)
{
    BHIView(mControl).SetWidth(width);
}

void BControl::SetFrameHeight(float height)
{
    BHIView(mControl).SetHeight(height);
}

void BControl::SetNeedsDisplay(int16_t levels)
{
    BHIView(mControl).SetNeedsDisplay(levels);
}

void BControl::BringToFront()
{
    BHIView(mControl).BringToFront();
}

void BControl::SendToBack()
{
    BHIView(mControl).SendToBack();
}

// ---- Title and value

BCFString BControl::GetTitle() const
{
    if (mControl == nullptr)
        return BCFString();
    // The window test comes before the class tests, so a top-level widget answers its window title
    // whatever its class. SetTitle tests in the same order, which keeps the two in step.
    if (mControl->isWindow())
        return vexil::ToBCFString(mControl->windowTitle());
    if (auto* button = qobject_cast<QAbstractButton*>(mControl))
        return vexil::ToBCFString(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(mControl))
        return vexil::ToBCFString(group->title());
    if (auto* label = qobject_cast<QLabel*>(mControl)) {
        // The text as it was set, its line ends as they were, while the label shows it.
        const QString set = mControl->property(kTitleProperty).toString();
        // The stored text counts only while the label still shows it. After a title "a", CR, "b"
        // the label shows LF, the two match and the CR form is answered; if the label's text was
        // changed directly, the label wins.
        return vexil::ToBCFString(ShownLines(set) == label->text() ? set : label->text());
    }
    return vexil::ToBCFString(mControl->property(kTitleProperty).toString());
}

void BControl::SetTitle(const BCFString& title)
{
    if (mControl == nullptr)
        return;
    const QString text = vexil::ToQString(title);
    if (mControl->isWindow())
        mControl->setWindowTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(mControl))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(mControl))
        group->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(mControl)) {
        // The original goes into the property because ShownLines loses the kind of line ends and
        // the trailing ones, which GetTitle has to give back.
        label->setProperty(kTitleProperty, text);
        label->setText(ShownLines(text));
    } else
        mControl->setProperty(kTitleProperty, text);
}

LStr255 BControl::GetTitleStr255() const
{
    // The zeroed buffer is already a valid empty Pascal string, as its length byte is 0.
    Str255 buffer = {0};
    GetTitle().GetStr255(buffer, sizeof(buffer));
    return LStr255(buffer);
}

void BControl::SetTitleStr255(ConstStr255Param title)
{
    SetTitle(BCFString(title));
}

int32_t BControl::GetValue() const
{
    if (mControl == nullptr)
        return 0;
    // QCheckBox has to be tested before its base QAbstractButton, whose isChecked cannot tell the
    // mixed state 2 from the checked state 1.
    if (auto* box = qobject_cast<QCheckBox*>(mControl))
        return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto* button = qobject_cast<QAbstractButton*>(mControl))
        return button->isChecked() ? 1 : 0;
    if (auto* slider = qobject_cast<QAbstractSlider*>(mControl))
        return slider->value();
    if (auto* bar = qobject_cast<QProgressBar*>(mControl))
        return bar->value();
    // Qt counts entries from 0 and uses -1 for no selection; adding 1 gives values from 1, with 0
    // for none. The third entry, index 2, is value 3.
    if (auto* popup = qobject_cast<QComboBox*>(mControl))
        return popup->currentIndex() + 1;
    if (auto* tabs = qobject_cast<QTabBar*>(mControl))
        return tabs->currentIndex() + 1;
    if (auto* tabs = qobject_cast<QTabWidget*>(mControl))
        return tabs->currentIndex() + 1;
    if (IsButtonGroup(mControl)) {
        const auto buttons = GroupButtons(mControl);
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                return i + 1;
        return 0;
    }
    return PropertyInt(mControl, kValueProperty);
}

void BControl::SetValue(int32_t value, bool remember)
{
    if (mControl == nullptr)
        return;
    if (auto* box = qobject_cast<QCheckBox*>(mControl)) {
        if (value == 2)
            box->setTristate(true);
        // Any non-zero value other than 2 checks the box, so 5 reads back as 1.
        const Qt::CheckState state = value == 2 ? Qt::PartiallyChecked : value != 0 ? Qt::Checked : Qt::Unchecked;
        // The box repaints on every call, even with its state unchanged.
        if (box->checkState() != state)
            box->setCheckState(state);
    } else if (auto* button = qobject_cast<QAbstractButton*>(mControl)) {
        // Qt ignores this on a button that is not checkable, so the value of such a button stays
        // 0.
        button->setChecked(value != 0);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(mControl)) {
        // Qt clamps the value to the slider's current range, so the range has to be set first. A
        // progress bar instead ignores a value outside its range.
        slider->setValue(value);
    } else if (auto* bar = qobject_cast<QProgressBar*>(mControl)) {
        bar->setValue(value);
    } else if (auto* popup = qobject_cast<QComboBox*>(mControl)) {
        // Value 0 becomes index -1, which clears a popup's selection. The tab classes below ignore
        // an index that does not exist and keep their current tab.
        popup->setCurrentIndex(value - 1);
    } else if (auto* tabs = qobject_cast<QTabBar*>(mControl)) {
        tabs->setCurrentIndex(value - 1);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(mControl)) {
        tabs->setCurrentIndex(value - 1);
    } else if (IsButtonGroup(mControl)) {
        const auto buttons = GroupButtons(mControl);
        for (int i = 0; i < buttons.size(); ++i) {
            // Exclusive buttons refuse to be unchecked one by one.
            const bool exclusive = buttons[i]->autoExclusive();
            // With exclusivity off, the loop can clear the old button as well as set the new one,
            // and a value of 0 leaves the whole group unchecked. Each button gets its own setting
            // back straight after.
            buttons[i]->setAutoExclusive(false);
            buttons[i]->setChecked(i + 1 == value);
            buttons[i]->setAutoExclusive(exclusive);
        }
    } else {
        mControl->setProperty(kValueProperty, value);
    }
    // The previous value is the record that user changes are compared with; passing false changes
    // the control and leaves that record alone.
    if (remember)
        SetPreviousValue(value);
}

int32_t BControl::GetMinimum() const
{
    if (mControl == nullptr)
        return 0;
    if (auto* slider = qobject_cast<QAbstractSlider*>(mControl))
        return slider->minimum();
    return PropertyInt(mControl, kMinimumProperty);
}

void BControl::SetMinimum(int32_t value)
{
    if (mControl == nullptr)
        return;
    if (auto* slider = qobject_cast<QAbstractSlider*>(mControl))
        slider->setMinimum(value);
    else
        mControl->setProperty(kMinimumProperty, value);
}

int32_t BControl::GetMaximum() const
{
    if (mControl == nullptr)
        return 0;
    if (auto* slider = qobject_cast<QAbstractSlider*>(mControl))
        return slider->maximum();
    if (auto* bar = qobject_cast<QProgressBar*>(mControl))
        return bar->maximum();
    // For popups, tabs and button groups the maximum is the number of entries, which matches
    // values counted from 1: four popup items give 4.
    if (auto* popup = qobject_cast<QComboBox*>(mControl))
        return popup->count();
    if (auto* tabs = qobject_cast<QTabBar*>(mControl))
        return tabs->count();
    if (auto* tabs = qobject_cast<QTabWidget*>(mControl))
        return tabs->count();
    if (IsButtonGroup(mControl))
        return int32_t(GroupButtons(mControl).size());
    return PropertyInt(mControl, kMaximumProperty);
}

void BControl::SetMaximum(int32_t value)
{
    if (mControl == nullptr)
        return;
    if (auto* slider = qobject_cast<QAbstractSlider*>(mControl))
        slider->setMaximum(value);
    else if (auto* bar = qobject_cast<QProgressBar*>(mControl))
        bar->setMaximum(value);
    else
        mControl->setProperty(kMaximumProperty, value);
}

void BControl::SetMinMax(int32_t minimum, int32_t maximum)
{
    // Either order of old and new ranges works on a slider, as Qt moves the other bound when the
    // two would cross. From 0..10 to 20..50 it passes through 20..20 and ends at 20..50.
    SetMinimum(minimum);
    SetMaximum(maximum);
}

void BControl::GetMinMaxValue(int32_t& minimum, int32_t& maximum, int32_t& value) const
{
    minimum = GetMinimum();
    maximum = GetMaximum();
    value = GetValue();
}

void BControl::SetMinMaxValue(int32_t minimum, int32_t maximum, int32_t value)
{
    // The value comes last, or a slider would clamp it to the old range: going from 0..10 to
    // 0..100 with value 50, it would stop at 10.
    SetMinimum(minimum);
    SetMaximum(maximum);
    SetValue(value, true);
}

// ---- Focus, visibility, activation

OSStatus BControl::SetFocus(ControlPartCode part)
{
    if (mControl == nullptr || HasFocus())
        return 0;
    if (part != 0) {
        mControl->setFocus(Qt::OtherFocusReason);
    } else if (ControlRef focused = GetFocusedControl()) {
        focused->clearFocus();
    }
    return 0;
}

ControlRef BControl::GetFocusedControl() const
{
    // This is the window's own focus widget, so it is answered even while another window is the
    // active one.
    return mControl == nullptr ? nullptr : mControl->window()->focusWidget();
}

bool BControl::HasFocus() const
{
    return mControl != nullptr && GetFocusedControl() == mControl;
}

bool BControl::IsVisible() const
{
    return BHIView(mControl).IsVisible();
}

void BControl::SetVisible(bool visible, bool redraw)
{
    // Nothing is repainted when the visibility is already as asked, even with redraw set.
    if (mControl == nullptr || IsVisible() == visible)
        return;
    BHIView(mControl).SetVisible(visible);
    if (redraw)
        mControl->repaint();
}

void BControl::ToggleVisible(bool redraw)
{
    SetVisible(!IsVisible(), redraw);
}

void BControl::Draw()
{
    // Paints at once, before returning, rather than queueing an update. Qt does nothing here for a
    // hidden widget.
    if (mControl != nullptr)
        mControl->repaint();
}

void BControl::EmbedIn(ControlRef container)
{
    BHIView(container).AddSubview(mControl);
}

ControlRef BControl::GetSuperControl() const
{
    // A window answers null even when it has a parent widget, as a dialog can.
    return mControl == nullptr || mControl->isWindow() ? nullptr : mControl->parentWidget();
}

bool BControl::IsActive() const
{
    // isEnabled takes the ancestors into account: inside a disabled container this stays false
    // even after Activate, until the container is enabled.
    return mControl != nullptr && mControl->isEnabled();
}

void BControl::Activate()
{
    if (mControl != nullptr)
        mControl->setEnabled(true);
}

void BControl::Deactivate()
{
    if (mControl != nullptr)
        mControl->setEnabled(false);
}

void BControl::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate();
}

void BControl::Hilite(ControlPartCode part)
{
    if (mControl == nullptr)
        return;
    // The part is stored as given, but only 1 to 253 makes a button look pressed. Part 1 presses
    // it; 0, 254 and 255 release it.
    mControl->setProperty(kHiliteProperty, int(part));
    if (auto* button = qobject_cast<QAbstractButton*>(mControl))
        button->setDown(part > 0 && part < 254);
}

bool BControl::IsHilited() const
{
    // A disabled control counts as not hilited, though its stored part is kept and shows again
    // once it is enabled. IsActive also covers a null control, so it has to come first.
    return IsActive() && PropertyInt(mControl, kHiliteProperty) != 0;
}

ControlPartCode BControl::GetHilite() const
{
    return IsHilited() ? ControlPartCode(PropertyInt(mControl, kHiliteProperty)) : 0;
}

// ---- Placement

void BControl::SizeTo(int16_t width, int16_t height)
{
    if (mControl != nullptr)
        mControl->resize(width, height);
}

void BControl::MoveTo(int16_t left, int16_t top)
{
    // A window is left where it is: the coordinates are relative to the window itself. Past this
    // test the parent cannot be null, because Qt treats a widget without a parent as a window.
    if (mControl == nullptr || mControl->isWindow())
        return;
    const QWidget* parent = mControl->parentWidget();
    // left and top are window coordinates, while move expects the parent's. With the parent at
    // (20, 30) in the window, MoveTo(50, 70) moves the control to (30, 40) inside it.
    mControl->move(parent->isWindow() ? QPoint(left, top) : parent->mapFrom(mControl->window(), QPoint(left, top)));
}

void BControl::SetLeft(int16_t left)
{
    MoveTo(left, GetRect().top);
}

void BControl::SetTop(int16_t top)
{
    MoveTo(GetRect().left, top);
}

void BControl::MoveBy(int16_t dh, int16_t dv)
{
    // Reads the position in the same window coordinates that MoveTo takes, so an offset means the
    // same at any nesting depth.
    const Rect r = GetRect();
    MoveTo(int16_t(r.left + dh), int16_t(r.top + dv));
}

void BControl::MoveByVAndHide(int16_t dv)
{
    MoveByV(dv);
    SetVisible(false, false);
}

void BControl::MoveByVAndShow(int16_t dv)
{
    // The move comes before the show, so the control appears already in its new place.
    MoveByV(dv);
    SetVisible(true, false);
}

Rect BControl::GetRect() const
{
    if (mControl == nullptr)
        return Rect{};
    const QPoint origin = WindowOrigin(mControl);
    // The order is top, left, bottom, right. A 100 x 20 control at x 30, y 40 gives 40, 30, 60,
    // 130. The sums are narrowed to 16 bits, so positions must stay within -32768..32767.
    return Rect{int16_t(origin.y()), int16_t(origin.x()), int16_t(origin.y() + mControl->height()),
                int16_t(origin.x() + mControl->width())};
}

int BControl::GetWidth() const
{
    // A null control has an empty rectangle, so its width and height are 0.
    const Rect r = GetRect();
    return r.right - r.left;
}

int BControl::GetHeight() const
{
    const Rect r = GetRect();
    return r.bottom - r.top;
}

// ---- Not virtual

int32_t BControl::GetID() const
{
    return mControl == nullptr ? 0 : vexil::GetControlId(mControl);
}

void BControl::SetID(int32_t id)
{
    if (mControl != nullptr)
        vexil::SetControlId(mControl, id);
}

void BControl::SetCommandID(uint32_t command)
{
    // Stored explicitly as uint32_t, the type GetCommandID asks for; a control without a command
    // answers 0.
    if (mControl != nullptr)
        mControl->setProperty(kCommandProperty, QVariant::fromValue<uint32_t>(command));
}

uint32_t BControl::GetCommandID() const
{
    return mControl == nullptr ? 0 : mControl->property(kCommandProperty).value<uint32_t>();
}

OSType BControl::GetKind() const
{
    return GetKindOf(mControl);
}

WindowRef BControl::GetOwnerWindow() const
{
    return mControl == nullptr ? nullptr : mControl->window();
}

ControlRef BControl::GetIndexedSubControl(uint16_t index, ControlRef parent)
{
    // The index counts from 1. Index 0 and an index past the last direct child both give null;
    // with three children, 3 is the last that answers one.
    if (parent == nullptr || index == 0)
        return nullptr;
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return index <= children.size() ? children[index - 1] : nullptr;
}

OSType BControl::GetKindOf(const QWidget* control)
{
    if (control == nullptr)
        return 0;
    // A kind stored on the widget wins over its Qt class, which lets a plain container stand for a
    // radio group or a segmented control. The class tests below are the fallback.
    const QVariant kind = control->property(kKindProperty);
    if (kind.isValid())
        return kind.value<uint32_t>();
    if (control->isWindow())
        return kControlKindWindowFrame;
    if (qobject_cast<const QCheckBox*>(control))
        return kControlKindCheckBox;
    if (qobject_cast<const QRadioButton*>(control))
        return kControlKindRadioButton;
    if (qobject_cast<const QPushButton*>(control))
        return kControlKindPushButton;
    if (qobject_cast<const QToolButton*>(control))
        return kControlKindBevelButton;
    if (qobject_cast<const QComboBox*>(control))
        return kControlKindPopupButton;
    // QScrollBar derives from QAbstractSlider, so it has to be tested first or scroll bars would
    // be taken for sliders.
    if (qobject_cast<const QScrollBar*>(control))
        return kControlKindScrollBar;
    if (qobject_cast<const QAbstractSlider*>(control))
        return kControlKindSlider;
    if (qobject_cast<const QTabBar*>(control) || qobject_cast<const QTabWidget*>(control))
        return kControlKindTabs;
    if (qobject_cast<const QLineEdit*>(control))
        return kControlKindEditUnicodeText;
    if (qobject_cast<const QLabel*>(control))
        return kControlKindStaticText;
    // A frame counts as a separator only when drawn as a line; other frames fall through to 0, the
    // answer for an unknown kind.
    if (auto* frame = qobject_cast<const QFrame*>(control);
        frame != nullptr && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine))
        return kControlKindSeparator;
    return 0;
}

BControl* BControl::NewWrapperForKind(ControlRef control)
{
    // The caller owns the new wrapper. A null control has kind 0 and gets null, as do kinds
    // without a case here, such as scroll bars, separators and window frames, so the result must
    // be checked.
    switch (GetKindOf(control)) {
    case kControlKindBevelButton:
        return new BBevelButton(control);
    case kControlKindCheckBox:
        return new BCheckbox(control);
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
        return new BEditText(control);
    case kControlKindPopupButton:
        return new BPopupMenu(control);
    case kControlKindPushButton:
        return new BPushButton(control);
    case kControlKindRadioButton:
        return new BRadioButton(control);
    case kControlKindRadioGroup:
        return new BRadioGroup(control);
    case kControlKindSegmentedControl:
        return new BSegmentedControl(control);
    case kControlKindSlider:
        return new BSlider(control);
    case kControlKindStaticText:
        return new BStaticText(control);
    case kControlKindTabs:
        return new BTabs(control);
    default:
        return nullptr;
    }
}
