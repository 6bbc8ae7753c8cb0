#pragma once
// Where a seam keeps the implementation installed at start-up (or by a test),
// with a default that serves while none is installed.

#include <atomic>

namespace vexil {

template <class Interface, class Default>
class InstalledSeam
{
public:
    constexpr InstalledSeam() = default;

    // The installed object, else the process-wide default (made on first use). Any thread.
    Interface& Get() const
    {
        Interface* installed = mInstalled.load(std::memory_order_acquire);
        return installed != nullptr ? *installed : DefaultInstance();
    }
    // Installs an object the caller keeps alive until it is replaced; nullptr restores the default.
    void Set(Interface* object) { mInstalled.store(object, std::memory_order_release); }

private:
    static Default& DefaultInstance()
    {
        static Default instance;
        return instance;
    }

    std::atomic<Interface*> mInstalled{nullptr};
};

} // namespace vexil
