#pragma once
// The one process context behind the system's process-wide objects (the
// preferences store and whatever later subsystems hang on it). The application
// creates one at start-up; tests create a fresh one per test.

#include "foundation/PrefsStore.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vexil {

class ProcessContext
{
public:
    // Reads XDG_CONFIG_HOME and XDG_DATA_HOME now (unset, empty or relative
    // values give ~/.config and ~/.local/share), opens the preferences store at
    // <config home>/com.corvane.vexil.plist and becomes the current context.
    ProcessContext();
    // Destroys the objects made by Get (newest first), then the store, then
    // makes the context that was current before this one current again.
    ~ProcessContext();
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    // The current context; throws std::logic_error when there is none.
    static ProcessContext& Current();
    static bool Exists();

    const std::filesystem::path& GetConfigHome() const { return mConfigHome; }
    const std::filesystem::path& GetDataHome() const { return mDataHome; }
    // <data home>/Vexil, where the system keeps its data folder tree.
    std::filesystem::path GetApplicationDataFolder() const { return mDataHome / "Vexil"; }
    PrefsStore& GetPrefs() { return *mPrefs; }

    // The context's one T, default-constructed on first use (thread-safe; T's
    // constructor runs without any lock held, so it may call Get itself).
    template <class T>
    T& Get()
    {
        std::type_index type(typeid(T));
        if (void* found = Find(type))
            return *static_cast<T*>(found);
        return *static_cast<T*>(Adopt(type, std::make_shared<T>()));
    }

private:
    void* Find(std::type_index type) const;
    // Keeps object for type unless another thread got there first; returns the kept one.
    void* Adopt(std::type_index type, std::shared_ptr<void> object);

    std::filesystem::path mConfigHome;
    std::filesystem::path mDataHome;
    std::unique_ptr<PrefsStore> mPrefs;
    mutable std::mutex mSlotsMutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> mSlots;
    std::vector<std::shared_ptr<void>> mCreationOrder;
    ProcessContext* mPrevious = nullptr;
};

// The name of the preferences file under the config home.
inline constexpr const char* kPreferencesFileName = "com.corvane.vexil.plist";

} // namespace vexil
