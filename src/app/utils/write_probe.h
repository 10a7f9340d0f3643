#pragma once

#include <QString>

// Whether files can be created in the folder. Creates a probe file under a
// fresh random name ("mivra.<random>.touch") exclusively and removes it
// again: a file or link already in the folder is never opened or removed.
bool probeWritable(const QString &folder);

// Whether the name is one a probe gives its file for the moment it exists:
// another check of the same folder running meanwhile sees it.
bool isWriteProbeName(const QString &name);
