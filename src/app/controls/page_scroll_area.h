#pragma once

#include "themes/theme_controller.h"

#include <QScrollArea>

// Holds a page: the page fills the whole viewport, and only where the
// viewport is smaller than the page's least size does it scroll, vertically.
class PageScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    // How a page's least height is known.
    enum class Least {
        // Its texts wrapped at the width it gets: a page of texts and buttons.
        wrappedTexts,
        // Its minimum size: a page whose lists scroll on their own (and whose
        // stacked steps would otherwise ask for the height of every step).
        minimumSize,
    };

    PageScrollArea(QWidget *page, const ThemeController &theme, Least least = Least::wrappedTexts,
                   QWidget *parent = nullptr);

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
    int leastHeight(int width) const;

    Least _least;
    bool _fitting = false;
};
