#pragma once
// The registry of interface files: each file is a set of named window forms
// (Designer forms compiled with uic) and named menus. A file is opened once, on
// its first request, and kept until DisposeAll. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "ui/QtPlatformTypes.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vexil {

// Makes a new top-level window from a form; the caller owns it.
using WindowFactory = std::function<WindowRef()>;
// Makes a new menu model.
using MenuFactory = std::function<std::shared_ptr<MenuModel>()>;

// One opened interface file: its windows and menus by name (names compare ignoring case).
struct NibFile
{
    std::vector<std::pair<BCFString, WindowFactory>> windows;
    std::vector<std::pair<BCFString, MenuFactory>> menus;
};

// Registers how the interface file `name` is opened (replacing an earlier opener of
// that name); the opener runs at the file's first request in the current process context.
void RegisterNibFile(const BCFString& name, std::function<NibFile()> opener);
// Registers the framework's own files: "BaseClass" with the default window "BaseClass".
void RegisterFrameworkNibs();
// The names of the files registered so far, in the order of their first registration.
std::vector<BCFString> GetRegisteredNibFiles();
// Told the file's and the form's names each time a window is made from a form, so
// that a test can see which forms a user's way through the windows makes; nullptr
// tells no one.
using NibWindowObserver = std::function<void(const BCFString& nibName, const BCFString& windowName)>;
void SetNibWindowObserver(NibWindowObserver observer);

} // namespace vexil

// One registry entry: a file's name (without extension) and the opened file.
class BNib
{
public:
    BCFString name;
    std::shared_ptr<const vexil::NibFile> nibRef;

    // Entries order and match by name, ignoring case.
    bool operator<(const BNib& other) const { return name < other.name; }
    bool operator==(const BNib& other) const { return name == other.name; }

    // The opened file of that name, opened and entered on first use; throws
    // BException -43 for a file nobody registered (the registry is then unchanged).
    static std::shared_ptr<const vexil::NibFile> GetNibRef(const BCFString& nibName);
    // A new window from the named form of the file; throws -43 when it has none.
    static WindowRef CreateWindow(const BCFString& nibName, const BCFString& windowName);
    // A new menu from the named menu of the file; throws -43 when it has none.
    static std::shared_ptr<vexil::MenuModel> CreateMenu(const BCFString& nibName, const BCFString& menuName);
    // Closes every opened file and empties the registry.
    static void DisposeAll();
    // Number of opened files.
    static int32_t GetOpenCount();
};
