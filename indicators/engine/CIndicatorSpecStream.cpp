// The stored form of CIndicatorSpec.
#include "indicators/engine/CIndicatorSpec.h"

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"

#include <algorithm>

// The order of these writes is the format itself: StreamIn reads the same fields in the same
// sequence, so a change here needs its counterpart there.
void CIndicatorSpec::StreamOut(BStream& stream) const
{
    stream.WriteLong(GetStreamVersion());
    stream.WriteLong(id);
    identity.StreamOut(stream);
    StreamOutItems(lines, stream);
    StreamOutItems(horzLines, stream);
    StreamOutItems(colors, stream);
    displayParams.StreamOut(stream);
    StreamOutItems(displayTypes, stream);
    StreamOutItems(shifts, stream);
    StreamOutItems(normalizations, stream);
    calcParams.StreamOut(stream);
    docData.StreamOut(stream);
    // Only the number of side series is stored, not their values; they come back as empty entries
    // until a calculation fills them.
    stream.WriteLong(vexil::StreamedCount(calcData.size()));
    stream.WriteZeros(kReservedStreamBytes);
}

// Call it on a freshly constructed spec of the right kind: the entries present on entry are copied
// first and later serve as padding.
void CIndicatorSpec::StreamIn(BStream& stream, bool keepId, bool refresh)
{
    // The kind's own lists as its constructor made them: the sizes it indexes.
    const CIndicatorSpec defaults(*this);

    stream.ReadLong();   // every stored version reads as version 1
    // Read even when it is not kept, so that the identity starts at the right position.
    const int32_t storedId = stream.ReadLong();
    if (keepId)
        id = storedId;
    identity.StreamIn(stream);
    StreamInItems(lines, stream);
    StreamInItems(horzLines, stream);
    StreamInItems(colors, stream);
    displayParams.StreamIn(stream);
    StreamInItems(displayTypes, stream);
    StreamInItems(shifts, stream);
    StreamInItems(normalizations, stream);
    calcParams.StreamIn(stream);
    docData.StreamIn(stream);
    const int32_t entries = stream.ReadLong();
    // Checked before the list is sized: 16 entries pass and 17 throw. A negative count becomes 0
    // below.
    if (entries > vexil::kMaxCalculatedDataEntries)
        BException::Throw(stream.ShortReadStatus());
    calcData.assign(size_t(std::max(entries, int32_t(0))), CIndicatorData());
    stream.SkipBytes(kReservedStreamBytes);

    // A short stored list keeps the kind's entries beyond it: kinds index them.
    using vexil::PadList;
    // If the constructor made two lines and the stream held one, the stored line stays first and
    // the constructor's second line follows it.
    PadList(lines, defaults.lines);
    PadList(horzLines, defaults.horzLines);
    PadList(colors, defaults.colors);
    PadList(displayTypes, defaults.displayTypes);
    PadList(shifts, defaults.shifts);
    PadList(normalizations, defaults.normalizations);
    displayParams.PadTo(defaults.displayParams);
    calcParams.PadTo(defaults.calcParams);
    docData.PadTo(defaults.docData);

    // Both calls are virtual and come after padding, so overrides find full lists; validation runs
    // last to cover values the refresh brought in.
    if (refresh)
        RefreshFromFile();
    ValidateParams();
}
