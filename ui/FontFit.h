#pragma once
// Forms are laid out in pixels for the application's standard font. A desktop whose
// font is larger would cut their texts, so a form made from an interface file grows
// what does not hold its text, moves what lies beyond it, and grows with it. At the
// standard font every control already holds its text and nothing changes.
// Main thread only.

#include <QFont>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;

namespace vexil {

// The width a control needs to show its text whole: its size hint's width, except
// that a push button does not count the least width its style gives every button
// with a text (a one-character button stays as small as the form draws it).
int ControlWidthForText(const QWidget& control);

// Grows the form's controls that do not hold their texts: a label without word wrap,
// a push button, a check box, a radio button or a pop-up to the width it needs, a
// label with word wrap to its height for its width; a label whose text starts at its
// left edge grows to a few pixels past its text, so that it does not touch the field
// beside it. A control the form left short of its text at the standard font grows
// only by what the larger font adds. Calling it
// again, once the window has filled in its texts, fits those too. What lies right of (below) a
// control that grew moves by as much; a panel grows to hold its controls, and so does
// the form itself (a form of fixed size keeps a fixed size, the larger one).
void FitFormToFont(QWidget* form);
// How much FitFormToFont grew the form, over all its calls.
QSize FontGrowthOf(const QWidget* form);

// The font as it would be at the standard application font: its point size scaled as
// the application's is to the standard one (the font itself where sizes are in pixels).
QFont AtStandardSize(const QFont& font);
// What font adds to the widest of texts over the same font at the standard size: the
// room a width given for the standard font needs to grow by to hold them (0 there).
int TextsGrowth(const QFont& font, const std::vector<QString>& texts);

// A window whose menu bar cannot show every title in its width grows, up to the width
// of its screen's available area, until it can: a control reaching across the window
// widens with it and one near its right edge moves with that edge. Its size limits
// make room for the new width. Answers how much wider the window became.
int WidenForMenuBar(QWidget* window);

} // namespace vexil
