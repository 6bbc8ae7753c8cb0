/*
 * Holds the mappings window's fixed texts and error codes, and makes the items it adds: one fresh
 * mapping, or those read from pasted text. Nothing is stored here. MakeNewItem only asks the
 * database which symbols are taken, so the caller must add what it gets back.
 */
#include "quotes/MappingEditorKind.h"

#include "foundation/BTextParserDelimitted.h"
#include "foundation/NumberedNames.h"

namespace vexil {

const FileDBEditorTable& MappingEditorKind::Table()
{
    static const FileDBEditorTable table{
        "Mappings",
        kMappingFileNameEmpty,
        kMappingsEditAbandoned,
        kMappingsNoSingleFile,
        "Add Mapping",
        "Remove Mapping(s)",
        "Edit Mapping",
        "A mapping entry for ",
        {1001051, 1001052, 1001053},
        {"Could not edit the specified Mapping item.", "Failed to add a new Mapping item.",
         "Failed to remove the specified Mapping item(s)."},
        "Show Mappings Window",
        FourCharCode("MAPS"),
    };
    return table;
}

CTickerMappingRec MappingEditorKind::MakeNewItem(const BCFString& file)
{
    BCFStringMut symbol("XYZ");
    CTickerMappingRec mapping(symbol, symbol, int16_t(1));
    CTickerMappingDB& db = CTickerMappingDB::GetTickerMappingDB();
    while (db.HasMapping(file, symbol))
    {
        // Renames symbol in place until the file has no mapping for it. Only the source follows,
        // so with XYZ taken the result maps XYZ 1 to the ticker XYZ.
        MakeNumberedName(symbol, kMaxNamedListNameLength);
        mapping.source = MakeTickerSymbol(symbol);
    }
    return mapping;
}

BVector<CTickerMappingRec> MappingEditorKind::ParseText(const BCFString& text)
{
    BVector<CTickerMappingRec> mappings(1);
    BTextParserDelimitted parser(text, nullptr, 0, true, true);
    while (parser.NextRecord(true) && parser.fieldCount >= 2)
    {
        CTickerMappingRec mapping(BCFString(parser.fields[1]), BCFString(parser.fields[2]),
                                  BCFString(parser.fields[3]));
        // Unlike a short line, an invalid mapping does not end the reading.
        if (mapping.IsValid())
            mappings.push_back(mapping);
    }
    return mappings;
}

} // namespace vexil
