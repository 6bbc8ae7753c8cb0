#pragma once
// Writes failing as on a full disk, without filling one: while a limit lives, no file
// of this process may grow past its size. The signal such a write raises is ignored,
// so the write fails with an error the code under test must handle.

#include <csignal>

#include <sys/resource.h>

namespace vexil::test {

class StFileSizeLimit
{
public:
    explicit StFileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &mOld) != 0)
            return;
        rlimit lowered = mOld;
        lowered.rlim_cur = bytes;
        mSet = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~StFileSizeLimit() { Restore(); }
    StFileSizeLimit(const StFileSizeLimit&) = delete;
    StFileSizeLimit& operator=(const StFileSizeLimit&) = delete;

    // Whether the limit holds now.
    bool IsSet() const { return mSet; }
    // Writes succeed again from here on.
    void Restore()
    {
        if (mSet)
            ::setrlimit(RLIMIT_FSIZE, &mOld);
        mSet = false;
    }

private:
    rlimit mOld{};
    bool mSet = false;
};

} // namespace vexil::test
