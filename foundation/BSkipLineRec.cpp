#include "foundation/BSkipLineRec.h"

bool BSkipLineRec::operator<(const BSkipLineRec& other) const
{
    if (kind != other.kind)
        return kind < other.kind;
    return text < other.text;
}
