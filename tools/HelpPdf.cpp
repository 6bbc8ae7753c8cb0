// Turns one of the help documents kept as Markdown in the repository into the PDF
// the Help menu opens, so the application ships readable documents without binary
// files in the repository.
// Usage: vexil-help-pdf <in.md> <out.pdf>   a file that cannot be read or written
// fails the build.

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

// The platform wants a private runtime folder and warns on every build where none is
// named (a build machine often has no login session): lend it one for the run.
class ScopedRuntimeFolder
{
public:
    ScopedRuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
            return;
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                              "/vexil-help-pdf-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        mFolder = pattern;
        ::setenv("XDG_RUNTIME_DIR", mFolder.c_str(), 1);
    }
    ~ScopedRuntimeFolder()
    {
        std::error_code ignored;
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

private:
    std::string mFolder;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <in.md> <out.pdf>\n", argv[0]);
        return 2;
    }
    // Text layout needs fonts, and fonts a platform: the offscreen one needs no display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const ScopedRuntimeFolder runtime;
    QGuiApplication application(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
    {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    document.setMarkdown(text);

    const QString out = QString::fromLocal8Bit(argv[2]);
    {
        QPdfWriter writer(out);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setResolution(144);
        writer.setCreator(QStringLiteral("Vexil"));
        // The first line is the document's heading.
        writer.setTitle(text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('#')).trimmed());
        document.print(&writer);
    }
    if (!QFile::exists(out) || QFile(out).size() == 0)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
