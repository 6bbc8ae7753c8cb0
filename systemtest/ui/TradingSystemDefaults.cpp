/*
 * Saves a trading system's settings to the preferences and reads them back, one key per field.
 * MakeFields builds a table that pairs each key with a function giving the field's address in a
 * record. The key list, the writer and the reader all walk this table, so a row added there is
 * covered by all three. The function that is set in a row also decides the stored type: whole
 * number, character or double.
 */
#include "systemtest/ui/TradingSystemDefaults.h"

#include "foundation/BUPrefs.h"
#include "indicators/CTradingSystemRec.h"

#include <functional>

namespace vexil {

namespace {

// Part of every stored key, spelling included. Changing a letter would leave the values already
// saved unread.
constexpr const char* kPrefix = "CTradingSystemWindowDefualt";

// One stored field: its key after the prefix and where it lives in a record.
struct DefaultField
{
    std::string key;
    // Each row sets exactly one of these three. It returns a pointer into the record it is given,
    // so the same row serves for reading and for writing.
    std::function<int32_t*(CTradingSystemRec&)> number;
    std::function<uint8_t*(CTradingSystemRec&)> flag;
    std::function<BPrice*(CTradingSystemRec&)> amount;
};

// Adds the rows of one execution record. The name goes before each field, so entry and exit get
// separate keys such as EntryExecutionOrderType and ExitExecutionOrderType.
void AddExecution(std::vector<DefaultField>& fields, const char* name,
                  CTradingSystemExecutionRec CTradingSystemRec::*member)
{
    using E = CTradingSystemExecutionRec;
    const std::string prefix = std::string(name);
    // Captures the member pointers by value, because the functions it returns are kept in the
    // table and called long after this one has returned.
    auto number = [member](int32_t E::*field) {
        return [member, field](CTradingSystemRec& r) { return &((r.*member).*field); };
    };
    auto flag = [member](uint8_t E::*field) {
        return [member, field](CTradingSystemRec& r) { return &((r.*member).*field); };
    };
    auto amount = [member](BPrice E::*field) {
        return [member, field](CTradingSystemRec& r) { return &((r.*member).*field); };
    };
    fields.push_back({prefix + "OrderType", number(&E::OrderType), {}, {}});
    fields.push_back({prefix + "WhenTaken", number(&E::WhenTaken), {}, {}});
    fields.push_back({prefix + "UseLimit", {}, flag(&E::UseLimit), {}});
    fields.push_back({prefix + "UseStop", {}, flag(&E::UseStop), {}});
    fields.push_back({prefix + "LimitTriggerAmt", {}, {}, amount(&E::LimitTriggerAmt)});
    fields.push_back({prefix + "LimitTriggerType", number(&E::LimitTriggerType), {}, {}});
    fields.push_back({prefix + "LimitTriggerBasis", number(&E::LimitTriggerBasis), {}, {}});
    fields.push_back({prefix + "StopTriggerAmt", {}, {}, amount(&E::StopTriggerAmt)});
    fields.push_back({prefix + "StopTriggerType", number(&E::StopTriggerType), {}, {}});
    fields.push_back({prefix + "StopTriggerBasis", number(&E::StopTriggerBasis), {}, {}});
    fields.push_back({prefix + "TriggerBool", {}, flag(&E::TriggerBool), {}});
    fields.push_back({prefix + "TriggerPeriods", number(&E::TriggerPeriods), {}, {}});
}

// The key texts here are what the preferences are stored under, so renaming one loses its saved
// value. The order of the rows affects only the order of the keys and of the saving and loading.
std::vector<DefaultField> MakeFields()
{
    using S = CTradingSystemStopsRec;
    std::vector<DefaultField> fields;
    auto rule = [](int32_t CTradingSystemRec::*field) {
        return [field](CTradingSystemRec& r) { return &(r.*field); };
    };
    fields.push_back({"EnterLongType", rule(&CTradingSystemRec::EnterLongType), {}, {}});
    fields.push_back({"ExitLongType", rule(&CTradingSystemRec::ExitLongType), {}, {}});
    fields.push_back({"EnterShortType", rule(&CTradingSystemRec::EnterShortType), {}, {}});
    fields.push_back({"ExitShortType", rule(&CTradingSystemRec::ExitShortType), {}, {}});
    AddExecution(fields, "EntryExecution", &CTradingSystemRec::EntryExecution);
    AddExecution(fields, "ExitExecution", &CTradingSystemRec::ExitExecution);
    // These reach through the record's Stops, while rule above takes fields of the record itself.
    auto number = [](int32_t S::*field) { return [field](CTradingSystemRec& r) { return &(r.Stops.*field); }; };
    auto flag = [](uint8_t S::*field) { return [field](CTradingSystemRec& r) { return &(r.Stops.*field); }; };
    auto amount = [](BPrice S::*field) { return [field](CTradingSystemRec& r) { return &(r.Stops.*field); }; };
    fields.push_back({"StopsLossStopBool", {}, flag(&S::LossStopBool), {}});
    fields.push_back({"StopsLossStopAmt", {}, {}, amount(&S::LossStopAmt)});
    fields.push_back({"StopsLossStopType", number(&S::LossStopType), {}, {}});
    fields.push_back({"StopsProfitStopBool", {}, flag(&S::ProfitStopBool), {}});
    fields.push_back({"StopsProfitStopAmt", {}, {}, amount(&S::ProfitStopAmt)});
    fields.push_back({"StopsProfitStopType", number(&S::ProfitStopType), {}, {}});
    fields.push_back({"StopsTrailingStopBool", {}, flag(&S::TrailingStopBool), {}});
    fields.push_back({"StopsTrailingStopAmt", {}, {}, amount(&S::TrailingStopAmt)});
    fields.push_back({"StopsTrailingStopType", number(&S::TrailingStopType), {}, {}});
    fields.push_back({"StopsTrailingStopTriggerAfterAmt", {}, {}, amount(&S::TrailingStopTriggerAfterAmt)});
    fields.push_back({"StopsTrailingStopTriggerAfterType", number(&S::TrailingStopTriggerAfterType), {}, {}});
    fields.push_back({"StopsInactivityStopBool", {}, flag(&S::InactivityStopBool), {}});
    fields.push_back({"StopsInactivityStopPeriod", number(&S::InactivityStopPeriod), {}, {}});
    fields.push_back({"StopsInactivityStopAmt", {}, {}, amount(&S::InactivityStopAmt)});
    fields.push_back({"StopsInactivityStopType", number(&S::InactivityStopType), {}, {}});
    fields.push_back({"StopsMaxTradeLenBool", {}, flag(&S::MaxTradeLenBool), {}});
    fields.push_back({"StopsMaxTradeLenPeriod", number(&S::MaxTradeLenPeriod), {}, {}});
    return fields;
}

BCFString DefaultsKey(const DefaultField& field)
{
    return BCFString::FromUTF8(kPrefix + field.key);
}

} // namespace

// Gives the full keys, prefix included, in the order of the table.
std::vector<std::string> GetTradingSystemDefaultKeys()
{
    std::vector<std::string> keys;
    for (const DefaultField& field : MakeFields())
        keys.push_back(kPrefix + field.key);
    return keys;
}

void WriteTradingSystemDefaults(const CTradingSystemRec& system)
{
    // The table's functions take a record that can be changed, so a constant one has to be copied.
    // The copy is only read from.
    CTradingSystemRec copy = system;
    for (const DefaultField& field : MakeFields()) {
        // The last branch takes the amount without a test, so a row with no function set would
        // throw std::bad_function_call here.
        if (field.number)
            BUPrefs::SaveLong(DefaultsKey(field), *field.number(copy));
        else if (field.flag)
            BUPrefs::SaveChar(DefaultsKey(field), char(*field.flag(copy)));
        else
            BUPrefs::SaveDouble(DefaultsKey(field), field.amount(copy)->GetDouble());
    }
}

// Flags and amounts without a stored value keep what the record already holds, so the caller
// should pass in a record that carries sensible values.
void ReadTradingSystemDefaults(CTradingSystemRec& system)
{
    for (const DefaultField& field : MakeFields()) {
        if (field.number) {
            BUPrefs::LoadLong(DefaultsKey(field), *field.number(system));
        } else if (field.flag) {
            // Loaded into a local first, so that the field changes only when the load reports
            // success.
            char value = 0;
            if (BUPrefs::LoadChar(DefaultsKey(field), value))
                *field.flag(system) = uint8_t(value);
        } else {
            double value = 0;
            if (BUPrefs::LoadDouble(DefaultsKey(field), value))
                *field.amount(system) = BPrice::FromDouble(value);
        }
    }
}

} // namespace vexil
