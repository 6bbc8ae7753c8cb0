/*
 * Checks the desktop integration end to end by running real command-line programs and reading what
 * they print or leave on disk. Its one test is a chain in which the stages feed each other: the
 * install fills a prefix under the test's own root, two update tools build their databases from
 * the installed files, and a probe process then names the types of sample files with the help of
 * those databases. A stage that later ones depend on stops the test when it fails, while checks on
 * single entries, icons and answers let it go on.
 */
#include "app/DocumentKinds.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

struct ProgramRun
{
    // Stays -1 unless the program exited normally, so one that never started or that crashed can't
    // pass a check for 0.
    int exitCode = -1;
    QString output;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output joins standard output, so a failed check can print both. For the probe it also
    // means that a stray warning counts as an answer line and upsets the count checked below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun run;
    // The -1 lifts QProcess's default limit of 30 seconds, which a slow install could exceed.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return {-1, program + QStringLiteral(" did not run")};
    run.output = QString::fromLocal8Bit(process.readAll());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

QString QPath(const fs::path& path)
{
    return QString::fromStdString(path.native());
}

// A file of ours: creator 'VXLa', the type, version 1, then a little content.
fs::path WriteOurFile(const fs::path& folder, const std::string& name, const char* type)
{
    const fs::path file = folder / name;
    // The length 4 is needed because the literal starts with a zero byte: built from the bare
    // pointer, the string would be empty and the version missing. With a four-letter type the file
    // has 4 + 4 + 4 + 32 = 44 bytes. The temporary stream closes at the end of the statement, so
    // the file is complete before its path is returned.
    std::ofstream(file, std::ios::binary) << "VXLa" << type << std::string("\0\0\0\1", 4) << std::string(32, '\x7f');
    return file;
}

// A file that can't be opened gives an empty text, not an error. The searches for expected text
// catch that; a check that something is absent would pass on it.
std::string ReadInstalledText(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopInstallTest : public TestEnvironment
{
};

// What a file manager needs to offer the program: the desktop entry, the file types of
// its documents and the icon, installed into a fresh prefix and asked about as the
// desktop asks.
TEST_F(DesktopInstallTest, InstalledFilesRegisterTheProgramForItsDocuments)
{
    const fs::path prefix = Environment().Root() / "prefix";
    const fs::path share = prefix / "share";
    const ProgramRun install = RunProgram(QStringLiteral(VEXIL_CMAKE_COMMAND),
                                   {"--install", VEXIL_BUILD_DIR, "--prefix", QPath(prefix), "--component", "desktop"});
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const fs::path entry = share / "applications" / "com.corvane.vexil.desktop";
    const ProgramRun validate = RunProgram(QStringLiteral("desktop-file-validate"), {QPath(entry)});
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    EXPECT_FALSE(validate.output.contains(QStringLiteral("error:"))) << validate.output.toStdString();
    const std::string entryText = ReadInstalledText(entry);
    // The line feed at the end of each string pins the end of the value, so a further category or
    // argument added to the entry fails here.
    for (const char* line : {"Exec=vexil %F\n", "Categories=Office;Finance;\n", "Icon=com.corvane.vexil\n"})
        EXPECT_NE(entryText.find(line), std::string::npos) << line;
    EXPECT_NE(entryText.find("text/csv;text/tab-separated-values;"), std::string::npos);
    // Claiming plain text would offer the program for every ordinary text file.
    EXPECT_EQ(entryText.find("text/plain"), std::string::npos);

    for (const int size : {16, 32, 48, 64, 128, 256})
    {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // A missing or unreadable picture loads as a null image of size 0 x 0, so this one
        // comparison covers both presence and size.
        const QImage icon(QPath(share / "icons" / "hicolor" / folder / "apps" / "com.corvane.vexil.png"));
        EXPECT_EQ(icon.size(), QSize(size, size)) << folder;
    }

    // Both databases are built from the installed files, so these tools run after the install and
    // before the cache is read or the probe started.
    const ProgramRun mime = RunProgram(QStringLiteral("update-mime-database"), {QPath(share / "mime")});
    ASSERT_EQ(mime.exitCode, 0) << mime.output.toStdString();
    const ProgramRun desktop = RunProgram(QStringLiteral("update-desktop-database"), {QPath(share / "applications")});
    ASSERT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
    const std::string cache = ReadInstalledText(share / "applications" / "mimeinfo.cache");
    for (const DocumentKind& kind : kDocumentKinds)
    {
        // An extension of "portfolio" gives
        // "application/x-vexil-portfolio=com.corvane.vexil.desktop;". A kind added to the table
        // without a matching type in the desktop entry fails here.
        const std::string line = std::string("application/x-vexil-") + kind.extension + "=com.corvane.vexil.desktop;";
        EXPECT_NE(cache.find(line), std::string::npos) << line;
    }

    const fs::path files = Environment().Root() / "files";
    fs::create_directories(files);
    struct Case
    {
        fs::path file;
        const char* type; // nullptr: none of the program's types
    };
    // The order matters: the probe gets the files in this order and its answers are matched to
    // them by index.
    const Case cases[] = {
        {WriteOurFile(files, "Desk.portfolio", "VXLp"), "application/x-vexil-portfolio"},
        {WriteOurFile(files, "Growth.chartsuite", "VXLc"), "application/x-vexil-chartsuite"},
        // Charts are saved without an extension: known by the header alone.
        {WriteOurFile(files, "Chart 1", "VXLc"), "application/x-vexil-chartsuite"},
        {WriteOurFile(files, "IBM", "VXLq"), nullptr},
        {WriteOurFile(files, "Main.portfolioview", "VXLv"), nullptr},
        {WriteOurFile(files, "Holidays", "VXLh"), nullptr},
    };
    QStringList arguments;
    for (const Case& c : cases)
        arguments << QPath(c.file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child process only. The prefix replaces the system's data folders, and the two
    // home folders lie under the test's root, so types or settings of the machine running the test
    // can't decide the answers.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QPath(share));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QPath(Environment().Root() / "child-data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QPath(Environment().Root() / "child-config"));
    const ProgramRun probe = RunProgram(QStringLiteral(VEXIL_MIME_PROBE), arguments, environment);
    ASSERT_EQ(probe.exitCode, 0) << probe.output.toStdString();
    const QStringList answers = probe.output.split('\n', Qt::SkipEmptyParts);
    // Must hold before the loop, which indexes the answers by case.
    ASSERT_EQ(answers.size(), qsizetype(std::size(cases))) << probe.output.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].file.filename().native());
        // Without an expected type, whatever general type the probe names is accepted, as long as
        // it isn't one of the program's own.
        if (cases[i].type)
            EXPECT_EQ(answers[qsizetype(i)].toStdString(), cases[i].type);
        else
            EXPECT_FALSE(answers[qsizetype(i)].startsWith(QStringLiteral("application/x-vexil-")))
                << answers[qsizetype(i)].toStdString();
    }
}

} // namespace
} // namespace vexil::test
