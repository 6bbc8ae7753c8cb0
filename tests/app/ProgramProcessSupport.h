#pragma once
// The program started as a user starts it: the real executable as a child process, on
// folders of the test's own (home, data, configuration, cache, runtime), with the
// files as its arguments. What the test reads of it from outside: whether it still
// runs, how it ended, what it wrote on the standard error, which process holds a data
// folder's lock (as the kernel lists it), and what its folders hold.

#include "app/DataFolderLock.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace vexil::test {

// How long a test waits for the program to start or end: long enough for a sanitized
// build's start-up on a loaded machine; a passing test never waits this long.
inline constexpr int kProgramStartMs = 60000;

// The umask for a scope, back to the old one at its end.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : mOld(::umask(mask)) {}
    ~ScopedUmask() { ::umask(mOld); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t mOld;
};

// The permission bits of what has the path (a link's own), 0 when nothing has it.
inline mode_t FileMode(const std::filesystem::path& path)
{
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
}

// One user's session as a start sees it. No runtime folder: XDG_RUNTIME_DIR unset.
struct Session
{
    std::filesystem::path home;
    std::filesystem::path runtime;

    std::filesystem::path Data() const { return home / "data"; }
    std::filesystem::path DataFolder() const { return Data() / "Vexil"; }
    std::filesystem::path LockFile() const { return DataFolder() / kDataFolderLockName; }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.native()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(Data().native()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((home / "config").native()));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString((home / "cache").native()));
        if (runtime.empty())
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.native()));
        // What the test leaves running is ended by a signal; leak reports are the
        // in-process tests' to make.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        return environment;
    }
};

// A session whose home is made, with its own runtime folder (0700) when one is given.
inline Session MakeSession(const std::filesystem::path& home, const std::filesystem::path& runtime = {})
{
    std::filesystem::create_directories(home);
    if (!runtime.empty())
    {
        std::filesystem::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
    }
    return Session{home, runtime};
}

// A quotes text file, as a user opens one with the program.
inline std::filesystem::path MakeQuotesFile(const std::filesystem::path& file)
{
    std::ofstream(file) << "1/2/2001,1,2,3,4\n";
    return file;
}

// A socket at path that nobody answers on, as a hung program's or one an ended
// program left; the descriptor, for the test to close.
inline int BindSilentSocket(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline std::unique_ptr<QProcess> StartProgram(const QProcessEnvironment& environment, const QStringList& files)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProgram(QStringLiteral(VEXIL_PROGRAM));
    process->setArguments(files);
    process->start();
    process->waitForStarted(10000);
    return process;
}

// Waits (up to timeoutMs) until the condition holds; whether it does.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition())
    {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The process holding an advisory (flock) lock on the file, as the kernel lists it; 0
// when none does.
inline qint64 LockHolder(const std::filesystem::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return 0;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line))
    {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        qint64 pid = 0;
        if (line.find("->") != std::string::npos)
            continue;   // a waiter, not a holder
        fields >> number >> kind >> mode >> access >> pid >> where;
        if (kind == "FLOCK" && where == device)
            return pid;
    }
    return 0;
}

// The running program on the session's data folder is up: it holds the lock and
// listens where it recorded.
inline bool ServesDataFolder(const Session& session, const QProcess& program)
{
    if (LockHolder(session.LockFile()) != program.processId())
        return false;
    std::ifstream in(session.LockFile());
    std::string socket;
    std::getline(in, socket);
    std::error_code ec;
    return !socket.empty() && std::filesystem::is_socket(socket, ec);
}

// Every item under folder with its kind, size, mode, change time and bytes, to show
// that nothing was touched.
inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> items;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        std::ostringstream item;
        item << st.st_mode << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ' '
             << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
        if (S_ISREG(st.st_mode))
            item << ' ' << std::ifstream(it->path(), std::ios::binary).rdbuf();
        items[it->path().native()] = item.str();
    }
    return items;
}

// Ends a program the test left running.
inline void EndProgram(QProcess& program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(10000))
    {
        program.kill();
        program.waitForFinished(10000);
    }
}

} // namespace vexil::test
