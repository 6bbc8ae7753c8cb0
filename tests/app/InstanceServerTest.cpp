#include "app/InstanceServer.h"

#include "tests/app/ProgramProcessSupport.h"
#include "tests/app/SecondStartSupport.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(InstanceRequestTest, EncodesTagCountAndLengthPrefixedPaths)
{
    const Bytes expected = {
        'V', 'X', 'L', 'o',   // tag
        0, 0, 0, 2,           // two paths
        0, 0, 0, 3,           // length of the first
        '/', 'a', 'b',        // its bytes
        0, 0, 0, 2,           // length of the second
        '/', 'c',             // its bytes
    };
    EXPECT_EQ(EncodeOpenRequest({"/ab", "/c"}), expected);
    // A relative name travels as the absolute path it names here.
    const Bytes relative = EncodeOpenRequest({"x.txt"});
    const std::string absolute = (fs::current_path() / "x.txt").native();
    EXPECT_EQ(std::string(relative.begin() + 12, relative.end()), absolute);
}

TEST(InstanceRequestTest, LocalFileAddressesBecomeTheirPaths)
{
    const struct
    {
        const char* argument;
        const char* path;
    } cases[] = {
        {"file:///home/u/My%20Prices.csv", "/home/u/My Prices.csv"},
        {"file://localhost/home/u/a%25b", "/home/u/a%b"},
        {"FILE://LocalHost/x?query#part", "/x"},
        {"file:///caf%C3%A9", "/caf\xC3\xA9"},
        // Not a file of this computer, or not an address that can name a file: as given.
        {"file://server/share/x", "file://server/share/x"},
        {"file:///a%2", "file:///a%2"},
        {"file:///a%00b", "file:///a%00b"},
        {"/plain/path%20kept", "/plain/path%20kept"},
        {"notes.txt", "notes.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentPathFromArgument(c.argument).native(), c.path) << c.argument;
    // The request carries the path, not the address.
    const Bytes request = EncodeOpenRequest({"file:///a%20b"});
    EXPECT_EQ(std::string(request.begin() + 12, request.end()), "/a b");
}

TEST(InstanceRequestTest, DecodesOnlyCompleteWellFormedRequests)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        OpenRequestStatus status;
        DocumentList files;
        size_t consumed;
    } const cases[] = {
        {"one path and a trailing byte", {'V', 'X', 'L', 'o', 0, 0, 0, 1, 0, 0, 0, 2, '/', 'a', 9},
         OpenRequestStatus::kComplete, {"/a"}, 14},
        {"no paths", {'V', 'X', 'L', 'o', 0, 0, 0, 0}, OpenRequestStatus::kComplete, {}, 8},
        {"half a tag", {'V', 'X'}, OpenRequestStatus::kIncomplete, {}, 0},
        {"no count yet", {'V', 'X', 'L', 'o', 0, 0}, OpenRequestStatus::kIncomplete, {}, 0},
        {"path cut short", {'V', 'X', 'L', 'o', 0, 0, 0, 1, 0, 0, 0, 3, '/', 'a'}, OpenRequestStatus::kIncomplete,
         {}, 0},
        {"length cut short", {'V', 'X', 'L', 'o', 0, 0, 0, 1, 0, 0}, OpenRequestStatus::kIncomplete, {}, 0},
        {"wrong tag", {'G', 'E', 'T', ' ', 0, 0, 0, 0}, OpenRequestStatus::kInvalid, {}, 0},
        {"too many paths", {'V', 'X', 'L', 'o', 0, 0, 0x10, 1}, OpenRequestStatus::kInvalid, {}, 0},
        {"empty path", {'V', 'X', 'L', 'o', 0, 0, 0, 1, 0, 0, 0, 0}, OpenRequestStatus::kInvalid, {}, 0},
        {"path too long", {'V', 'X', 'L', 'o', 0, 0, 0, 1, 0, 0, 0x10, 1}, OpenRequestStatus::kInvalid, {}, 0},
        {"relative path", {'V', 'X', 'L', 'o', 0, 0, 0, 1, 0, 0, 0, 1, 'a'}, OpenRequestStatus::kInvalid, {}, 0},
        {"NUL inside", {'V', 'X', 'L', 'o', 0, 0, 0, 1, 0, 0, 0, 3, '/', 0, 'a'}, OpenRequestStatus::kInvalid, {},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DocumentList files;
        size_t consumed = 0;
        EXPECT_EQ(DecodeOpenRequest(c.bytes, files, consumed), c.status);
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(consumed, c.consumed);
    }
}

class InstanceServerTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        mName = QString::fromStdString((Environment().Root() / "instance").native());
    }

    ForwardResult Forward(const DocumentList& files) { return ForwardFromSecondStart(mName, files); }

    QString mName;
    std::vector<DocumentList> mOpened;
};

