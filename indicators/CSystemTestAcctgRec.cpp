/*
 * Carries the trade-size and cost settings of a system test between a binary stream, named
 * preferences and a one-line description. Streaming and preferences move the fields exactly as
 * they stand; the limits of Normalize apply only where it is called, as GetDescription does on a
 * private copy. File-local helpers build the preference keys and put formatted numbers into the
 * text templates. The trade-size names serve as menu items too, so menu order and type numbers
 * have to stay in step.
 */
#include "indicators/CSystemTestAcctgRec.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "indicators/TradingSystemTexts.h"

// Commissions, slippage and interest are left out because zero is a usable value for them. Only an
// exact zero is replaced, so a second call changes nothing, and the 100 a new record holds in
// Dollars stays 100 rather than becoming 10000.
void CSystemTestAcctgRec::Normalize()
{
    if (TradeSizeType < 1 || TradeSizeType > 3)
        TradeSizeType = 1;
    if (NumShares == 0.0)
        NumShares = BPrice::FromDouble(1);
    if (Dollars == 0.0)
        Dollars = BPrice::FromDouble(10000);
    if (PercentToTrade == 0.0)
        PercentToTrade = BPrice::FromDouble(100);
    if (StartingEquity == 0.0)
        StartingEquity = BPrice::FromDouble(10000);
}

// The order and widths here are the stored format: 4 + 5 * 8 + 4 + 1 + 8 + 4 + 8 = 69 bytes, the
// value StreamMinSize gives. Any change has to be made in StreamIn and in that constant as well.
void CSystemTestAcctgRec::StreamOut(BStream& stream) const
{
    stream.WriteLong(TradeSizeType);
    NumShares.StreamOut(stream);
    Dollars.StreamOut(stream);
    PercentToTrade.StreamOut(stream);
    StartingEquity.StreamOut(stream);
    Commissions.StreamOut(stream);
    stream.WriteLong(CommissionType);
    // Written as a single byte, so the fields after it are not aligned to four bytes in the
    // stream.
    stream.WriteBytes(&RoundTurn, 1);
    Slippage.StreamOut(stream);
    stream.WriteLong(SlippageType);
    IdleInterestRate.StreamOut(stream);
}

// Reads straight into the members without range checks, so a stored size type outside 1 to 3
// survives until Normalize is called. If a read throws, the fields before it already hold the new
// values.
void CSystemTestAcctgRec::StreamIn(BStream& stream)
{
    TradeSizeType = stream.ReadLong();
    NumShares.StreamIn(stream);
    Dollars.StreamIn(stream);
    PercentToTrade.StreamIn(stream);
    StartingEquity.StreamIn(stream);
    Commissions.StreamIn(stream);
    CommissionType = stream.ReadLong();
    stream.ReadBytes(&RoundTurn, 1);
    Slippage.StreamIn(stream);
    SlippageType = stream.ReadLong();
    IdleInterestRate.StreamIn(stream);
}

namespace {

// With the prefix "A" and the field "Dollars" the key is "ASystemTestAcctgDollars". Reading and
// writing must spell the field alike, or the saved value is not found again and the field keeps
// its old value.
BCFString Key(const BCFString& prefix, const char* field)
{
    return prefix + BCFString("SystemTestAcctg") + BCFString(field);
}

// The long or short text with its "xx" (and "yy") replaced.
BCFString Piece(bool brief, const char* longKey, const char* shortKey, const BCFString& xx,
                const BCFString& yy = BCFString())
{
    BCFStringMut text(vexil::TradingSystemText(brief ? shortKey : longKey));
    text.ReplaceXXYY(xx, yy);
    return text;
}

BCFString Plain(BPrice p)
{
    return p.Format(BPrice::kFloat, true, false);
}

BCFString Currency(BPrice p)
{
    return p.FormatCurrency(BPrice::kFloat, true, false, false);
}

BCFString Percent(BPrice p)
{
    return p.FormatPercentValue(BPrice::kFloat, true, false);
}

} // namespace

// Since absent keys leave fields alone, the values held before the call act as the defaults.
// Normalize is not called here, so a stored zero amount arrives as zero.
void CSystemTestAcctgRec::ReadDefaultPrefs(const BCFString& prefix)
{
    BUPrefs::LoadLong(Key(prefix, "TradeSizeType"), TradeSizeType);
    BUPrefs::LoadPrice(Key(prefix, "NumShares"), NumShares);
    BUPrefs::LoadPrice(Key(prefix, "Dollars"), Dollars);
    BUPrefs::LoadPrice(Key(prefix, "PercentToTrade"), PercentToTrade);
    BUPrefs::LoadPrice(Key(prefix, "StartingEquity"), StartingEquity);
    BUPrefs::LoadPrice(Key(prefix, "Commissions"), Commissions);
    BUPrefs::LoadLong(Key(prefix, "CommissionType"), CommissionType);
    // The preference call works on a char while the member is a uint8_t, so the value goes through
    // a local that is copied back only when the load reports success.
    char roundTurn = char(RoundTurn);
    if (BUPrefs::LoadChar(Key(prefix, "RoundTurn"), roundTurn))
        RoundTurn = uint8_t(roundTurn);
    BUPrefs::LoadPrice(Key(prefix, "Slippage"), Slippage);
    BUPrefs::LoadLong(Key(prefix, "SlippageType"), SlippageType);
    BUPrefs::LoadPrice(Key(prefix, "IdleInterestRate"), IdleInterestRate);
}

