/*
 * Builds ticker mappings, checks them, turns them into text and moves lists of them to and from a
 * stream. A record keeps its symbol as raw bytes, length byte first, and lookups match on that
 * symbol alone. A list being read goes through a scratch vector, so the caller's list is replaced
 * only after the whole read has succeeded.
 */
#include "quotes/CTickerMappingRec.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/CSecurityType.h"
#include "quotes/SideDatabaseFiles.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

CTickerMappingRec::CTickerMappingRec(const BCFString& source, const BCFString& target, int16_t secType)
    : source(MakeTickerSymbol(source)), target(MakeTickerIDFromText(target, secType))
{
}

CTickerMappingRec::CTickerMappingRec(const BCFString& source, const BCFString& target, const BCFString& secTypeText)
    : CTickerMappingRec(source, target, CSecurityType::GetSecTypeFromText(secTypeText))
{
}

bool CTickerMappingRec::IsValid()
{
    // This changes the record: the inferred type stays in target, so a Validate called afterwards
    // sees it.
    target.InferSecType();
    return source[0] != 0 && !target.IsEmpty() && target.GetSecType() != 0;
}

void CTickerMappingRec::Validate() const
{
    if (source[0] == 0)
        BException::Throw(vexil::kMappingSourceEmpty);
    if (target.IsEmpty())
        BException::Throw(vexil::kMappingTargetEmpty);
    if (target.GetSecType() == 0)
        BException::Throw(vexil::kMappingTypeMissing);
}

BCFString CTickerMappingRec::GetSource() const
{
    // StreamIn takes the length byte as it stands, so it can claim more than the array holds. A
    // byte of 200 is cut to 17 here, which keeps the view inside the 18 bytes.
    const size_t length = std::min<size_t>(source[0], vexil::kMaxTickerLength);
    return BCFString::FromMacRoman(std::string_view(reinterpret_cast<const char*>(source.data() + 1), length));
}

BCFString CTickerMappingRec::GetText() const
{
    BCFStringMut text(GetSource());
    text.AppendChar('\t');
    text.Append(target.GetTicker());
    text.AppendChar('\t');
    text.Append(CSecurityType::GetSecTypeLetterString(target.GetSecType()));
    return text;
}

void CTickerMappingRec::StreamOut(BStream& stream) const
{
    stream.WriteBytes(source.data(), int32_t(source.size()));
    target.StreamOut(stream);
}

void CTickerMappingRec::StreamIn(BStream& stream)
{
    stream.ReadBytes(source.data(), int32_t(source.size()));
    target.StreamIn(stream);
}

bool FindTickerMapping(const CTickerMappingList& list, const CTickerID& id, CTickerID& target)
{
    CTickerMappingRec key;
    // Only the symbol needs setting, as the comparison ignores the key's target. It is taken
    // before target is written, so id and target may be the same object.
    key.source = id.GetTickerBytes();
    const int32_t index = list.FindItem(key);
    if (index < 0)
        return false;
    target = list[index].target;
    return true;
}

void StreamOutMappings(const CTickerMappingList& list, BStream& stream)
{
    stream.WriteBytes(&list.allowDuplicates, 1);
    // StreamInMappings passes the same final 1 when reading; change both together.
    StreamOutItems(list.items, stream, 1);
}

void StreamInMappings(CTickerMappingList& list, BStream& stream)
{
    // The stored flag is not used: a damaged file must not let one symbol map twice.
    uint8_t allowDuplicates = 0;
    stream.ReadBytes(&allowDuplicates, 1);
    std::vector<CTickerMappingRec> read;
    // Reached only when nothing above threw, so a failed read leaves list as it was.
    StreamInItems(read, stream, 1);
    vexil::SetSortedFromFileOrder(list, std::move(read));
}
