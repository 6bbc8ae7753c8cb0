/*
 * Writes and reads a window's rectangle and zoomed flag in one fixed order, and tells a saved
 * position from the reserved rectangle.
 */
#include "foundation/WindowPosition.h"

namespace vexil {

bool IsWindowPositionSet(const Rect& r)
{
    return r.top != kNoWindowPosition.top || r.left != kNoWindowPosition.left ||
           r.bottom != kNoWindowPosition.bottom || r.right != kNoWindowPosition.right;
}

} // namespace vexil

void StreamOutWindowPosition(BStream& stream, const Rect& rect, bool zoomed)
{
    stream.WriteRect(rect);
    const uint8_t flag = zoomed ? 1 : 0;
    stream.WriteBytes(&flag, 1);
}

void StreamInWindowPosition(BStream& stream, Rect& rect, bool& zoomed)
{
    // Reads into locals first, because either read may throw after the other has succeeded.
    Rect read;
    stream.ReadRect(read);
    uint8_t flag = 0;
    stream.ReadBytes(&flag, 1);
    rect = read;
    zoomed = flag != 0;
}
