#include "charts/ChartWindowTypeSelect.h"

namespace vexil {

namespace {

bool BeginsWithIgnoringCase(const BCFString& name, const BCFString& prefix)
{
    if (name.GetLength() < prefix.GetLength())
        return false;
    const std::u16string start(name.View().substr(0, size_t(prefix.GetLength())));
    return BCFString(start).IsEqual(prefix, false);
}

} // namespace

int32_t FindTypeSelectRow(const std::vector<BCFString>& names, const BCFString& typed, bool rowsInTickerOrder)
{
    if (names.empty() || typed.GetLength() == 0)
        return 0;
    if (rowsInTickerOrder)
    {
        for (size_t index = 0; index < names.size(); ++index)
            if (names[index].Compare(typed, false, false) >= 0)
                return int32_t(index) + 1;
        return int32_t(names.size());
    }
    for (size_t index = 0; index < names.size(); ++index)
        if (names[index].IsEqual(typed, false))
            return int32_t(index) + 1;
    for (size_t index = 0; index < names.size(); ++index)
        if (BeginsWithIgnoringCase(names[index], typed))
            return int32_t(index) + 1;
    return 0;
}

} // namespace vexil
