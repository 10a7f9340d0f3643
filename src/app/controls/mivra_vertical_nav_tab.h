#pragma once

#include "themes/mivra_icon.h"
#include "themes/theme_controller.h"

#include <QAbstractButton>

#include <functional>

// A tab of the settings and help panels' side navigation: a marker bar, an
// icon and a bold label. Screen readers see a page tab, selected while marked.
class MivraVerticalNavTab : public QAbstractButton
{
    Q_OBJECT

public:
    MivraVerticalNavTab(std::function<void()> onPressed, const QString &label, const MivraIcon &icon, bool selected,
                        const ThemeController &theme, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeController &_theme;
    MivraIcon _icon;
    bool _selected;
};
