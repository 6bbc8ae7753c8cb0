// Feeds arbitrary bytes to the indicator specification reader: it must read or
// throw BException, never crash or allocate beyond what the bytes can hold. A
// specification it reads keeps at least its kind's entries and writes out again.

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/ProcessContext.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

namespace {

std::unique_ptr<vexil::ProcessContext> gContext;

} // namespace

// Stored document references are located under a data folder: give the run a
// private one.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string root = (std::filesystem::temp_directory_path() / "vexil-fuzz-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        std::abort();
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/config");
    gContext = std::make_unique<vexil::ProcessContext>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CIndicatorSpec spec;
    spec.InitCommon();
    try {
        spec.StreamIn(stream, true, true);
    } catch (const BException&) {
        return 0;
    }
    if (spec.lines.GetCount() < 2 || spec.calcParams.longs.GetCount() < 5 ||
        spec.calcData.size() > size_t(vexil::kMaxCalculatedDataEntries))
        std::abort();
    BVectorStream out;
    spec.StreamOut(out);
    return 0;
}
