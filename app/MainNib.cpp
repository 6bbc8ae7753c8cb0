#include "app/MainNib.h"

#include "app/CVexilVoskApp.h"
#include "foundation/MenuModel.h"
#include "ui/BNibRegistry.h"

#include "ui_Welcome.h"

#include <QWidget>

namespace vexil {

namespace {

std::shared_ptr<MenuModel> MakeMenuBar()
{
    // The About and Welcome items get their texts at start-up, with the bundle name.
    auto application = std::make_shared<MenuModel>();
    application->SetMenuID(kApplicationMenuID);
    application->AppendItem(BCFString("About"), kCommandAbout);
    application->AppendItem(BCFString("Welcome"), kCommandShowWelcome);
    application->AppendSeparator();
    application->AppendItem(BCFString("Preferences..."), kHICommandPreferences);
    application->AppendSeparator();
    application->AppendItem(BCFString("Quit"), kHICommandQuit);

    auto file = std::make_shared<MenuModel>();
    file->AppendItem(BCFString("Open..."), kHICommandOpen);

    auto bar = std::make_shared<MenuModel>();
    bar->AppendSubmenu(BCFString("Vexil"), application);
    bar->AppendSubmenu(BCFString("File"), file);
    return bar;
}

} // namespace

void RegisterMainNib()
{
    RegisterNibFile(BCFString("Main"), [] {
        NibFile file;
        file.menus.emplace_back(BCFString("MenuBar"), MakeMenuBar);
        file.windows.emplace_back(BCFString("Welcome"), []() -> WindowRef {
            auto* window = new QWidget(nullptr, Qt::Window);
            Ui::Welcome form;
            form.setupUi(window);
            return window;
        });
        return file;
    });
}

} // namespace vexil
