#pragma once
// The catalogue of portfolio column kinds: names, descriptions, the kinds menu,
// choice lists and their date codes, per-kind properties (work class, sort
// type, display format, summary flags) and the header texts of a column.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/MenuModel.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"

#include <cstdint>
#include <vector>

namespace vexil {

BCFString GetPortfolioKindName(int32_t kind);
// The English name, which preference keys use whatever the language; "" for none.
const char* GetPortfolioKindKeyName(int32_t kind);
BCFString GetPortfolioKindDescription(int32_t kind);
int32_t PortfolioKindFromMenuItem(int32_t item);
int32_t PortfolioMenuItemFromKind(int32_t kind);

// 1: document and VadovuRuroze only; 2: the quote file; 3: the quote file and
// a document of the data tree.
int32_t PortfolioKindWorkClass(int32_t kind);
bool PortfolioKindUsesTradeData(int32_t kind);
int32_t PortfolioColumnSortType(const CPortfolioColRec& column);
int32_t PortfolioColumnFormat(const CPortfolioColRec& column);
int32_t PortfolioColumnSummaryFlags(const CPortfolioColRec& column);
uint64_t PortfolioColumnBit(int32_t slot);

int32_t PointChoiceToDateCode(int32_t choice);
int32_t PeriodChoiceToDateCode(int32_t period);

MenuModel MakeFileDatesMenu();
MenuModel MakeAuditMenu();
MenuModel MakePointChoiceMenu();
MenuModel MakePeriodChoiceMenu();
MenuModel MakeTradeSelectionMenu();
MenuModel MakeRangeChoiceMenu();
MenuModel MakeMAChoiceMenu();
MenuModel MakeMATypeMenu();
MenuModel MakeTradeDataFieldMenu(const CPortfolioTradeDataLabels& labels);

BCFString GetPointChoiceName(int32_t choice);
BCFString GetPeriodChoiceName(int32_t period);
BCFString GetTradeSelectionName(int32_t code);
BCFString GetRangeChoiceName(int32_t code);
BCFString GetMAChoiceName(int32_t code);
BCFString GetPortfolioMATypeName(int32_t code);
BCFString GetFeesChoiceName(bool included);
BCFString GetPointChoiceText(int32_t choice, BDate date);
BCFString GetPeriodChoiceText(int32_t period, BDate date);

// The suggested header texts of a column; the first is its default title.
std::vector<BCFString> GetPortfolioHeaderTexts(const CPortfolioColRec& column, const CPortfolioTradeDataLabels& labels);

} // namespace vexil
