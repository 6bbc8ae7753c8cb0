// Feeds arbitrary bytes to an undo history's reader, with a factory that knows one
// action type: it must end with a position inside the list it restored (or empty),
// never crash or allocate beyond what the bytes can hold; what it read must write
// and read back to the same history, and undo and redo must stay inside it.

#include "foundation/BActionUndoer.h"
#include "foundation/BDataStream.h"
#include "foundation/BStream.h"
#include "foundation/BVectorStream.h"
#include "foundation/MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int32_t kFuzzAction = int32_t(FourCharCode("FzAc"));

// An action with one stored number that does nothing when applied.
class FuzzAction : public BAction
{
public:
    FuzzAction() : BAction(kFuzzAction) {}
    BCFString GetName() const override { return BCFString("Fuzz"); }
    int32_t value = 0;

protected:
    void StreamInData(BStream& stream) override { value = stream.ReadLong(); }
    void StreamOutData(BStream& stream) const override { stream.WriteLong(value); }
    void DoAction() override {}
    void UndoAction() override {}
};

class FuzzHistory : public BActionUndoer
{
protected:
    void ReadActions(BStream& stream) override
    {
        ReadActionsWith(stream, [](int32_t typeCode) -> std::unique_ptr<BAction> {
            return typeCode == kFuzzAction ? std::make_unique<FuzzAction>() : nullptr;
        });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    FuzzHistory history;
    history.StreamIn(stream);
    const int32_t count = int32_t(history.GetActions().size());
    const int32_t index = history.GetCurrentIndex();
    if (index < -1 || index >= count)
        std::abort();

    BVectorStream image;
    history.StreamOut(image);
    image.SetPosition(0);
    FuzzHistory again;
    again.StreamIn(image);
    if (int32_t(again.GetActions().size()) != count || again.GetCurrentIndex() != index ||
        again.GetMark() != history.GetMark() || again.IsEnabled() != history.IsEnabled())
        std::abort();

    while (again.CanUndoNow())
        again.Undo(false);
    while (again.CanRedoNow())
        again.Redo(false, false);
    if (again.GetCurrentIndex() != count - 1)
        std::abort();
    return 0;
}
