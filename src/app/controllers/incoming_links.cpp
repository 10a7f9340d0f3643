/*
 * Creates the shared link source on first use and returns the same object afterwards.
 */
#include "controllers/incoming_links.h"

IncomingLinks &IncomingLinks::instance()
{
    static IncomingLinks links;
    return links;
}
