#pragma once

#include <QString>

// Where the program's data files ("assets/…") are: beside the program.
QString assetPath(const QString &relativePath);
