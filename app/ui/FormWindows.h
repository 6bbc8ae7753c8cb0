#pragma once
// The window opener of a Designer form, for registering interface files: a new
// top-level window laid out by the form. Main thread only.

#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <utility>

class BDialog;

namespace vexil {

// A new hidden window with Form's layout; the caller (the framework) owns it.
template <class Form>
WindowRef MakeFormWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    Form form;
    form.setupUi(window);
    return window;
}

// Makes a click on each (control id, command) button of dialog send that command to
// the dialog, so OK and Cancel end it as their keys do; a missing button is skipped.
void ConnectDialogButtons(BDialog& dialog, std::initializer_list<std::pair<int32_t, OSType>> buttons);

} // namespace vexil
