#pragma once

#include <QLocalServer>
#include <QString>

// Where a later start finds the running copy: on Linux and macOS a socket in
// the user's private runtime folder (empty when no such folder can be had), on
// Windows a pipe that only the user can open.
QString singleInstanceServerName(const QString &name);

// How the running copy's server is made. On Linux and macOS the socket is
// bound in place inside the private folder, so listening fails while another
// copy listens there; on Windows the pipe's access list admits only the user.
QLocalServer::SocketOptions singleInstanceSocketOptions();

// The folder only this user can enter: XDG_RUNTIME_DIR when it is such a
// folder, else "<temp>/mivra-<uid>", created when missing; empty when neither
// is owned by this user, a real folder and closed to everyone else.
// Linux and macOS.
QString privateRuntimeFolder(const QString &xdgRuntimeDir, const QString &tempFolder);

// Whether the process at the other end of a connected local socket runs as
// this process's user.
bool peerIsSameUser(qintptr socketDescriptor);
