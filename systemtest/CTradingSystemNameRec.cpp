/*
 * Looks up an alias's file name once, at construction; a null alias leaves it empty.
 */
#include "systemtest/CTradingSystemNameRec.h"

#include "foundation/FolderWalk.h"

CTradingSystemNameRec::CTradingSystemNameRec(const StHandle& alias) : Alias(alias)
{
    if (!Alias.IsNull())
        Name = GetAliasFileName(Alias.Get());
}
