/*
 * Hands the MIVRA_LOCAL_STAND_INS build setting to callers as a function result.
 */
#include "config/local_stand_ins.h"

bool buildUsesLocalStandIns()
{
    return MIVRA_LOCAL_STAND_INS;
}
