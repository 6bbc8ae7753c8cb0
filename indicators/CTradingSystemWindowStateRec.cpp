/*
 * Stores the window state as a fixed, untagged block that both methods must walk in the same
 * order. The size is 8 + 1 + 4 + 4 * 12 = 61 bytes, so changing the number of editors changes the
 * format.
 */
#include "indicators/CTradingSystemWindowStateRec.h"

void CTradingSystemWindowStateRec::StreamOut(BStream& stream) const
{
    stream.WriteRect(bounds);
    stream.WriteBytes(&zoomed, 1);
    stream.WriteLong(selectedItem);
    for (const RuleEditorState& editor : editors) {
        stream.WriteLong(editor.scrollOrigin);
        stream.WriteULong(editor.selectionStart);
        stream.WriteULong(editor.selectionEnd);
    }
}

void CTradingSystemWindowStateRec::StreamIn(BStream& stream)
{
    stream.ReadRect(bounds);
    stream.ReadBytes(&zoomed, 1);
    selectedItem = stream.ReadLong();
    for (RuleEditorState& editor : editors) {
        editor.scrollOrigin = stream.ReadLong();
        editor.selectionStart = stream.ReadULong();
        editor.selectionEnd = stream.ReadULong();
    }
}
