#include "main/single_instance_platform.h"

// A local server with QLocalServer::UserAccessOption is a named pipe whose
// access list admits only this user: the name alone is enough, and every peer
// that could open it is this user.
QString singleInstanceServerName(const QString &name)
{
    return name;
}

QLocalServer::SocketOptions singleInstanceSocketOptions()
{
    return QLocalServer::UserAccessOption;
}

bool peerIsSameUser(qintptr)
{
    return true;
}
