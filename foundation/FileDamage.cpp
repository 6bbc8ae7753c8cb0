#include "foundation/FileDamage.h"

#include "foundation/BFile.h"

void vexil::StampReadError(BException& e, BFile& file, int32_t operation)
{
    // An operation the file itself already named (opening, say) is the truer one.
    const int32_t named = e.domain == kFileSystemDomain ? e.operation : 0;
    file.AnnotateException(e, BFile::kKindFile, named != 0 ? named : operation);
    const BCFString path = file.GetPath();
    if (path.IsNotEmpty())
        e.subjectName = path;
}

void vexil::StampPathError(BException& e, const std::filesystem::path& path, int32_t operation)
{
    e.operation = operation;
    e.domain = kFileSystemDomain;
    e.subjectName = BCFString::FromUTF8(path.string());
}
