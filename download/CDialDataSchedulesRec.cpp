/*
 * Turns an intraday period code into seconds, with one hour for codes it does not list.
 */
#include "download/CDialDataSchedulesRec.h"

uint32_t CDialDataSchedulesRec::GetPeriodSeconds(int32_t periodCode)
{
    switch (periodCode)
    {
    case 1:
        return 300;
    case 2:
        return 600;
    case 3:
        return 900;
    case 4:
        return 1800;
    case 101:
        return 120;
    default:
        return 3600;
    }
}
