#pragma once

#include <QIcon>
#include <QString>

// The program's icon for a brand key: the brand's logo centred on square
// pictures from 16 to 256 pixels (title bar, task switcher, desktop entry).
QIcon brandIcon(const QString &brandKey);