TEST_F(InstanceServerTest, ForwardedFilesArriveAsOneOpenRequest)
{
    EXPECT_EQ(ForwardToRunningInstance(mName, {"/a.txt"}, 200), ForwardResult::kNoInstance);
    InstanceServer server([this](const DocumentList& files) { mOpened.push_back(files); });
    ASSERT_TRUE(server.Listen(mName));
    EXPECT_EQ(ForwardResult::kForwarded, Forward({"/data/a.txt", "/data/b.chartsuite"}));
    EXPECT_EQ(mOpened, (std::vector<DocumentList>{{"/data/a.txt", "/data/b.chartsuite"}}));
    // A start without files only finds the running instance; nothing opens.
    EXPECT_EQ(ForwardResult::kForwarded, Forward({}));
    EXPECT_EQ(mOpened.size(), 1u);
    // A request the instance refuses (a path longer than any file name) is not taken.
    EXPECT_EQ(ForwardResult::kFailed, Forward({"/" + std::string(5000, 'a')}));
    EXPECT_EQ(mOpened.size(), 1u);
    // A second listener on the same name must not take the socket from a live one.
    InstanceServer second([](const DocumentList&) {});
    EXPECT_FALSE(second.Listen(mName));
    EXPECT_EQ(ForwardResult::kForwarded, Forward({"/data/c.txt"}));
    EXPECT_EQ(mOpened.size(), 2u);
}

TEST_F(InstanceServerTest, SocketLeftByAnEndedInstanceIsTakenOver)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = mName.toStdString();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);   // the file stays, nobody answers on it

    InstanceServer server([this](const DocumentList& files) { mOpened.push_back(files); });
    ASSERT_TRUE(server.Listen(mName));
    EXPECT_EQ(ForwardResult::kForwarded, Forward({"/x.portfolio"}));
    EXPECT_EQ(mOpened, (std::vector<DocumentList>{{"/x.portfolio"}}));
}

TEST_F(InstanceServerTest, WithoutARuntimeFolderTheSocketLivesInOneFolderOfTheUsers)
{
    const fs::path root = Environment().Root();
    const fs::path cache = root / "cache";
    const fs::path data = root / "data" / "Vexil";
    const std::string socketFile = "com.corvane.vexil." + DataFolderKey(data);

    // A session's runtime folder of the user's own, closed to others, is taken as it is.
    const fs::path runtime = root / "runtime";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const QString runtimeName = QString::fromStdString(runtime.native());
    const InstanceSocketPlace session = InstanceSocketPlaceFor(runtimeName, cache, root, data);
    EXPECT_EQ(session.name.toStdString(), (runtime / socketFile).native());
    EXPECT_EQ(session.folder, runtimeName);
    EXPECT_TRUE(session.note.isEmpty());
    EXPECT_FALSE(fs::exists(cache));

    // Without one: the same fixed folder at every start, made and kept closed to others.
    const InstanceSocketPlace first = InstanceSocketPlaceFor({}, cache, root, data);
    EXPECT_EQ(first.problem, QString());
    EXPECT_EQ(first.name.toStdString(), (cache / "vexil" / socketFile).native());
    EXPECT_EQ(FileMode(cache / "vexil"), 0700u);
    ::chmod((cache / "vexil").c_str(), 0755);
    EXPECT_EQ(InstanceSocketPlaceFor({}, cache, root, data).name, first.name);
    EXPECT_EQ(FileMode(cache / "vexil"), 0700u);

    // A cache folder so deep that the socket's path would not fit its address.
    const fs::path deep = root / std::string(100, 'd');
    const InstanceSocketPlace shortPlace = InstanceSocketPlaceFor({}, deep, root, data);
    const fs::path shortFolder = root / ("vexil-" + std::to_string(::geteuid()));
    EXPECT_EQ(shortPlace.name.toStdString(), (shortFolder / socketFile).native());
    EXPECT_EQ(FileMode(shortFolder), 0700u);

    // A second start finds the first instance there, and only the serving instance
    // removes the socket when it ends.
    {
        InstanceServer server([this](const DocumentList& files) { mOpened.push_back(files); });
        ASSERT_TRUE(server.Listen(first.name));
        mName = first.name;
        EXPECT_EQ(ForwardResult::kForwarded, Forward({"/a.portfolio"}));
        EXPECT_TRUE(fs::exists(first.name.toStdString()));
    }
    EXPECT_FALSE(fs::exists(first.name.toStdString()));

    // Folders that are not safely the user's own are refused, saying why and what the
    // user can do about it.
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    } const cases[] = {
        {"a link", [&](const fs::path& at) { fs::create_directory_symlink(root, at); }, "is a symbolic link"},
        {"a file", [](const fs::path& at) { std::ofstream(at) << "x"; }, "is not a folder"},
        {"another user's", [](const fs::path& at) { fs::create_directory(at); static_cast<void>(::chown(at.c_str(), 65534, 65534)); },
         "belongs to another user"},
    };
    int folder = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Short, so that the socket's path fits its address however deep the run's
        // temporary folder lies (a longer one takes the short folder instead).
        const fs::path otherCache = root / ("c" + std::to_string(++folder));
        fs::create_directories(otherCache);
        c.make(otherCache / "vexil");
        if (std::string(c.name) == "another user's" && ::geteuid() != 0)
            continue;   // only root can give a folder away
        const InstanceSocketPlace refused = InstanceSocketPlaceFor({}, otherCache, root, data);
        EXPECT_TRUE(refused.name.isEmpty());
        EXPECT_TRUE(refused.problem.contains(QLatin1String(c.says))) << refused.problem.toStdString();
        // The folder lies in the user's own cache folder: the advice is to move it away.
        EXPECT_TRUE(refused.problem.contains(QLatin1String("rename or remove it"))) << refused.problem.toStdString();
    }
}

