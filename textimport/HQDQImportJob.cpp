/*
 * Queues a quote document for import, with the settings name and kind bit chosen by whether it is
 * recognised as HQ.
 */
#include "textimport/HQDQImportJob.h"

#include "foundation/BCFString.h"
#include "foundation/BFile.h"
#include "foundation/FolderWalk.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/HQDQDocument.h"

int32_t BuildImportJob(const std::filesystem::path& file, int32_t kindBits)
{
    BFile document(file);
    const bool hq = IsHQDocument(document);
    const BCFString settingsName(hq ? "Historical Quotes" : "RadivOdovoz");
    const int32_t kind = kindBits | (hq ? vexil::kUTIJobHQDocument : vexil::kUTIJobDQDocument);
    return CUTIQueue::GetQueue().EnqueueJob(file, vexil::NameFromPath(file), settingsName, CUTISettingsRec(), kind);
}

bool IsHQDQDocumentFile(BFile& file)
{
    // The HQ test runs only when the DQ test fails, and each may open the file to look at its tag.
    return IsDQDocument(file) || IsHQDocument(file);
}
