#pragma once
// Putting a maker's HQ or DQ quote document into the import queue, and telling such
// a document from any other file.

#include <cstdint>
#include <filesystem>

class BFile;

// Enqueues the document's import job with default settings: an HQ document under
// the settings name "Historical Quotes" with kind bit 4 added, any other file under
// "RadivOdovoz" with bit 2. kindBits: further bits (1 runs while the queue is
// paused). Answers the job id; the queue's errors pass to the caller.
int32_t BuildImportJob(const std::filesystem::path& file, int32_t kindBits);

// A DQ or an HQ document, by name or content. Never throws.
bool IsHQDQDocumentFile(BFile& file);
