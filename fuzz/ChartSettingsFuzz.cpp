// Feeds arbitrary bytes to the "Chart Settings" reader through the file it reads at
// start-up: whatever the bytes, the read ends quietly, and the tables it leaves write
// out again.

#include "charts/CChartItemPrefs.h"
#include "foundation/BVectorStream.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/AllIndicatorKinds.h"
#include "quotes/CDataFoldersRec.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    vexil::RegisterAllIndicatorKinds();
    vexil::InstallChartItemPrefsSource();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(GetChartSettingsFilePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    vexil::GetChartItemPrefsTables().Clear();
    ReadChartSettingsFile();
    BVectorStream out;
    StreamOutChartItemPrefs(out);
    return 0;
}
