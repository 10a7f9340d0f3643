/*
 * Compares effective user ids; a failed lookup counts as a different user.
 */
#include "main/single_instance_platform.h"

#include <unistd.h>

bool peerIsSameUser(qintptr socketDescriptor)
{
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socketDescriptor), &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
}
