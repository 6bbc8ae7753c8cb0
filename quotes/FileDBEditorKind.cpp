/*
 * Joins names by putting the line end before each but the first; an empty list gives empty text.
 */
#include "quotes/FileDBEditorKind.h"

namespace vexil {

BCFString JoinFileNames(const BVector<BCFStringMut>& names)
{
    BCFStringMut text;
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        if (i > 0)
            text.AppendChar(kLineEnd);
        text.Append(names[i]);
    }
    return text;
}

} // namespace vexil
