// Feeds arbitrary bytes, as a quote file in a private data folder, to the scan the
// index rebuild and check use (header and end lines only): it must skip or list
// the file, never crash or allocate beyond what the bytes can hold.

#include "fuzz/FuzzDataFolder.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/QFileReadCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path path = [] {
        vexil::fuzz::UsePrivateDataFolder();
        const std::filesystem::path folder = GetDataFolders().quotes / "Stocks" / "F";
        std::filesystem::create_directories(folder);
        return folder / "FUZZ";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 std::streamsize(size));
    BVectorSorted<CVadovuRurozeRec> list;
    QFileReadCache::GetQFileReadCache().ScanQuoteFiles(list);
    if (list.items.size() > 1)
        std::abort();
    return 0;
}
