/*
 * Declares a collapsible panel that starts closed and keeps its open state in one flag, which user
 * presses and callers change through the same setter.
 */
#pragma once

#include "themes/theme_controller.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

// A bold title with a chevron; pressing it shows or hides the content.
class MivraExpansionPanel : public QWidget
{
    Q_OBJECT

public:
    MivraExpansionPanel(const QString &title, QWidget *content, const ThemeController &theme,
                        QWidget *parent = nullptr);

    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);
    QAbstractButton *header() const { return _header; }

signals:
    void expandedChanged(bool expanded);

private:
    const ThemeController &_theme;
    QAbstractButton *_header = nullptr;
    QLabel *_chevron = nullptr;
    // Reparented to the panel, which then deletes it; null when there is nothing to show.
    QWidget *_content = nullptr;
    bool _expanded = false;
};
