#pragma once

#include "components/brivo_tooltip_border.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QApplication;
class QLabel;

// The tooltip of every design system: a white bubble with two soft shadows
// and an arrow, shown above its target.
class MivraTooltip : public QWidget
{
    Q_OBJECT

public:
    MivraTooltip(QFont font, QColor textColor);

    // Shows the program's tooltips in this bubble instead of the toolkit's.
    static void install(QApplication &application, const QFont &font, const QColor &textColor);

    void showText(const QPoint &targetTopCentre, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrivoTooltipBorder _border;
    QLabel *_label;
};
