// Writes what registers the program with a Linux desktop: its desktop entry and the
// shared-mime-info package naming one file type per kind of document it opens, both
// from the application's table of document kinds, so a new kind reaches the file
// manager without a second list to keep in step.
// Usage: vexil-desktop-files <desktop entry> <mime package>; a file that cannot be
// written fails the build.

#include "app/DocumentKinds.h"
#include "foundation/BFileHeader.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string MimeType(const vexil::DocumentKind& kind)
{
    return std::string("application/x-vexil-") + kind.extension;
}

std::string TypeCode(OSType type)
{
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8)
        code += char((type >> shift) & 0xff);
    return code;
}

std::string DesktopEntry()
{
    std::string types;
    for (const vexil::DocumentKind& kind : vexil::kDocumentKinds)
        types += MimeType(kind) + ';';
    // Quote files are plain text; the program is offered for them, never made the
    // handler of every text file.
    types += "text/csv;text/tab-separated-values;";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vexil\n"
           "GenericName=Market Charts\n"
           "Comment=Technical analysis of end-of-day market data\n"
           "Exec=vexil %F\n"
           "Icon=com.corvane.vexil\n"
           "Terminal=false\n"
           "Categories=Office;Finance;\n"
           "MimeType=" + types + "\n";
}

// Each kind is known by its extension, or, for a file named without one as the
// program names its charts, by its header's creator and type: the first 8 bytes.
// Our other files (quote files, views, templates, the databases) share the creator
// but match no type here.
std::string MimePackage()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const vexil::DocumentKind& kind : vexil::kDocumentKinds)
    {
        xml += "  <mime-type type=\"" + MimeType(kind) + "\">\n";
        xml += "    <comment>" + std::string(kind.description) + "</comment>\n";
        xml += "    <glob pattern=\"*." + std::string(kind.extension) + "\"/>\n";
        xml += "    <magic priority=\"60\">\n";
        xml += "      <match type=\"string\" offset=\"0\" value=\"" + TypeCode(vexil::kApplicationCreator) +
               TypeCode(kind.type) + "\"/>\n";
        xml += "    </magic>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

bool Write(const char* file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out)
        return true;
    std::fprintf(stderr, "vexil-desktop-files: cannot write %s\n", file);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <desktop entry> <mime package>\n", argv[0]);
        return 2;
    }
    return Write(argv[1], DesktopEntry()) && Write(argv[2], MimePackage()) ? 0 : 1;
}
