#pragma once
// One running program per data folder: a second start hands the files named on its
// command line to the running instance over a local socket that only the user can
// reach, and ends. The running instance opens them as one open request. The exchange
// is a small length-checked message of absolute paths; anything else is dropped unread.

#include "ui/BApplication.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace vexil {

class DataFolderLock;

// Where this data folder's socket "com.corvane.vexil.<key>" lives (the key derived from
// the data folder, so two data folders never meet at one socket). A runtime folder
// (XDG_RUNTIME_DIR) is used when it is a folder of this user's, no link, closed to
// others (0700); otherwise one fixed folder of the user's serves, "vexil" in the
// cache folder (made 0700), or "vexil-<uid>" in shortFolderParent ("/tmp") when that
// path would pass a socket path's length limit. The running program records its
// socket in the data folder's lock, so a start in another session finds it there.
// A fixed folder that is a symbolic link, no folder, or another user's is refused:
// problem then says why and what the user can do, and name is empty.
struct InstanceSocketPlace
{
    QString name;     // the socket's path
    QString folder;   // the folder holding it
    QString note;     // why a runtime folder given was not used, for the standard error
    QString problem;
};
InstanceSocketPlace InstanceSocketPlaceFor(const QString& runtimeFolder, const std::filesystem::path& cacheFolder,
                                          const std::filesystem::path& shortFolderParent,
                                          const std::filesystem::path& dataFolder);
// The place for this process's environment; never asks Qt for a runtime folder (Qt
// would warn about one it dislikes and make one in the temporary folder).
InstanceSocketPlace DefaultInstanceSocketPlace(const std::filesystem::path& dataFolder);
// Why a runtime folder may not hold the socket (empty when it may).
QString RuntimeFolderRefusal(const QString& folder);
// Sixteen hex digits derived from the data folder's path, links resolved.
std::string DataFolderKey(const std::filesystem::path& dataFolder);

// A file named on the command line: a file:// address with no host or "localhost"
// (as launchers pass files) becomes its path, percent-escapes decoded; anything else,
// a file address of another host included, is the path as given.
std::filesystem::path DocumentPathFromArgument(const std::string& argument);

// The request: 'VXLo', a big-endian uint32 count, then per path a big-endian uint32
// length and the path's bytes. Each file goes through DocumentPathFromArgument, then
// is made absolute against the current folder.
std::vector<uint8_t> EncodeOpenRequest(const DocumentList& files);

enum class OpenRequestStatus : uint8_t
{
    kIncomplete,   // more bytes are needed
    kComplete,     // files holds the request, consumed its size
    kInvalid,      // not a request: wrong tag, too many or too long paths, a relative path or a NUL
};
// Reads one request from the start of bytes; at most 4096 paths of 1 to 4096 bytes.
OpenRequestStatus DecodeOpenRequest(const std::vector<uint8_t>& bytes, DocumentList& files, size_t& consumed);

enum class ForwardResult : uint8_t
{
    kNoInstance,   // nobody listens: this process is the running instance
    kForwarded,    // the running instance acknowledged the files
    kFailed,       // an instance listens but did not take the request
};
// Sends files to the instance listening on name, waiting up to timeoutMs per step, and
// answerTimeoutMs (timeoutMs when negative) for its answer once the files are sent.
ForwardResult ForwardToRunningInstance(const QString& name, const DocumentList& files, int timeoutMs = 2000,
                                       int answerTimeoutMs = -1);

enum class ClaimResult : uint8_t
{
    kHolder,      // this process holds the data folder's lock: it is the running program
    kForwarded,   // the program holding it took the files
    kNoAnswer,    // the lock is held, but its holder did not take the files in time
    kUnusable,    // the lock cannot be asked for: the lock's Problem() says why
};
// Takes the data folder's lock, or hands the files to its holder through the socket
// it recorded; waits up to waitMs for a holder that has not begun to listen yet, and
// answerMs for its answer (a holder still starting up answers late). Files once sent
// are never sent again. A holder that ends meanwhile leaves the lock to this process.
ClaimResult ClaimDataFolder(DataFolderLock& lock, const DocumentList& files, int waitMs, int answerMs);

// The running instance's end: listens on a name and hands each complete request to
// the opener from the event loop, after acknowledging it. Main thread only.
class InstanceServer : public QObject
{
public:
    using Opener = std::function<void(const DocumentList& files)>;

    explicit InstanceServer(Opener opener);
    ~InstanceServer() override;
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Listens on name (user access only), taking over a socket left by an instance that
    // ended without closing it; false when another instance answers there or the
    // socket cannot be made.
    bool Listen(const QString& name);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    Opener mOpener;
    std::unique_ptr<QLocalServer> mServer;
};

} // namespace vexil
