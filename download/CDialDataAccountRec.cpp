/*
 * Starts the account empty and gives the gateway its shipped log-in values.
 */
#include "download/CDialDataAccountRec.h"

CDialDataAccountRec::CDialDataAccountRec() = default;

CDialDataGatewayRec::CDialDataGatewayRec()
    : userName("vexilclient"), password("TULIPS"), accountLinePrefix("VX"), accountLineSuffix("DQ")
{
}
