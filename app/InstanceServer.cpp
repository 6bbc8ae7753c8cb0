/*
 * Hands the files of a later start to the program that already holds the data folder.
 * ClaimDataFolder tries the lock and, when another holds it, reads the recorded socket and sends
 * an encoded request there. In the holder, InstanceServer gathers the bytes of each connection
 * until DecodeOpenRequest finds a whole request, answers with one byte and then passes the files
 * to its opener from the event loop. InstanceSocketPlaceFor chooses where the socket lies, under a
 * name derived from the data folder, so different folders get different sockets.
 */
#include "app/InstanceServer.h"

#include "app/DataFolderLock.h"
#include "foundation/HexDigits.h"
#include "foundation/UserFolders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace vexil {

namespace {

constexpr uint8_t kTag[4] = {'V', 'X', 'L', 'o'};
constexpr uint32_t kMaxPaths = 4096;
constexpr uint32_t kMaxPathBytes = 4096;
constexpr char kAcknowledgement = 1;
// A peer that sends this much without completing a request is not one of ours.
constexpr size_t kMaxPendingBytes = 1u << 20;
// The bytes received so far hang on the socket object itself, so they go when it is deleted.
constexpr const char* kBufferProperty = "vexilPending";

// Highest byte first, whatever the machine's own order: 258 becomes 0, 0, 1, 2. GetUInt32 reads
// the same order.
void PutUInt32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

// The caller makes sure that four bytes from at onwards exist; nothing is checked here.
uint32_t GetUInt32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           uint32_t(bytes[at + 3]);
}

