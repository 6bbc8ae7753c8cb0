#pragma once
// The maker's HQ order window: a pasted list of tickers, each row with its range,
// delivered or available dates and price, the order's total, the customer's account
// and invoice, and the make that writes the HQ document. A new window per 'BHQM';
// nothing of an order is kept but the invoice number and the known accounts.
// Main thread only.

#include "download/CCorvaneHQAdminRec.h"
#include "download/ui/CCorvaneHQCustomRangeDialog.h"
#include "ui/BEditText.h"
#include "ui/BIconControl.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/TBrowser.h"

#include <optional>
#include <vector>

class CCorvaneHQAdminWindow : public BWindowController
{
public:
    // Opens a new, empty order window.
    CCorvaneHQAdminWindow();
    ~CCorvaneHQAdminWindow() override;

    OSType GetKind() override { return FourCharCode("BHQA"); }
    BCFString GetNibName() override { return BCFString("DQ"); }
    BCFString GetNibWindowName() override { return BCFString("HQ"); }
    BCFString GetAutosaveName() override { return BCFString("HQMaker Window"); }
    // 773 wide; 300 to 16000 high.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // The invoice arrows step the invoice number by one.
    OSStatus DoControlHit(BCarbonEvent event, ControlRef control, ControlPartCode part) override;
    // The accounts pop-up copies its choice into the account field.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    // Every cell is drawn here: its text in the column's alignment over the row stripes.
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    OSStatus DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2, uint32_t property,
                                  bool* result) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpString,
                                     uint32_t* selection) override;
    void DoChildSheetResult(int32_t result, OSType childKind) override;

    // The rows in the order they were added.
    std::vector<const CCorvaneHQAdminRec*> GetRows() const;
    // The rows selected, in the order the list shows them.
    std::vector<const CCorvaneHQAdminRec*> GetSelectedRows() const;
    bool IsShowingAvailable() const { return mShowAvailable; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void AddRows(std::vector<CCorvaneHQAdminRec> rows);
    void Refresh();
    void ShowSummary();
    void SetRange(int32_t code);
    void ShowCustomRangeSheet();
    void ToggleDates();
    // Copies the rows' text; false (a beep) when there is none.
    bool CopyRows(const std::vector<const CCorvaneHQAdminRec*>& rows);
    void Cut();
    void StepInvoice(int32_t step);
    void MakeDocument();
    std::vector<DataBrowserItemID> GetItemsInAddedOrder() const;

    TBrowser<CCorvaneHQAdminRec> mList;   // 12000
    BEditText mAccount;                   // 1000
    BPopupMenu mAccounts;                 // 1100
    BEditText mInvoice;                   // 1010
    BControl mInvoiceArrows;              // 1500
    BIconControl mDuplicateIcon;          // 2000
    BIconControl mDocumentIcon;           // 2010
    BIconControl mAuditIcon;              // 2020
    BStaticText mRowCount;                // 3900
    BStaticText mTotal;                   // 4910
    BBrowserDrawInfo mDrawInfo;
    bool mShowAvailable = false;
    std::optional<CCorvaneHQCustomRangeDialog::Range> mCustomRange;
};
