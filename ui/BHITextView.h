#pragma once
// A multi-line text view (a QPlainTextEdit, which scrolls itself) under the filtering
// rules of its base. Line ends are carriage returns (13) at this interface. With line
// scrolling on (SetLineHeight), the view's scroll origin counts whole lines: 'YOri' is
// the first visible line and 'LinH' the line height in pixels. 'LsCR' remembers that the
// text set last ended with a carriage return. Main thread only.

#include "foundation/BRGBAColorRec.h"
#include "foundation/StreamMinSize.h"
#include "ui/BTextFilteringControl.h"

class BStream;
class QFont;
class QPlainTextEdit;

// What a window keeps to restore a text view.
struct HITextViewState
{
    uint32_t origin = 0;   // vertical scroll origin: pixels, or lines with line scrolling on
    int32_t selStart = 0;
    int32_t selEnd = 0;

    bool operator==(const HITextViewState&) const = default;
};

template <> struct vexil::StreamMinSize<HITextViewState> { static constexpr int32_t value = 12; };

// How a line-scrolling view shows its text, all in lines.
struct TextViewLineScrolling
{
    int32_t imageLines = 0;   // the whole text
    int32_t viewLines = 0;    // (view height - 2) / line height, whole lines
    int32_t originLine = 0;   // the first visible line
};

namespace vexil {
// The whole lines a view of that height shows; 0 for a line height <= 0.
int32_t VisibleLines(int32_t viewHeight, int32_t lineHeight);
// The pixel origin of a first visible line.
int32_t LinePixelOrigin(int32_t line, int32_t lineHeight);
} // namespace vexil

class BHITextView : public BTextFilteringControl
{
public:
    using BTextFilteringControl::BTextFilteringControl;

    // UTF-16 units of the text.
    int32_t GetTextLength() const override;
    int32_t GetSelectionLength() const override;
    // Empty when there is no view.
    BCFString GetText() const override;
    // Replaces the whole text unfiltered and remembers whether it ends with a carriage
    // return; undone together with the edit before it (this is how the filter corrects one).
    void SetTextRaw(const BCFString& text) override;

    // Resets line scrolling and 'LsCR', styles the view, sets up the filtering with the
    // maximum, the tab width (when > 0), the text (when not empty) and, with selectStart,
    // puts the insertion point at the start.
    void SetUpWithText(const BCFString& text, int16_t fontID, int16_t size, int16_t tabWidth, int32_t maximum,
                       bool selectStart);
    void SetUpEmpty(int16_t fontID, int16_t size, int16_t tabWidth, int32_t maximum);
    // Shows the common text "Loading...".
    void SetUpLoading(int16_t fontID, int16_t size, int16_t tabWidth, int32_t maximum);
    // A read-only strip of width beside the view (id = the view's id + 10) for line
    // numbers: the view moves right and narrows by width; separator lines ids + 11 to + 14.
    void CreateGutterView(int16_t width, bool top, bool left, bool right, bool bottom, int16_t dTop, int16_t dLeft,
                          int16_t dRight, int16_t dBottom);
    // Shows or hides the strip and its lines; missing ones are skipped.
    void ShowGutterView(bool visible);

    QPlainTextEdit* GetTXNObject() const;
    // Logical lines: 0 for an empty text, and a final carriage return adds none.
    int32_t GetLineCount() const;
    // Grows with every edit.
    uint32_t GetChangeCount() const;
    // The text replaced, then filtered silently (no beep, no report).
    void SetText(const BCFString& text);

    // Styles the units [start, end): font id -1, size -1, face 0 and colour nullptr keep
    // what is there; face bits 1 bold, 2 italic, 4 underline. Read-only views are styled too.
    void SetStyle(int16_t fontID, int16_t size, uint8_t face, const RGBColor* color, int32_t start, int32_t end);
    // Font ids choose no family on this desktop: the view keeps its own family.
    void SetFontID(int16_t fontID, int32_t start, int32_t end);
    // Size in points; -1 is the desktop's default size.
    void SetFontSize(int16_t size, int32_t start, int32_t end);
    using BTextFilteringControl::SetFontSize;
    void SetFace(uint8_t face, int32_t start, int32_t end);
    void SetColor(const RGBColor* color, int32_t start, int32_t end);

    HITextViewState GetViewState() const;
    void SetViewState(const HITextViewState& state);
    // The vertical origin times 100000 (pixels, or lines with line scrolling on).
    double GetVerticalOrigin() const;
    void ScrollToVerticalOrigin(double origin);
    // Line scrolling as the scroll bars see it; all zero while it is off.
    TextViewLineScrolling GetLineScrolling() const;

    // Offsets in UTF-16 units, cut to the text.
    void GetSelection(int32_t& start, int32_t& end) const;
    void SetSelection(int32_t start, int32_t end);
    void SelectAll();
    // Scrolls the selection (its end with showEnd, else its start) into view.
    void ShowSelection(bool showEnd);
    void SelectStart();
    void ScrollToTopLeft();
    // A tab of width pixels.
    void SetTabWidth(int16_t width);
    void SetNoWordWrap();
    bool IsWordWrapOn() const;
    // Turns line scrolling on with the line height of the font at that size.
    void SetLineHeight(const QFont& font, int16_t size);

    // (int)(size x the font's ascent + descent + leading per point) + 1.
    static int32_t LineHeightForFont(const QFont& font, int16_t size);
    // Three big-endian 32-bit fields: origin, selection start, selection end.
    static void StreamInViewState(BStream& stream, HITextViewState& state);
    static void StreamOutViewState(BStream& stream, const HITextViewState& state);

private:
    // The whole text replaced; joined to the edit before it for undo, or a step of its own.
    void ReplaceText(const BCFString& text, bool joinPreviousEdit);
};
