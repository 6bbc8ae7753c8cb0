/*
 * Drives a QPlainTextEdit through an interface that speaks of carriage returns, character offsets
 * and a scaled vertical origin. Text set by the program passes through ReplaceText, which swaps
 * line ends and records whether the text ended with a return; SetText then filters it. Scrolling
 * has two modes: until SetLineHeight is called the origin is worked out in pixels from the scroll
 * bar, afterwards it is a line number. The line height, first line and final-return flag live in
 * properties of the control, not in members, so the methods share them there.
 */
#include "ui/BHITextView.h"

#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "ui/BAutoLayout.h"
#include "ui/BHIView.h"
#include "ui/QtStrings.h"
#include "ui/UnattachedControl.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr OSType kOriginLineTag = FourCharCode("YOri");
// A value above 0 switches the view to scrolling by line number; SetLineHeight is what sets it.
constexpr OSType kLineHeightTag = FourCharCode("LinH");
constexpr OSType kEndsWithReturnTag = FourCharCode("LsCR");
constexpr int32_t kLoadingStringID = 110038;
// Added to the view's own ID to give the gutter strip's ID, so a view with ID 5 has its strip at
// 15. CreateGutterView and ShowGutterView must agree on it.
constexpr int32_t kGutterOffset = 10;
constexpr uint8_t kBoldFace = 1;
constexpr uint8_t kItalicFace = 2;
constexpr uint8_t kUnderlineFace = 4;
// Origins go in and out multiplied by this: GetVerticalOrigin multiplies, ScrollToVerticalOrigin
// divides.
constexpr double kOriginScale = 100000.0;
constexpr char16_t kCarriageReturn = 13;

QPlainTextEdit* View(ControlRef control)
{
    return qobject_cast<QPlainTextEdit*>(control);
}

// The widget's text with the system's carriage returns for its line ends.
std::u16string ToSystemLineEnds(const QString& text)
{
    std::u16string units = text.toStdU16String();
    std::replace(units.begin(), units.end(), u'\n', kCarriageReturn);
    return units;
}

// The pixel height of one line of the view's own font, for origins in pixels.
int32_t ViewLineSpacing(const QPlainTextEdit& view)
{
    return std::max(1, int32_t(std::lround(QFontMetricsF(view.font()).lineSpacing())));
}

// Length must not be negative, or std::clamp has no valid range; GetTextLength guarantees that.
int32_t Clamp(int32_t value, int32_t length)
{
    return std::clamp(value, int32_t(0), length);
}

} // namespace

namespace vexil {

int32_t VisibleLines(int32_t viewHeight, int32_t lineHeight)
{
    // Whole lines only: a height of 202 with lines of 12 gives 200 / 12 = 16. A line height of 0,
    // meaning none was set, gives 0 instead of a division by zero.
    return lineHeight > 0 ? (viewHeight - 2) / lineHeight : 0;
}

int32_t LinePixelOrigin(int32_t line, int32_t lineHeight)
{
    return line * lineHeight;
}

} // namespace vexil

int32_t BHITextView::GetTextLength() const
{
    const QPlainTextEdit* view = View(mControl);
    // Qt counts the closing paragraph separator as a character, so "abc" counts 4 and an empty
    // document 1; one is taken off to get the real length.
    return view != nullptr ? std::max(0, int32_t(view->document()->characterCount()) - 1) : 0;
}

int32_t BHITextView::GetSelectionLength() const
{
    int32_t start = 0;
    int32_t end = 0;
    GetSelection(start, end);
    return end - start;
}

BCFString BHITextView::GetText() const
{
    const QPlainTextEdit* view = View(mControl);
    return view != nullptr ? BCFString(ToSystemLineEnds(view->toPlainText())) : BCFString();
}

void BHITextView::SetTextRaw(const BCFString& text)
{
    // The filter's correction of an edit (a paste cut or cleaned) is one undo step
    // with that edit, so an undo takes back both.
    ReplaceText(text, true);
}

// Replaces the content through a cursor, because setPlainText would throw away the undo history.
// With joinPreviousEdit the change merges into the last undo step; without it, it becomes a step
// of its own.
void BHITextView::ReplaceText(const BCFString& text, bool joinPreviousEdit)
{
    QPlainTextEdit* view = View(mControl);
    if (view == nullptr)
        return;
    std::u16string units(text.View());
    const bool endsWithReturn = !units.empty() && units.back() == kCarriageReturn;
    // One unit is swapped for one unit, so offsets mean the same in the caller's text and in the
    // document. Line feeds already in the text also become line ends and read back as carriage
    // returns.
    std::replace(units.begin(), units.end(), kCarriageReturn, u'\n');
    {
        StProgramEdit program(view);
        QTextCursor cursor(view->document());
        if (joinPreviousEdit)
            cursor.joinPreviousEditBlock();
        else
            cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        // In the style the view was set up with, which is also the one typing gives.
        cursor.insertText(QString::fromStdU16String(units), view->currentCharFormat());
        cursor.endEditBlock();
    }
    // Kept for GetLineCount, which cannot tell a closing return from an empty last line by the
    // block count alone.
    SetBoolProperty(kEndsWithReturnTag, endsWithReturn);
}

