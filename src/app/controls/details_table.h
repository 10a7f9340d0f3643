#pragma once

#include "themes/theme_controller.h"

#include <QWidget>

// A summary between two thin lines: one row per item, the label bold at the
// left and the value at the right.
class DetailsTable : public QWidget
{
    Q_OBJECT

public:
    DetailsTable(const QList<QPair<QString, QString>> &rows, const ThemeController &theme, QWidget *parent = nullptr);

    // The value shown in the row.
    QString value(int row) const;
};
