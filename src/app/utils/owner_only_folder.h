#pragma once

#include <QString>

// Creates the folder (parents included), or narrows an existing one, so that
// only its owner may enter it. False when either fails.
bool makeOwnerOnlyFolder(const QString &path);
