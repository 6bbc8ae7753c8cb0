// Prints the file type the desktop's type database gives each file named on the
// command line, one per line ("-" where it knows none). Run as a child process with its own XDG_DATA_DIRS,
// since the database reads the desktop's type folders once per process.

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    const QMimeDatabase types;
    for (int i = 1; i < argc; ++i)
    {
        const QMimeType type = types.mimeTypeForFile(QString::fromLocal8Bit(argv[i]));
        std::printf("%s\n", type.isValid() ? qPrintable(type.name()) : "-");
    }
    return 0;
}
