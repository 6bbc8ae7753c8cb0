/*
 * Adds to the shared named-lists base what is particular to ticker mappings: when two items are
 * the same, how the context's database is made and ended, and a lookup by source symbol.
 */
#include "quotes/CTickerMappingDB.h"

#include "quotes/ProcessSlot.h"

bool vexil::TickerMappingDBKind::IsSameItem(const CTickerMappingRec& a, const CTickerMappingRec& b)
{
    // The target counts as well as the symbol, so a mapping with a new target is a different item.
    return CompareTickerText(a.source, b.source) == 0 &&
           CompareTickerText(a.target.GetTickerBytes(), b.target.GetTickerBytes()) == 0 &&
           a.target.GetSecType() == b.target.GetSecType();
}

CTickerMappingDB& CTickerMappingDB::GetTickerMappingDB()
{
    return vexil::ProcessSlot<CTickerMappingDB>::GetOrMake([] {
        std::unique_ptr<CTickerMappingDB> db(new CTickerMappingDB);
        db->ReadDB();
        return db;
    });
}

void CTickerMappingDB::DeleteTickerMappingDB()
{
    vexil::ProcessSlot<CTickerMappingDB>::Take();
}

bool CTickerMappingDB::HasMapping(const BCFString& name, const BCFString& source)
{
    CTickerMappingRec key;
    key.source = MakeTickerSymbol(source);
    return HasItem(name, key);
}