// The order matters. The style comes first because ReplaceText inserts in the current character
// format, and the maximum is set before SetText runs its filter. The selection is placed last,
// once the text is there.
void BHITextView::SetUpWithText(const BCFString& text, int16_t fontID, int16_t size, int16_t tabWidth,
                                int32_t maximum, bool selectStart)
{
    SetLongProperty(kOriginLineTag, 0);
    SetBoolProperty(kEndsWithReturnTag, false);
    SetStyle(fontID, size, 0, nullptr, 0, GetTextLength());
    SetUpWithMaxLength(maximum, false);
    // A width of 0 or less keeps the widget's own tab stops.
    if (tabWidth > 0)
        SetTabWidth(tabWidth);
    if (text.IsNotEmpty())
        SetText(text);
    if (selectStart)
        SelectStart();
}

void BHITextView::SetUpEmpty(int16_t fontID, int16_t size, int16_t tabWidth, int32_t maximum)
{
    SetUpWithText(BCFString(), fontID, size, tabWidth, maximum, false);
}

void BHITextView::SetUpLoading(int16_t fontID, int16_t size, int16_t tabWidth, int32_t maximum)
{
    SetUpWithText(GetCommonString(kLoadingStringID), fontID, size, tabWidth, maximum, false);
}

void BHITextView::CreateGutterView(int16_t width, bool top, bool left, bool right, bool bottom, int16_t dTop,
                                   int16_t dLeft, int16_t dRight, int16_t dBottom)
{
    // The view scrolls itself, so it is its own scroll view.
    QPlainTextEdit* view = View(mControl);
    // The strip becomes a sibling of the view, so a view without a parent gets none.
    if (view == nullptr || view->parentWidget() == nullptr)
        return;
    // Taken before the view shrinks, as the strip fills the space given up. With a width of 40, a
    // view at 0 that is 300 wide moves to 40 and keeps 260, and the strip covers the first 40.
    const QRect old = view->geometry();
    view->setGeometry(old.adjusted(width, 0, 0, 0));
    auto* strip = new QPlainTextEdit(view->parentWidget());
    strip->setReadOnly(true);
    strip->setTextInteractionFlags(Qt::NoTextInteraction);
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setGeometry(old.left(), old.top(), width, old.height());
    vexil::SetControlId(strip, GetID() + kGutterOffset);
    // Qt keeps a child hidden when it is added to a parent already on the screen, until it is
    // shown explicitly.
    strip->show();
    BHIView(strip).SetLayout(kLayoutBindMin, kLayoutBindMin, kLayoutBindMin, kLayoutBindMax, view, view, view, view);
    BControl(strip).CreateSeparator(top, left, right, bottom, dTop, dLeft, dRight, dBottom);
}

void BHITextView::ShowGutterView(bool visible)
{
    const int32_t first = GetID() + kGutterOffset;
    // Covers the strip and up to four separator lines: for a view with ID 5 these are 15 to 19.
    // The try block stands inside the loop so that one missing ID does not keep the following ones
    // from being switched.
    for (int32_t id = first; id <= first + 4; ++id) {
        try {
            BHIView(BHIView::FindByID(GetOwnerWindow(), id)).SetVisible(visible);
        } catch (...) {
            // A strip made without some of its lines.
        }
    }
}

QPlainTextEdit* BHITextView::GetTXNObject() const
{
    return View(mControl);
}

int32_t BHITextView::GetLineCount() const
{
    const QPlainTextEdit* view = View(mControl);
    // An empty document still has one block, so it is answered here as 0 lines.
    if (view == nullptr || view->document()->isEmpty())
        return 0;
    const int32_t lines = view->document()->blockCount();
    // A closing return opens one more, empty block that is not counted: "A", return, "B", return
    // makes three blocks but two lines.
    return GetBoolProperty(kEndsWithReturnTag) ? lines - 1 : lines;
}

uint32_t BHITextView::GetChangeCount() const
{
    const QPlainTextEdit* view = View(mControl);
    return view != nullptr ? uint32_t(view->document()->revision()) : 0;
}

void BHITextView::SetText(const BCFString& text)
{
    // Starts an undo step of its own; a correction by the filter comes back through SetTextRaw and
    // joins that step.
    ReplaceText(text, false);
    ApplyFilterToText(*this, false, false);
}

