#pragma once
// Every window kind, sheet, dialog and alert a user can reach, each with the way a
// user opens it, for the tests that look at all of them (their frames, their
// controls). Each entry opens its window in the running application (the app test
// fixture, everything else closed) by sending the command its menu item, button or
// key sends to the window the user has in front, after the state it needs (a
// selection, a file). Main thread only.

#include <QWidget>

class CVexilVoskApp;

#include <functional>
#include <span>

namespace vexil::test {

enum class CatalogueKind
{
    kWindow,  // a window of its own
    kSheet,   // a sheet of a window
    kDialog,  // an application-modal dialog
    kAlert,   // an alert, as a sheet or modal
};

struct CatalogueEntry
{
    // Short, unique, for test names and pictures ("chart", "file-browser.new-folder").
    const char* name;
    CatalogueKind kind;
    // How a user opens it.
    const char* how;
    // Opens it; answers what shows (the sheet's own window for a sheet). A modal
    // entry runs its own loop: it answers nullptr and is seen by the visit's watcher.
    QWidget* (*open)();
};

std::span<const CatalogueEntry> GetWindowCatalogue();

// Opens the entry in the started application, calls look with what shows while it
// shows (a modal dialog from within its loop, then cancelled), and closes every
// window again. False when nothing showed. For a sheet or an alert sheet, beforeSheet
// (when given) gets the window it belongs to, open and in front, before the command
// that opens the sheet.
bool VisitCatalogueEntry(CVexilVoskApp& app, const CatalogueEntry& entry,
                         const std::function<void(QWidget& shown)>& look,
                         const std::function<void(QWidget& parent)>& beforeSheet = {});

// Cancels sheets and dialogs, closes every window and ends an upgrade the upgrade
// window began, as between two entries.
void CloseEveryCatalogueWindow(CVexilVoskApp& app);

} // namespace vexil::test
