#pragma once
// The mappings window's side of the file-database editor: its table, the new
// mapping, the pasted-text reader and the calls into the mappings database.

#include "quotes/CTickerMappingDB.h"
#include "quotes/FileDBEditorKind.h"

namespace vexil {

// The mappings window's error codes of its own.
inline constexpr int32_t kMappingsEditAbandoned = 886543;
inline constexpr int32_t kMappingsNoSingleFile = 59875;

struct MappingEditorKind
{
    using Item = CTickerMappingRec;
    using File = CTickerMappingDBRec;

    static const FileDBEditorTable& Table();
    // XYZ -> XYZ (Stock); the symbol numbered (XYZ 1, XYZ 2...) while the file maps it.
    static CTickerMappingRec MakeNewItem(const BCFString& file);
    // Tab- or comma-separated lines of symbol, ticker and type letter (S M I F O B D;
    // a missing or unknown letter infers the type from the ticker); reading stops at
    // the first line of fewer than two fields; invalid mappings are skipped. Text
    // order, duplicates kept.
    static BVector<CTickerMappingRec> ParseText(const BCFString& text);
    static BCFString ItemKeyText(const CTickerMappingRec& mapping) { return mapping.GetSource(); }

    static void AddItem(const BCFString& file, const CTickerMappingRec& item, bool replace, CTickerMappingRec* old,
                        bool* replaced)
    {
        CTickerMappingDB::GetTickerMappingDB().AddMapping(file, item, replace, old, replaced);
    }
    static void AddItems(const BCFString& file, const BVector<CTickerMappingRec>& items, bool replace,
                         BVector<CTickerMappingRec>* replaced)
    {
        CTickerMappingDB::GetTickerMappingDB().AddMappings(file, items, replace, replaced);
    }
    static void EditItem(const BCFString& file, const CTickerMappingRec& from, const CTickerMappingRec& to,
                         bool replace, CTickerMappingRec* old, bool* replaced)
    {
        CTickerMappingDB::GetTickerMappingDB().EditMapping(file, from, to, replace, old, replaced);
    }
    static void RemoveItem(const BCFString& file, const CTickerMappingRec& item)
    {
        CTickerMappingDB::GetTickerMappingDB().RemoveMapping(file, item);
    }
    static void RemoveItems(const BCFString& file, const BVector<CTickerMappingRec>& items)
    {
        CTickerMappingDB::GetTickerMappingDB().RemoveMappings(file, items);
    }
    static void AddFile(const CTickerMappingDBRec& file, bool replace, CTickerMappingDBRec* old, bool* replaced)
    {
        CTickerMappingDB::GetTickerMappingDB().AddMappingFile(file, replace, old, replaced);
    }
    static void AddFiles(const BVector<CTickerMappingDBRec>& files, bool replace)
    {
        CTickerMappingDB::GetTickerMappingDB().AddMappingFiles(files, replace, nullptr);
    }
    static void GetFiles(const BVector<BCFStringMut>& names, BVector<CTickerMappingDBRec>& out)
    {
        CTickerMappingDB::GetTickerMappingDB().GetMappingFiles(names, out);
    }
    static void RemoveFile(const BCFString& name) { CTickerMappingDB::GetTickerMappingDB().RemoveMappingFile(name); }
    static void RemoveFiles(const BVector<BCFStringMut>& names)
    {
        CTickerMappingDB::GetTickerMappingDB().RemoveMappingFiles(names);
    }
    static void RenameFile(const BCFString& from, const BCFString& to, bool replace, CTickerMappingDBRec* old,
                           bool* replaced)
    {
        CTickerMappingDB::GetTickerMappingDB().RenameMappingFile(from, to, replace, old, replaced);
    }
    static void DuplicateFile(const BCFString& from, const BCFString& to)
    {
        CTickerMappingDB::GetTickerMappingDB().DuplicateMappingFile(from, to);
    }
    static void GetFileNames(BVector<BCFStringMut>& out)
    {
        CTickerMappingDB::GetTickerMappingDB().GetMappingFileNames(out);
    }
    // A copy of the file's mappings in symbol order; none for an absent file.
    static BVector<CTickerMappingRec> GetItemsOf(const BCFString& name)
    {
        auto list = CTickerMappingDB::GetTickerMappingDB().GetMappings(name);
        return list ? BVector<CTickerMappingRec>(list->items, 1) : BVector<CTickerMappingRec>(1);
    }
};

} // namespace vexil