// Changes only what is asked for: a size of -1, a face of 0 and a null color each leave that
// attribute as it is. The font ID has no effect. An end at or past the text's length also sets the
// style for typing, which is how SetUpWithText styles a view that is still empty.
void BHITextView::SetStyle(int16_t fontID, int16_t size, uint8_t face, const RGBColor* color, int32_t start,
                           int32_t end)
{
    (void)fontID;
    QPlainTextEdit* view = View(mControl);
    if (view == nullptr)
        return;
    QTextCharFormat format;
    if (size != -1)
        format.setFontPointSize(size);
    // A face other than 0 decides all three attributes at once: 3 turns bold and italic on and
    // underline off.
    if (face != 0) {
        format.setFontWeight((face & kBoldFace) != 0 ? QFont::Bold : QFont::Normal);
        format.setFontItalic((face & kItalicFace) != 0);
        format.setFontUnderline((face & kUnderlineFace) != 0);
    }
    if (color != nullptr)
        format.setForeground(QColor::fromRgba64(color->red, color->green, color->blue));
    // Styling is no edit of the text: no validation, no report.
    StProgramEdit program(view);
    const int32_t length = GetTextLength();
    QTextCursor cursor(view->document());
    // Qt refuses a position outside the document and leaves the cursor where it was, so both ends
    // are clamped: 2 to 99 in ten characters styles 2 to 10.
    cursor.setPosition(Clamp(start, length));
    cursor.setPosition(Clamp(end, length), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    // What is typed after the styled range takes the same style.
    if (end >= length)
        view->mergeCurrentCharFormat(format);
}

void BHITextView::SetFontID(int16_t fontID, int32_t start, int32_t end)
{
    SetStyle(fontID, -1, 0, nullptr, start, end);
}

void BHITextView::SetFontSize(int16_t size, int32_t start, int32_t end)
{
    // Here -1 asks for the application's font size, so it is replaced before SetStyle would take
    // it as "no change". An application font sized in pixels reports -1 itself, and the size then
    // stays.
    SetStyle(-1, size == -1 ? int16_t(QApplication::font().pointSize()) : size, 0, nullptr, start, end);
}

void BHITextView::SetFace(uint8_t face, int32_t start, int32_t end)
{
    SetStyle(-1, -1, face, nullptr, start, end);
}

void BHITextView::SetColor(const RGBColor* color, int32_t start, int32_t end)
{
    SetStyle(-1, -1, 0, color, start, end);
}

HITextViewState BHITextView::GetViewState() const
{
    HITextViewState state;
    state.origin = uint32_t(GetVerticalOrigin() / kOriginScale);
    GetSelection(state.selStart, state.selEnd);
    return state;
}

void BHITextView::SetViewState(const HITextViewState& state)
{
    ScrollToVerticalOrigin(double(state.origin) * kOriginScale);
    // The selection can follow the scrolling because SetSelection puts the scroll bars back where
    // they were.
    SetSelection(state.selStart, state.selEnd);
}

double BHITextView::GetVerticalOrigin() const
{
    const QPlainTextEdit* view = View(mControl);
    if (view == nullptr)
        return 0;
    if (GetLongProperty(kLineHeightTag) > 0)
        return double(GetLongProperty(kOriginLineTag)) * kOriginScale;
    // The view's scroll bar counts lines; its origin in pixels is lines of its font.
    return double(view->verticalScrollBar()->value()) * ViewLineSpacing(*view) * kOriginScale;
}

void BHITextView::ScrollToVerticalOrigin(double origin)
{
    QPlainTextEdit* view = View(mControl);
    // An infinite or NaN origin is ignored: NaN would pass through the clamp, and its conversion
    // to an integer is undefined.
    if (view == nullptr || !std::isfinite(origin))
        return;
    const double y = std::clamp(origin / kOriginScale, 0.0, double(INT32_MAX));
    if (GetLongProperty(kLineHeightTag) > 0) {
        // Written before the bar moves, because the handler connected in SetLineHeight then stores
        // the line really reached: asked for 500 with a maximum of 80, a bar that moves leaves 80
        // here.
        SetLongProperty(kOriginLineTag, int32_t(y));
        view->verticalScrollBar()->setValue(int32_t(y));
    } else {
        view->verticalScrollBar()->setValue(int32_t(std::lround(y / ViewLineSpacing(*view))));
    }
}

TextViewLineScrolling BHITextView::GetLineScrolling() const
{
    const int32_t lineHeight = GetLongProperty(kLineHeightTag);
    // All defaults until SetLineHeight has been called.
    if (lineHeight <= 0)
        return TextViewLineScrolling{};
    return TextViewLineScrolling{GetLineCount(), vexil::VisibleLines(GetHeight(), lineHeight),
                                 GetLongProperty(kOriginLineTag)};
}

void BHITextView::GetSelection(int32_t& start, int32_t& end) const
{
    start = end = 0;
    if (const QPlainTextEdit* view = View(mControl)) {
        const QTextCursor cursor = view->textCursor();
        start = int32_t(cursor.selectionStart());
        end = int32_t(cursor.selectionEnd());
    }
}

// The start becomes the anchor and the end the caret, so a reversed range is kept as a backward
// selection: 8 and 3 select 3 to 8 with the caret at 3, and GetSelection answers 3 and 8.
void BHITextView::SetSelection(int32_t start, int32_t end)
{
    QPlainTextEdit* view = View(mControl);
    if (view == nullptr)
        return;
    const int32_t length = GetTextLength();
    QTextCursor cursor(view->document());
    cursor.setPosition(Clamp(start, length));
    cursor.setPosition(Clamp(end, length), QTextCursor::KeepAnchor);
    // Selecting does not scroll: ShowSelection does, when asked.
    const int vertical = view->verticalScrollBar()->value();
    const int horizontal = view->horizontalScrollBar()->value();
    view->setTextCursor(cursor);
    view->verticalScrollBar()->setValue(vertical);
    view->horizontalScrollBar()->setValue(horizontal);
}

void BHITextView::SelectAll()
{
    SetSelection(0, GetTextLength());
}

void BHITextView::ShowSelection(bool showEnd)
{
    QPlainTextEdit* view = View(mControl);
    if (view == nullptr)
        return;
    // ensureCursorVisible follows the caret, so a bare caret is put at the wanted end for a
    // moment; the saved cursor then restores the selection with its anchor and direction.
    const QTextCursor selection = view->textCursor();
    QTextCursor shown(view->document());
    shown.setPosition(showEnd ? selection.selectionEnd() : selection.selectionStart());
    view->setTextCursor(shown);
    view->ensureCursorVisible();
    view->setTextCursor(selection);
}

void BHITextView::SelectStart()
{
    SetSelection(0, 0);
    ShowSelection(false);
}

void BHITextView::ScrollToTopLeft()
{
    if (QPlainTextEdit* view = View(mControl)) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
    }
    // Set explicitly because the scroll bar sends valueChanged only when its value changes, and it
    // may already be at its minimum.
    if (GetLongProperty(kLineHeightTag) > 0)
        SetLongProperty(kOriginLineTag, 0);
}

