#pragma once
// Taking a lock whose holders keep it for a moment only (a look-up, a few
// pointers moved) while several workers may want it at once. A thread that
// finds such a lock taken tries again for a few microseconds before it sleeps:
// putting a thread to sleep and waking it again costs several times what the
// hold lasts, and on a virtual machine a sleeping core takes longer still to wake.

#include <mutex>

namespace vexil {

// One short pause of a spinning thread (the processor's spin-wait hint).
void PauseSpinning();

// Calls ready() up to a few microseconds apart, pausing in between, until it
// answers true; answers whether it did. ready() must be cheap and lock nothing.
template <class Ready>
bool SpinBriefly(Ready&& ready)
{
    constexpr int kSpins = 200;
    for (int i = 0; i < kSpins; ++i) {
        if (ready())
            return true;
        PauseSpinning();
    }
    return false;
}

// mutex, taken: at once when it is free, after a brief spin when its holder lets
// go meanwhile, otherwise by sleeping until it is free.
std::unique_lock<std::mutex> LockBriefly(std::mutex& mutex);

} // namespace vexil