bool StartsWithFolded(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               // The casts matter: tolower is undefined for a negative char, which bytes above 127
               // can be.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

fs::path DocumentPathFromArgument(const std::string& argument)
{
    constexpr std::string_view kScheme = "file://";
    if (!StartsWithFolded(argument, kScheme))
        return fs::path(argument);
    std::string_view rest = std::string_view(argument).substr(kScheme.size());
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    // The length test turns the prefix comparison into an exact one, so "localhost2" is not taken
    // as local.
    const bool local = host.empty() || (host.size() == 9 && StartsWithFolded(host, "localhost"));
    if (slash == std::string_view::npos || !local)
        return fs::path(argument);
    // A query or fragment is no part of a file's name (a '?' or '#' in one is escaped).
    rest = rest.substr(slash);
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::string path = DecodePercentEscapes(rest);
    // A malformed escape or a NUL (no name holds one): the address stays as given, so
    // it is reported as not found.
    if (path.empty() || path.find('\0') != std::string::npos)
        return fs::path(argument);
    return fs::path(path);
}

namespace {

constexpr const char* kSocketFilePrefix = "com.corvane.vexil.";

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Makes the folder (0700) when it is missing and checks that it is a folder of this
// user's and no link, closing it to others; an empty text when it may hold the socket.
// A folder in a shared parent (the temporary folder) cannot be cleared by the user.
QString PrepareSocketFolder(const fs::path& folder, bool shared)
{
    const QString shown = QString::fromStdString(folder.native());
    const QString what = QStringLiteral("The folder for its instance socket, %1, ").arg(shown);
    const QString clear =
        shared ? QStringLiteral(" It lies in a folder shared by every user, where only its owner or an administrator "
                                "can remove it: start Vexil from your desktop session, or set XDG_CACHE_HOME to a "
                                "folder of yours with a shorter path, then start Vexil again.")
               : QStringLiteral(" It lies in your own cache folder: rename or remove it, then start Vexil again.");
    std::error_code ec;
    // An error here is not reported by itself: without the parent, the mkdir below fails and gives
    // the reason.
    MakeFolders(folder.parent_path(), ec);
    // A folder that exists already is no failure, but it has to pass the checks below like a new
    // one.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return what + QStringLiteral("cannot be made (%1). Check that you may write in %2, then start Vexil again.")
                          .arg(ErrnoText(), QString::fromStdString(folder.parent_path().native()));
    struct stat status{};
    // lstat looks at the link itself; stat would report its target and the link test below could
    // never succeed.
    if (::lstat(folder.c_str(), &status) != 0)
        return what + QStringLiteral("cannot be read (%1).").arg(ErrnoText()) + clear;
    if (S_ISLNK(status.st_mode))
        return what + QStringLiteral("is a symbolic link.") + clear;
    if (!S_ISDIR(status.st_mode))
        return what + QStringLiteral("is not a folder.") + clear;
    if (status.st_uid != ::geteuid())
        return what + QStringLiteral("belongs to another user.") + clear;
    // Only the bits of group and others count: 0755 leaves 055 and is changed to 0700, while 0700
    // is left alone. The owner is checked first, as changing the mode is for the owner to do.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return what + QStringLiteral("cannot be closed to other users (%1).").arg(ErrnoText()) + clear;
    return {};
}

} // namespace

// Returns the reason against the folder, or an empty text when it may be used. Unlike
// PrepareSocketFolder it makes and changes nothing: a folder with the wrong mode is refused, not
// repaired.
QString RuntimeFolderRefusal(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status{};
    if (folder.isEmpty() || folder.front() != QLatin1Char('/'))
        return QStringLiteral("it is not an absolute path");
    if (::lstat(path.constData(), &status) != 0)
        return QStringLiteral("it cannot be read (%1)").arg(ErrnoText());
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("it is not a folder");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    // The whole mode must match, special bits included, so 0750 and 01700 are both refused. The
    // message shows four octal digits.
    if ((status.st_mode & 07777) != 0700)
        return QStringLiteral("other users may open it (mode %1)").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

// Links and dots are resolved first, so two spellings of one folder give one key. If that fails,
// the path is hashed as given. The result is 16 hexadecimal digits; the multiplication is meant to
// wrap at 64 bits.
std::string DataFolderKey(const fs::path& dataFolder)
{
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(dataFolder, ec);
    const std::string& text = (ec ? dataFolder : canonical).native();
    // 64-bit FNV-1a: the same key in every process and build.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    std::string key;
    for (int shift = 60; shift >= 0; shift -= 4)
        key += "0123456789abcdef"[(hash >> shift) & 0xF];
    return key;
}

// Tries the runtime folder, then the cache folder, then a folder of the user's under the short
// parent. A refused runtime folder leaves its reason in note and the search goes on; a failure in
// the last step sets problem and leaves folder and name empty.
InstanceSocketPlace InstanceSocketPlaceFor(const QString& runtimeFolder, const fs::path& cacheFolder,
                                          const fs::path& shortFolderParent, const fs::path& dataFolder)
{
    const std::string socketFile = kSocketFilePrefix + DataFolderKey(dataFolder);
    InstanceSocketPlace place;
    if (!runtimeFolder.isEmpty())
    {
        const QString refusal = RuntimeFolderRefusal(runtimeFolder);
        if (refusal.isEmpty())
        {
            place.folder = runtimeFolder;
            place.name = runtimeFolder + QLatin1Char('/') + QString::fromStdString(socketFile);
            return place;
        }
        place.note = QStringLiteral("Vexil does not use the runtime folder %1 (XDG_RUNTIME_DIR): %2.")
                         .arg(runtimeFolder, refusal);
    }
    fs::path folder = cacheFolder / "vexil";
    // The socket's whole path, its terminating NUL included, must fit the address.
    const bool shared = (folder / socketFile).native().size() >= sizeof(sockaddr_un::sun_path);
    // The user's number keeps the users of a shared parent apart. For user 1000 under "/tmp" the
    // socket's path takes 50 bytes: 15 for the folder, a slash, and 34 for the prefix and key.
    if (shared)
        folder = shortFolderParent / ("vexil-" + std::to_string(::geteuid()));
    place.problem = PrepareSocketFolder(folder, shared);
    if (!place.problem.isEmpty())
        return place;
    place.folder = QString::fromStdString(folder.native());
    place.name = QString::fromStdString((folder / socketFile).native());
    return place;
}

InstanceSocketPlace DefaultInstanceSocketPlace(const fs::path& dataFolder)
{
    return InstanceSocketPlaceFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), UserCacheHome(), "/tmp", dataFolder);
}