void BHITextView::SetTabWidth(int16_t width)
{
    if (QPlainTextEdit* view = View(mControl))
        view->setTabStopDistance(width);
}

void BHITextView::SetNoWordWrap()
{
    if (QPlainTextEdit* view = View(mControl))
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
}

bool BHITextView::IsWordWrapOn() const
{
    const QPlainTextEdit* view = View(mControl);
    return view != nullptr && view->lineWrapMode() != QPlainTextEdit::NoWrap;
}

void BHITextView::SetLineHeight(const QFont& font, int16_t size)
{
    // Read before the property is overwritten: only the first call may connect the handler, or
    // each later change of font would add another one. Later calls just store the new height.
    const bool wasOn = GetLongProperty(kLineHeightTag) > 0;
    SetLongProperty(kLineHeightTag, LineHeightForFont(font, size));
    QPlainTextEdit* view = View(mControl);
    if (wasOn || view == nullptr)
        return;
    // The scroll bar already counts lines: whatever scrolls the view moves the first line.
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view,
                     [view](int line) { vexil::UnattachedControl(view).SetLongProperty(kOriginLineTag, line); });
}

int32_t BHITextView::LineHeightForFont(const QFont& font, int16_t size)
{
    // Measured at a large pixel size: one point is one pixel here, and hinting at small
    // sizes would round the per-point figure.
    constexpr int kReferenceSize = 1000;
    // A copy, so the caller's font keeps its size.
    QFont reference(font);
    reference.setPixelSize(kReferenceSize);
    const QFontMetricsF metrics(reference);
    const double perPoint = (metrics.ascent() + metrics.descent() + metrics.leading()) / kReferenceSize;
    // The fraction is dropped and one pixel added, so the height is at least 1 for any size from 0
    // up, which keeps line mode on. With metrics adding up to 1150, size 12 gives 13.8, cut to 13,
    // plus 1 is 14.
    return int32_t(size * perPoint) + 1;
}

// Must read the fields in the order in which StreamOutViewState writes them: origin, selection
// start, selection end. The offsets are not checked here; SetSelection clamps them when the state
// is applied.
void BHITextView::StreamInViewState(BStream& stream, HITextViewState& state)
{
    state.origin = stream.ReadULong();
    state.selStart = stream.ReadLong();
    state.selEnd = stream.ReadLong();
}

void BHITextView::StreamOutViewState(BStream& stream, const HITextViewState& state)
{
    stream.WriteULong(state.origin);
    stream.WriteLong(state.selStart);
    stream.WriteLong(state.selEnd);
}
