#pragma once

#include <QStringList>

// Registers the package's typefaces and icon fonts with the application, each
// with one face for the Thai they lack; answers the family names that loaded.
QStringList loadThemeFonts();
