#pragma once

#include <QString>

// The running system's name as the program reports it: "linux", "windows" or "macos".
QString operatingSystemName();
