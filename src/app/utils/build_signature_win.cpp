#include "utils/build_signature.h"

// The program's signing is the platform's business; nothing to read here.
QString buildSignature()
{
    return {};
}