// The request is the tag, the number of paths, then the length and bytes of each path. The single
// file "/a" makes 14 bytes: 4 of tag, 4 of count, 4 of length and 2 of path. An empty list makes a
// valid request of 8 bytes.
std::vector<uint8_t> EncodeOpenRequest(const DocumentList& files)
{
    std::vector<uint8_t> bytes(std::begin(kTag), std::end(kTag));
    PutUInt32(bytes, uint32_t(files.size()));
    for (const fs::path& given : files)
    {
        const fs::path file = DocumentPathFromArgument(given.native());
        // The running instance has its own current folder.
        std::error_code ec;
        fs::path absolute = fs::absolute(file, ec);
        const std::string& text = (ec ? file : absolute).native();
        PutUInt32(bytes, uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

// Reads from the start at each call, so the caller passes everything received so far. files and
// consumed are set only for kComplete.
OpenRequestStatus DecodeOpenRequest(const std::vector<uint8_t>& bytes, DocumentList& files, size_t& consumed)
{
    // Compares only as much of the tag as has arrived: a wrong first byte is refused at once, and
    // an empty buffer is merely incomplete.
    const size_t tagged = std::min(bytes.size(), sizeof kTag);
    if (!std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(tagged), kTag))
        return OpenRequestStatus::kInvalid;
    if (bytes.size() < 8)
        return OpenRequestStatus::kIncomplete;
    const uint32_t count = GetUInt32(bytes, 4);
    if (count > kMaxPaths)
        return OpenRequestStatus::kInvalid;
    DocumentList read;
    size_t at = 8;
    for (uint32_t i = 0; i < count; ++i)
    {
        // at never passes the end, since it advances only over bytes known to be there; otherwise
        // this unsigned difference would wrap to a huge number.
        if (bytes.size() - at < 4)
            return OpenRequestStatus::kIncomplete;
        const uint32_t length = GetUInt32(bytes, at);
        at += 4;
        // Checked before waiting for the path's bytes, so an excessive length is refused at once
        // instead of being waited for.
        if (length == 0 || length > kMaxPathBytes)
            return OpenRequestStatus::kInvalid;
        if (bytes.size() - at < length)
            return OpenRequestStatus::kIncomplete;
        const std::string text(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + length));
        at += length;
        if (text.front() != '/' || text.find('\0') != std::string::npos)
            return OpenRequestStatus::kInvalid;
        read.emplace_back(text);
    }
    files = std::move(read);
    // Bytes after the last path are not looked at; consumed tells where they begin.
    consumed = at;
    return OpenRequestStatus::kComplete;
}

// The two failures differ for the caller: kNoInstance means nobody took the connection, so nothing
// was sent; kFailed means the connection was made and the files may have arrived.
ForwardResult ForwardToRunningInstance(const QString& name, const DocumentList& files, int timeoutMs,
                                       int answerTimeoutMs)
{
    // A negative value here stands for timeoutMs; passed on to Qt, -1 would mean waiting without
    // limit.
    if (answerTimeoutMs < 0)
        answerTimeoutMs = timeoutMs;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return ForwardResult::kNoInstance;
    const std::vector<uint8_t> bytes = EncodeOpenRequest(files);
    socket.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    if (!socket.waitForBytesWritten(timeoutMs))
        return ForwardResult::kFailed;
    // The wait also fails when the other side closes without answering, as Read does with an
    // invalid request.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return ForwardResult::kFailed;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kAcknowledgement ? ForwardResult::kForwarded
                                                                     : ForwardResult::kFailed;
}

// Each pass asks for the lock before the socket, so this start becomes the holder if the other one
// ends while it waits.
ClaimResult ClaimDataFolder(DataFolderLock& lock, const DocumentList& files, int waitMs, int answerMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;)
    {
        switch (lock.TryTake())
        {
        case DataFolderLock::State::kHeld:
            return ClaimResult::kHolder;
        case DataFolderLock::State::kUnusable:
            return ClaimResult::kUnusable;
        case DataFolderLock::State::kHeldByAnother:
            break;
        }
        // Empty while the holder has not begun to listen.
        const std::string socket = lock.RecordedSocket();
        if (!socket.empty())
        {
            switch (ForwardToRunningInstance(QString::fromStdString(socket), files, 1000, answerMs))
            {
            case ForwardResult::kForwarded:
                return ClaimResult::kForwarded;
            // Not tried again: the holder may already have the files, and a second request could
            // open them twice.
            case ForwardResult::kFailed:
                return ClaimResult::kNoAnswer;
            // Either the holder does not listen yet or the record is from one that has ended; both
            // can change, so the loop goes on.
            case ForwardResult::kNoInstance:
                break;
            }
        }
        // Looked at only after a full pass, so even a waitMs of 0 gives one try at the lock and
        // the socket.
        if (clock.elapsed() >= waitMs)
            return ClaimResult::kNoAnswer;
        QThread::msleep(20);
    }
}

