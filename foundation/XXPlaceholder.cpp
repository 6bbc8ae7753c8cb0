/*
 * Fills a message's placeholder through one search string built once.
 */
#include "foundation/XXPlaceholder.h"

BCFStringMut& SetXXPlaceholder(BCFStringMut& text, const BCFString& replacement)
{
    static const BCFString kPlaceholder("xx");
    return text.Replace(kPlaceholder, replacement);
}
