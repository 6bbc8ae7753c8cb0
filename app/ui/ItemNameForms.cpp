/*
 * Supplies the item-name sheets as registered functions, so their widgets are made only when an
 * opener runs.
 */
#include "app/ui/ItemNameForms.h"

#include "ui/BNibRegistry.h"

#include "ui_NewFolder.h"
#include "ui_RenameFile.h"

#include <QWidget>

namespace vexil {

namespace {

template <class Form>
NibFile OneWindowFile(const char* windowName)
{
    NibFile file;
    file.windows.emplace_back(BCFString(windowName), []() -> WindowRef {
        auto* window = new QWidget(nullptr, Qt::Window);
        // The form object may go at the end of the opener: setupUi makes the widgets children of
        // window, which keeps them.
        Form form;
        form.setupUi(window);
        return window;
    });
    return file;
}

} // namespace

void RegisterItemNameForms()
{
    RegisterNibFile(BCFString("New Folder"), [] { return OneWindowFile<Ui::NewFolder>("New Folder"); });
    RegisterNibFile(BCFString("Rename File"), [] { return OneWindowFile<Ui::RenameFile>("Rename File"); });
}

} // namespace vexil
