#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// The title of a page, a panel or a panel's page: a wrapping plain label in
// the font and colour given, which screen readers announce as a heading.
class HeadingLabel : public QLabel
{
    Q_OBJECT

public:
    HeadingLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
};
