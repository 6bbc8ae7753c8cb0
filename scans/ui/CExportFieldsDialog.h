#pragma once
// The sheet that chooses the ten columns of a batch export: one pop-up per column
// with the import's field menu. An OK hands the ten codes back (a code without a
// menu item comes back as 0); Cancel changes nothing. Main thread only.

#include "ui/BDialog.h"
#include "ui/BPopupMenu.h"

#include <array>
#include <cstdint>
#include <optional>

constexpr OSType kExportFieldsDialogKind = FourCharCode("ExpF");

class CExportFieldsDialog : public BDialog
{
public:
    using Codes = std::array<int32_t, 10>;

    // Opens the sheet on parent with the current codes. An OK stores the chosen
    // codes in *result (which must outlive the sheet; nullptr: nowhere).
    CExportFieldsDialog(WindowRef parent, const Codes& codes, std::optional<Codes>* result);

    // Registers the interface file the sheet is made from.
    static void Register();

    OSType GetKind() override { return kExportFieldsDialogKind; }
    BCFString GetNibName() override { return BCFString("Batch Processes"); }
    BCFString GetNibWindowName() override { return BCFString("ExportFields"); }
    void SetData(const Codes& codes) { mCodes = codes; }
    void DefineWidgets() override;
    void SetWidgets() override;
    // Stores the codes of the chosen items in the result slot; answers 1.
    int32_t GetResultData() override;

    // The item chosen in column i (0..9), counted from 1.
    uint16_t GetSelectedItem(size_t column) const { return mPopups[column].GetSelectedItem(); }
    void SelectItem(size_t column, uint16_t item) { mPopups[column].SetSelectedItem(item); }

private:
    std::array<BPopupMenu, 10> mPopups;   // ids 1000..1009
    Codes mCodes{};
    std::optional<Codes>* mResult = nullptr;
};
