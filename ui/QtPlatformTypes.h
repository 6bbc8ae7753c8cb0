#pragma once
// The window-system references the framework's interfaces are written in, as Qt
// objects, and the few questions about windows that several classes ask.

#include "foundation/MacTypes.h"

#include <cstdint>

class QWidget;
class QPainter;
class QRegion;
class QMimeData;
class QDialog;

namespace vexil {
class EventTarget;
class MenuModel;
} // namespace vexil

// A top-level window; nullptr = none.
using WindowRef = QWidget*;
// A control or view inside a window.
using ControlRef = QWidget*;
using HIViewRef = QWidget*;
// A menu as the framework models it.
using MenuRef = vexil::MenuModel*;
// The data of a drag in progress.
using DragRef = const QMimeData*;
// A drawing context.
using CGContextRef = QPainter*;
using RgnHandle = QRegion*;
// An alert shown as a sheet.
using DialogRef = QDialog*;
using EventTargetRef = vexil::EventTarget*;
using ControlPartCode = int16_t;
using WindowClass = uint32_t;

// Looking up a control or view by an id that no widget of the window carries.
constexpr OSStatus errUnknownControl = -30584;

// Coordinates in floating point, as views report them.
struct HIPoint
{
    float x = 0;
    float y = 0;
};

struct HISize
{
    float width = 0;
    float height = 0;
};

struct HIRect
{
    HIPoint origin;
    HISize size;
};

// Window classes the framework tells apart.
constexpr WindowClass kDocumentWindowClass = 6;
constexpr WindowClass kSheetWindowClass = 11;
constexpr WindowClass kSheetAlertWindowClass = 15;

namespace vexil {

// A sheet is a window-modal window with a parent window; nullptr is no sheet.
bool IsSheetWindow(WindowRef window);
// The window a sheet is attached to; nullptr for nullptr or a window that is no sheet.
WindowRef GetSheetWindowParent(WindowRef window);
// kSheetWindowClass for a sheet, kDocumentWindowClass for any other window, 0 for nullptr.
WindowClass GetWindowClass(WindowRef window);
// Makes window a sheet of parent (window-modal, attached) or, with nullptr, a free window.
void SetSheetParent(WindowRef window, WindowRef parent);

} // namespace vexil
