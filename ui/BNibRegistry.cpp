/*
 * Builds windows and menus by name from registered openers, with one registry per process context.
 * CreateWindow and CreateMenu ask GetNibRef for the file, which returns the cached one or runs its
 * opener and caches the result, then look up the named factory and call it. An opener must be
 * registered before the first request for its file.
 */
#include "ui/BNibRegistry.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "ui/FontFit.h"

#include "ui_BaseClass.h"

#include <QWidget>

namespace {

using vexil::kFnfErr;

// The registry of the current process context: openers by name and opened files.
struct NibRegistry
{
    std::vector<std::pair<BCFString, std::function<vexil::NibFile()>>> openers;
    BVectorSorted<BNib> entries;
    vexil::NibWindowObserver observer;
};

NibRegistry& NibRegistryOf() { return vexil::ProcessContext::Current().Get<NibRegistry>(); }

// Returns a pointer into the list, good only until the list changes, or null when no name matches.
template <class Factory>
const Factory* FindNamed(const std::vector<std::pair<BCFString, Factory>>& list, const BCFString& name)
{
    for (const auto& [entryName, factory] : list) {
        if (entryName == name)
            return &factory;
    }
    return nullptr;
}

} // namespace

namespace vexil {

void RegisterNibFile(const BCFString& name, std::function<NibFile()> opener)
{
    auto& openers = NibRegistryOf().openers;
    for (auto& entry : openers) {
        if (entry.first == name) {
            // The entry keeps its place in the list. A file already opened from the old opener
            // stays cached, because GetNibRef looks there first.
            entry.second = std::move(opener);
            return;
        }
    }
    openers.emplace_back(name, std::move(opener));
}

void RegisterFrameworkNibs()
{
    RegisterNibFile(BCFString("BaseClass"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("BaseClass"), []() -> WindowRef {
            auto* window = new QWidget(nullptr, Qt::Window);
            // The form object can be local: setupUi makes the widgets children of window, which
            // keeps them alive.
            Ui::BaseClass form;
            form.setupUi(window);
            return window;
        });
        return file;
    });
}

std::vector<BCFString> GetRegisteredNibFiles()
{
    std::vector<BCFString> names;
    for (const auto& entry : NibRegistryOf().openers)
        names.push_back(entry.first);
    return names;
}

void SetNibWindowObserver(NibWindowObserver observer)
{
    NibRegistryOf().observer = std::move(observer);
}

} // namespace vexil

std::shared_ptr<const vexil::NibFile> BNib::GetNibRef(const BCFString& nibName)
{
    NibRegistry& registry = NibRegistryOf();
    BNib probe;
    // The probe serves as search key first and, once the file is open, as the new entry.
    probe.name = nibName;
    const int32_t index = registry.entries.FindItem(probe);
    if (index >= 0)
        return registry.entries[index].nibRef;
    const auto* opener = FindNamed(registry.openers, nibName);
    if (opener == nullptr)
        BException::Throw(kFnfErr);
    // The opener runs before the insertion, so one that throws leaves the entries as they were.
    probe.nibRef = std::make_shared<const vexil::NibFile>((*opener)());
    registry.entries.Insert(probe);
    return probe.nibRef;
}

WindowRef BNib::CreateWindow(const BCFString& nibName, const BCFString& windowName)
{
    // Holding the shared pointer keeps the file, and the factory found inside it, alive during the
    // call.
    const auto file = GetNibRef(nibName);
    const auto* factory = FindNamed(file->windows, windowName);
    // An unknown form and a factory that returns null end in the same error.
    WindowRef window = factory ? (*factory)() : nullptr;
    if (window == nullptr)
        BException::Throw(kFnfErr);
    // The form's pixels hold its texts at the standard font; a larger desktop font
    // needs more room.
    vexil::FitFormToFont(window);
    // Reached only for a window that was really made; an empty observer is skipped, as calling it
    // would throw.
    if (const auto& observer = NibRegistryOf().observer)
        observer(nibName, windowName);
    return window;
}

std::shared_ptr<vexil::MenuModel> BNib::CreateMenu(const BCFString& nibName, const BCFString& menuName)
{
    const auto file = GetNibRef(nibName);
    const auto* factory = FindNamed(file->menus, menuName);
    std::shared_ptr<vexil::MenuModel> menu = factory ? (*factory)() : nullptr;
    if (menu == nullptr)
        BException::Throw(kFnfErr);
    return menu;
}

void BNib::DisposeAll()
{
    NibRegistryOf().entries.ShrinkToFit();
}

// Registered files that were never requested do not count, since only GetNibRef adds entries.
int32_t BNib::GetOpenCount() { return NibRegistryOf().entries.GetCount(); }