// A runtime folder that is not the user's own and closed to others is never used: the
// socket goes to the user's own folder, as without one, and the runtime folder is left
// as it was.
TEST_F(InstanceServerTest, ARuntimeFolderOthersCanReachIsNeverUsed)
{
    const fs::path root = Environment().Root();
    const fs::path cache = root / "cache";
    const fs::path data = root / "data" / "Vexil";
    const fs::path own = cache / "vexil" / ("com.corvane.vexil." + DataFolderKey(data));
    const fs::path closed = root / "closed";
    fs::create_directory(closed);
    ::chmod(closed.c_str(), 0700);
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
        bool needsRoot;   // only root can give a folder to another user
    } const cases[] = {
        {"open to others", [](const fs::path& at) { fs::create_directory(at); ::chmod(at.c_str(), 0755); },
         "other users may open it (mode 0755)", false},
        {"another user's",
         [](const fs::path& at) {
             fs::create_directory(at);
             ::chmod(at.c_str(), 0700);
             static_cast<void>(::chown(at.c_str(), 65534, 65534));
         },
         "belongs to another user", true},
        {"a link to a closed folder", [&](const fs::path& at) { fs::create_directory_symlink(closed, at); },
         "is a symbolic link", false},
        {"a file", [](const fs::path& at) { std::ofstream(at) << "x"; }, "is not a folder", false},
        {"missing", [](const fs::path&) {}, "cannot be read", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const fs::path runtime = root / ("runtime " + std::string(c.name));
        c.make(runtime);
        const mode_t before = FileMode(runtime);
        const InstanceSocketPlace place =
            InstanceSocketPlaceFor(QString::fromStdString(runtime.native()), cache, root, data);
        EXPECT_EQ(place.name.toStdString(), own.native());
        EXPECT_TRUE(place.note.contains(QString::fromStdString(runtime.native()))) << place.note.toStdString();
        EXPECT_TRUE(place.note.contains(QLatin1String(c.says))) << place.note.toStdString();
        EXPECT_EQ(FileMode(runtime), before);
        std::error_code ec;
        EXPECT_TRUE(!fs::is_directory(runtime, ec) || fs::is_empty(runtime, ec));
    }

    // Where the user's own folder lies in the shared temporary folder and another user
    // holds its name, the advice is one the user can follow there.
    if (::geteuid() == 0)
    {
        const fs::path deep = root / std::string(100, 'd');
        const fs::path shortFolder = root / ("vexil-" + std::to_string(::geteuid()));
        fs::create_directory(shortFolder);
        static_cast<void>(::chown(shortFolder.c_str(), 65534, 65534));
        const InstanceSocketPlace refused = InstanceSocketPlaceFor({}, deep, root, data);
        EXPECT_TRUE(refused.name.isEmpty());
        EXPECT_TRUE(refused.problem.contains(QLatin1String("only its owner or an administrator can remove it")))
            << refused.problem.toStdString();
        EXPECT_TRUE(refused.problem.contains(QLatin1String("set XDG_CACHE_HOME"))) << refused.problem.toStdString();
    }
}

// Two data folders sharing one runtime folder meet at two sockets; one data folder
// reached through a link is the same data folder.
TEST_F(InstanceServerTest, EachDataFolderHasASocketOfItsOwn)
{
    const fs::path root = Environment().Root();
    const fs::path runtime = root / "runtime";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const QString folder = QString::fromStdString(runtime.native());
    fs::create_directories(root / "one" / "Vexil");
    fs::create_directories(root / "two" / "Vexil");
    fs::create_directory_symlink(root / "one", root / "link");
    const auto nameFor = [&](const char* home) {
        return InstanceSocketPlaceFor(folder, {}, {}, root / home / "Vexil").name;
    };
    EXPECT_NE(nameFor("one"), nameFor("two"));
    EXPECT_EQ(nameFor("link"), nameFor("one"));
    EXPECT_TRUE(nameFor("one").startsWith(folder + QStringLiteral("/com.corvane.vexil.")));
}

} // namespace
} // namespace vexil::test
