/*
 * Maintains, looks up and stores the keys that SortByKeys applies. SetPrimaryKey puts a key in
 * front and trims the tail, while LoadFromPrefs and StreamIn take the list as stored, without
 * looking for repeated columns or cutting it to the maximum. Both stored forms put order before
 * column, so a writer and its reader must change together.
 */
#include "foundation/BBrowserSortKeys.h"

#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"
#include "foundation/PrefValue.h"

using vexil::PrefArray;
using vexil::PrefRef;
using vexil::PrefValue;

void BBrowserSortKey::StreamOut(BStream& stream) const
{
    stream.WriteLong(order);
    stream.WriteULong(column);
}

void BBrowserSortKey::StreamIn(BStream& stream)
{
    order = stream.ReadLong();
    column = stream.ReadULong();
}

int32_t BBrowserSortKeys::FindColumn(uint32_t column) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if ((*this)[i].column == column)
            return i;
    return -1;
}

bool BBrowserSortKeys::IsDescendingAt(int32_t i) const
{
    // An invalid index yields order 0 here, which is not descending.
    return GetKeyAt(i).order == vexil::kBrowserSortDescending;
}

uint32_t BBrowserSortKeys::GetColumnAt(int32_t i) const { return GetKeyAt(i).column; }

BBrowserSortKey BBrowserSortKeys::GetKeyAt(int32_t i) const
{
    if (i < 0 || i >= GetCount())
        return {};
    return (*this)[i];
}

bool BBrowserSortKeys::SetPrimaryKey(const BBrowserSortKey& key)
{
    if (!empty() && (*this)[0] == key)
        return false;
    const int32_t existing = FindColumn(key.column);
    // Removed before the count is taken below, so that moving a key forward does not count its
    // column twice.
    if (existing >= 0)
        Remove(existing);
    // A maximum read from a damaged file may be 0 or negative; the new key must
    // still find a place.
    const int32_t count = std::min(std::max(mMaxKeys, int32_t(1)), GetCount() + 1);
    items.insert(items.begin(), key);
    // With a maximum of 2 and keys A, B, making C primary gives C, A, B after the insert and C, A
    // here.
    resize(count);
    return true;
}

void BBrowserSortKeys::RemoveAt(int32_t i)
{
    if (i >= 0 && i < GetCount())
        Remove(i);
}

void BBrowserSortKeys::LoadFromPrefs(const BCFString& prefix)
{
    int32_t maximum = 0;
    if (BUPrefs::LoadLong(prefix + "MaxSortKeys", maximum))
        mMaxKeys = maximum;
    clear();
    PrefRef stored;
    if (!BUPrefs::CopyValue(prefix + "SortKeys", stored) || !stored->GetArray())
        return;
    const PrefArray& numbers = *stored->GetArray();
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
    {
        int32_t order = 0;
        int32_t column = 0;
        // One entry that is no number also discards the pairs already read, so the list is not
        // left partly loaded.
        if (!numbers[i].GetNumber(order) || !numbers[i + 1].GetNumber(column))
        {
            clear();
            return;
        }
        push_back({order, uint32_t(column)});
    }
}

void BBrowserSortKeys::SaveToPrefs(const BCFString& prefix) const
{
    if (!empty())
    {
        PrefArray numbers;
        numbers.reserve(size_t(GetCount()) * 2);
        for (const BBrowserSortKey& key : *this)
        {
            numbers.emplace_back(key.order);
            // Stored as a signed number and cast back on loading, so column codes above 0x7FFFFFFF
            // survive the round trip.
            numbers.emplace_back(int32_t(key.column));
        }
        BUPrefs::SaveValue(prefix + "SortKeys", PrefValue(std::move(numbers)));
    }
    BUPrefs::SaveLong(prefix + "MaxSortKeys", mMaxKeys);
}

void BBrowserSortKeys::StreamIn(BStream& stream)
{
    clear();
    mMaxKeys = stream.ReadLong();
    const int32_t count = stream.ReadLong();
    // Checked before the resize, so a damaged count cannot cause a huge allocation.
    stream.CheckCount(count, vexil::kStreamMinSize<BBrowserSortKey>);
    if (count <= 0)
        return;
    resize(count);
    for (BBrowserSortKey& key : *this)
        key.StreamIn(stream);
}

void BBrowserSortKeys::StreamOut(BStream& stream) const
{
    stream.WriteLong(mMaxKeys);
    stream.WriteLong(GetCount());
    for (const BBrowserSortKey& key : *this)
        key.StreamOut(stream);
}
