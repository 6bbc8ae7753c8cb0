#include "charts/ChartWindowLayouts.h"

#include <array>
#include <cmath>
#include <vector>

namespace vexil {
namespace {

struct LayoutTable
{
    uint32_t code = 0;
    int32_t rows = 1;
    std::vector<CChartWindowLayoutRec> cells;
};

// Fixed single-precision division lines: the thirds are 3333.3 wide and the last
// one starts at 6666.7, so it still ends at 10000.
struct Division
{
    std::array<float, 5> positions;
    float size;
};

const Division& DivisionOf(int32_t n)
{
    static const std::array<Division, 5> kDivisions{{
        {{0.0f}, 10000.0f},
        {{0.0f, 5000.0f}, 5000.0f},
        {{0.0f, 3333.3f, 6666.7f}, 3333.3f},
        {{0.0f, 2500.0f, 5000.0f, 7500.0f}, 2500.0f},
        {{0.0f, 2000.0f, 4000.0f, 6000.0f, 8000.0f}, 2000.0f},
    }};
    return kDivisions[size_t(n - 1)];
}

LayoutTable Grid(int32_t columns, int32_t rows)
{
    LayoutTable table;
    table.code = FourCharCode("CL00") + uint32_t((columns << 8) | rows);
    table.rows = rows;
    const Division& across = DivisionOf(columns);
    const Division& down = DivisionOf(rows);
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i)
            table.cells.push_back({across.positions[size_t(i)], down.positions[size_t(j)], across.size, down.size,
                                   columns - 1, rows - 1, i, j});
    return table;
}

std::vector<LayoutTable> MakeTables()
{
    std::vector<LayoutTable> tables;
    for (const auto& [columns, rows] : std::array<std::pair<int32_t, int32_t>, 18>{{{1, 1}, {1, 2}, {1, 3}, {1, 4},
                                                                                   {2, 1}, {2, 2}, {2, 3}, {2, 4},
                                                                                   {2, 5}, {3, 1}, {3, 2}, {3, 3},
                                                                                   {3, 4}, {3, 5}, {4, 1}, {4, 4},
                                                                                   {4, 5}, {5, 5}}})
        tables.push_back(Grid(columns, rows));
    tables.push_back({FourCharCode("L112"), 2,
                      {{0, 0, 5000, 10000, 1, 0, 0, 0},
                       {5000, 0, 5000, 5000, 1, 1, 1, 0},
                       {5000, 5000, 5000, 5000, 1, 1, 1, 1}}});
    tables.push_back({FourCharCode("L121"), 2,
                      {{0, 0, 10000, 5000, 0, 1, 0, 0},
                       {0, 5000, 5000, 5000, 1, 1, 0, 1},
                       {5000, 5000, 5000, 5000, 1, 1, 1, 1}}});
    tables.push_back({FourCharCode("L212"), 2,
                      {{0, 0, 2500, 10000, 2, 0, 0, 0},
                       {2500, 0, 2500, 10000, 2, 0, 1, 0},
                       {5000, 0, 5000, 5000, 2, 1, 2, 0},
                       {5000, 5000, 5000, 5000, 2, 1, 2, 1}}});
    tables.push_back({FourCharCode("L221"), 3,
                      {{0, 0, 10000, 2500, 0, 2, 0, 0},
                       {0, 2500, 10000, 2500, 0, 2, 0, 1},
                       {0, 5000, 5000, 5000, 1, 2, 0, 2},
                       {5000, 5000, 5000, 5000, 1, 2, 1, 2}}});
    return tables;
}

const std::vector<LayoutTable>& LayoutTables()
{
    static const std::vector<LayoutTable> kTables = MakeTables();
    return kTables;
}

const std::vector<uint32_t>& Codes()
{
    static const std::vector<uint32_t> kCodes = [] {
        std::vector<uint32_t> codes;
        for (const LayoutTable& table : LayoutTables())
            codes.push_back(table.code);
        return codes;
    }();
    return kCodes;
}

const LayoutTable* Find(uint32_t code)
{
    for (const LayoutTable& table : LayoutTables())
        if (table.code == code)
            return &table;
    return nullptr;
}

} // namespace

void BuildLayoutTables()
{
    Codes();
}

std::span<const uint32_t> GetLayoutCodes()
{
    return Codes();
}

CChartWindowLayoutRec GetLayoutCell(uint32_t code, int32_t index)
{
    if (code >= 1 && code <= 4)
        code = FourCharCode("CL10") + code;
    const LayoutTable* table = Find(code);
    if (table == nullptr || index < 0 || index >= int32_t(table->cells.size()))
        return {};
    return table->cells[size_t(index)];
}

int32_t GetLayoutCellCount(uint32_t code)
{
    const LayoutTable* table = Find(code);
    return table ? int32_t(table->cells.size()) : 1;
}

int32_t GetLayoutRowCount(uint32_t code)
{
    const LayoutTable* table = Find(code);
    return table ? table->rows : 1;
}

ChartRect GetLayoutCellRect(uint32_t code, int32_t index, float areaX, float areaY, float areaWidth,
                            float areaHeight, int32_t padding)
{
    const CChartWindowLayoutRec cell = GetLayoutCell(code, index);
    const float p = float(padding);
    // The gaps of a row are taken out of the cells in proportion to their share of
    // the width, so every row ends on the area's right edge whatever its cell count.
    const float fx = areaWidth > 0 ? (areaWidth - float(cell.lastColumn) * p) / areaWidth : 0.0f;
    const float fy = areaHeight > 0 ? (areaHeight - float(cell.lastRow) * p) / areaHeight : 0.0f;
    const double w = double(fx) * (double(cell.width) * double(areaWidth) / 10000.0);
    const double h = double(fy) * (double(cell.height) * double(areaHeight) / 10000.0);
    const float x0 = float((double(cell.column) * p + areaX) + (double(areaWidth) * cell.x / 10000.0) * fx);
    const float y0 = float((double(cell.row) * p + areaY) + (double(areaHeight) * cell.y / 10000.0) * fy);
    const float left = std::round(x0);
    const float top = std::round(y0);
    return {left, top, std::round(float(x0 + w)) - left, std::round(float(y0 + h)) - top};
}

int16_t GetLayoutMinimumHeight(uint32_t code, float toolbarBottom, int32_t padding)
{
    const float rows = float(GetLayoutRowCount(code));
    return int16_t(rows * 100.0f + toolbarBottom + (rows + 1.0f) * float(padding));
}

} // namespace vexil