InstanceServer::InstanceServer(Opener opener) : mOpener(std::move(opener)) {}

InstanceServer::~InstanceServer() = default;

// False means either that someone answers on the name or that listening failed; the caller is not
// told which.
bool InstanceServer::Listen(const QString& name)
{
    // Listening with access options replaces whatever file has the name, so a live
    // instance is asked first; a socket nobody answers on is left by an ended one.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(name);
    mServer = std::make_unique<QLocalServer>();
    // Must be set before listen, which applies it when it makes the socket.
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(name))
        return false;
    QObject::connect(mServer.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
    return true;
}

void InstanceServer::Accept()
{
    // One signal may stand for several waiting connections, so they are taken until none is left.
    while (QLocalSocket* socket = mServer->nextPendingConnection())
    {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // Bytes that came before the connection to readyRead was made may bring no further signal,
        // so they are read now.
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

// Runs once per arrival of bytes, however the request was split, and decodes the kept bytes and
// the new ones together.
void InstanceServer::Read(QLocalSocket* socket)
{
    const QByteArray previous = socket->property(kBufferProperty).toByteArray();
    const QByteArray arrived = previous + socket->readAll();
    std::vector<uint8_t> bytes(arrived.begin(), arrived.end());
    DocumentList files;
    size_t consumed = 0;
    const OpenRequestStatus status = DecodeOpenRequest(bytes, files, consumed);
    // An incomplete request above the limit falls through and is cut off below like an invalid
    // one.
    if (status == OpenRequestStatus::kIncomplete && bytes.size() <= kMaxPendingBytes)
    {
        socket->setProperty(kBufferProperty, arrived);
        return;
    }
    socket->setProperty(kBufferProperty, QByteArray());
    if (status != OpenRequestStatus::kComplete)
    {
        // The socket is deleted through deleteLater, so the pointer stays valid until control is
        // back in the event loop.
        socket->abort();
        return;
    }
    // Sent before any file is opened: it tells the sender that the request was accepted, not that
    // the documents could be opened. disconnectFromServer still lets waiting bytes go out before
    // it closes.
    socket->write(&kAcknowledgement, 1);
    socket->flush();
    socket->disconnectFromServer();
    // The opening may ask a question in a modal loop; it runs after this read returns.
    QTimer::singleShot(0, this, [this, files = std::move(files)] {
        // A request without files was acknowledged all the same, but there is nothing to open. As
        // this object is the timer's context, the call is dropped if the server is destroyed
        // first.
        if (mOpener && !files.empty())
            mOpener(files);
    });
}

} // namespace vexil
