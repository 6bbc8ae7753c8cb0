// Feeds arbitrary bytes to the readers of file headers, stored file
// references and alias records: each must either read or throw BException,
// never crash or allocate beyond what the bytes can hold.

#include "foundation/AliasRecord.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/BFingerprintedFileRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    BDataStream stream;
    stream.SetBuffer(bytes.data(), int32_t(bytes.size()));
    try
    {
        BFileHeader::ReadChecked(stream, FourCharCode("VXLp"), 1);
    }
    catch (const BException&)
    {
    }
    stream.SetPosition(0);
    BFileHeader::PeekFingerprint(stream);
    try
    {
        BFingerprintedFileRef ref;
        ref.StreamIn(stream);
    }
    catch (const BException&)
    {
    }
    vexil::AliasRecord::FromBytes(data, int32_t(size));
    return 0;
}