void CSystemTestAcctgRec::WriteDefaultPrefs(const BCFString& prefix) const
{
    BUPrefs::SaveLong(Key(prefix, "TradeSizeType"), TradeSizeType);
    BUPrefs::SavePrice(Key(prefix, "NumShares"), NumShares);
    BUPrefs::SavePrice(Key(prefix, "Dollars"), Dollars);
    BUPrefs::SavePrice(Key(prefix, "PercentToTrade"), PercentToTrade);
    BUPrefs::SavePrice(Key(prefix, "StartingEquity"), StartingEquity);
    BUPrefs::SavePrice(Key(prefix, "Commissions"), Commissions);
    BUPrefs::SaveLong(Key(prefix, "CommissionType"), CommissionType);
    BUPrefs::SaveChar(Key(prefix, "RoundTurn"), char(RoundTurn));
    BUPrefs::SavePrice(Key(prefix, "Slippage"), Slippage);
    BUPrefs::SaveLong(Key(prefix, "SlippageType"), SlippageType);
    BUPrefs::SavePrice(Key(prefix, "IdleInterestRate"), IdleInterestRate);
}

// The parts are joined in a fixed order: trade size, "; ", costs, then interest. A new record in
// short wording gives "1 Share/Trade; $0 Comm/Slip".
BCFString CSystemTestAcctgRec::GetDescription(bool brief) const
{
    // The run trades with the values Normalize gives (no shares trade as one), so
    // the description the report heads its results with gives those.
    CSystemTestAcctgRec run = *this;
    run.Normalize();
    BCFStringMut text;
    switch (run.TradeSizeType) {
    case 1:
        // One share has its own text because the template with a number is worded in the plural.
        if (run.NumShares == 1.0)
            text.Append(vexil::TradingSystemText(brief ? "1 Share/Trade" : "1 Fixed Share per Trade"));
        else
            text.Append(Piece(brief, "xx Fixed Shares per Trade", "xx Shares/Trade", Plain(run.NumShares)));
        break;
    case 2:
        text.Append(Piece(brief, "xx per Trade", "xx /Trade", Currency(run.Dollars)));
        break;
    case 3:
        text.Append(Piece(brief, "xx of Equity per Trade; Starting Equity yy", "xx/Trade; Init yy",
                          Percent(run.PercentToTrade), Currency(run.StartingEquity)));
        break;
    default:
        break;
    }
    text.Append(BCFString("; "));
    // The joint zero text needs both costs to be zero; with only one of them set, both are listed,
    // the other as zero.
    if (run.Commissions == 0.0 && run.Slippage == 0.0) {
        text.Append(Piece(brief, "xx Comm/Slip", "xx Comm/Slip", Currency(BPrice())));
    } else {
        // Type 1 shows the number as a percentage and any other type as an amount of money. The
        // slippage below differs in its second case: it is a price amount and is shown without
        // currency formatting.
        const BCFString commissions = run.CommissionType == 1 ? Percent(run.Commissions) : Currency(run.Commissions);
        text.Append(Piece(brief, "xx Commissions; ", "xx Comm; ", commissions));
        const BCFString slippage = run.SlippageType == 1 ? Percent(run.Slippage) : Plain(run.Slippage);
        text.Append(Piece(brief, "xx Slippage", "xx Slip", slippage));
    }
    // The template brings its own leading "; ", so nothing has to be added for the size types that
    // leave interest out.
    if (run.TradeSizeType == 3)
        text.Append(Piece(brief, "; xx Idle Interest", "; xx Int", Percent(run.IdleInterestRate)));
    return text;
}

BCFString GetTradeSizeTypeText(int32_t type)
{
    switch (type) {
    case 1: return vexil::TradingSystemText("Fixed Number of Shares");
    case 2: return vexil::TradingSystemText("Fixed Dollar Amount");
    case 3: return vexil::TradingSystemText("Percent of Equity");
    default: return BCFString();
    }
}

vexil::MenuModel BuildTradeSizeTypeMenu()
{
    vexil::MenuModel menu;
    // Items are appended in type order because a selection is mapped back by index + 1: the third
    // item, index 2, is type 3.
    for (int32_t type = 1; type <= 3; ++type) {
        const int32_t index = menu.AppendItem(GetTradeSizeTypeText(type));
        menu.GetItem(index)->showLiterally = true;
    }
    return menu;
}
