/*
 * Asks the kernel for the peer's credentials; a failed or short answer counts as a different user.
 */
#include "main/single_instance_platform.h"

#include <sys/socket.h>
#include <unistd.h>

bool peerIsSameUser(qintptr socketDescriptor)
{
    struct ucred peer
    {};
    socklen_t size = sizeof(peer);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer))
        return false;
    return peer.uid == ::geteuid();
}
