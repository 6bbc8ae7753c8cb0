/*
 * Turns numbered requests of the object model into calls on the application object. The direct
 * object is read into a file list, which is passed on for open and print requests alone, and a
 * failing status leaves as a thrown int.
 */
#include "app/CApplicationModel.h"

#include "ui/BApplication.h"

#include <string>

namespace {

// One path from a text descriptor; the bytes are taken whole, since a path may be
// longer than the 255 bytes a text value reads.
void AddPath(const AEDesc& desc, DocumentList& files)
{
    // Descriptors of another type and empty texts are skipped without an error, so the list can be
    // shorter than the request's.
    if (desc.descriptorType == typeChar && !desc.data.empty())
        files.emplace_back(std::string(desc.data.begin(), desc.data.end()));
}

DocumentList FilesOf(const AppleEvent& event)
{
    DocumentList files;
    const AEDesc direct = vexil::GetOptionalParam(event, keyDirectObject);
    if (direct.IsList())
    {
        for (const AEDesc& item : direct.items)
            AddPath(item, files);
    }
    else
    {
        AddPath(direct, files);
    }
    return files;
}

} // namespace

CApplicationModel::CApplicationModel(BApplication& application) : mApplication(application)
{
    SetModelKind(cApplication);
}

void CApplicationModel::HandleEventByNumber(const AppleEvent& event, AEDesc& reply, AEDesc& result,
                                            int32_t number)
{
    if (number < kAEOpenApplication || number > kAEShowPreferences)
    {
        LModelObject::HandleEventByNumber(event, reply, result, number);
        return;
    }
    const DocumentList files = FilesOf(event);
    const bool withFiles = number == kAEOpenDocuments || number == kAEPrintDocuments;
    // For requests without files the pointer is null, which differs from an open request whose
    // list came out empty.
    const OSStatus status = mApplication.HandleEventByNumber(number, withFiles ? &files : nullptr);
    if (status != 0)
        throw int(status);
}

void CApplicationModel::MakeSelfSpecifier(const AEDesc&, AEDesc& specifier)
{
    specifier = AEDesc();
}
