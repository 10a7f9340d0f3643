/*
 * Compares volume identifiers when both sides have one, otherwise device and source together.
 */
#include "data/stick_identity.h"

bool StickIdentity::isSameStick(const StickIdentity &other) const
{
    if (!volumeId.isEmpty() && !other.volumeId.isEmpty())
        return volumeId == other.volumeId;
    return device == other.device && source == other.source;
}
