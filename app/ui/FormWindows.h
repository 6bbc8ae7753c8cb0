#pragma once
// The window opener of a Designer form, for registering interface files: a new
// top-level window laid out by the form. Main thread only.

#include "ui/QtPlatformTypes.h"

#include <QWidget>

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

} // namespace vexil
