#pragma once

#include <QStringList>

// Registers the package's typefaces and icon fonts with the application;
// answers the family names that loaded.
QStringList loadThemeFonts();
