#pragma once

#include "controls/card_selection.h"
#include "themes/theme_controller.h"

#include <QAbstractButton>

#include <functional>

// A choice on a workflow step: a label view at the left, a body view at the
// right, in a box that looks selected, unselected or disabled. It is a
// checkable button for the keyboard, a radio button (unavailable while it
// cannot be chosen) for screen readers; its owner decides what a press selects.
class MivraCard : public QAbstractButton
{
    Q_OBJECT

public:
    MivraCard(const ThemeController &theme, QWidget *label, QWidget *body, std::function<void()> onTap,
              QWidget *parent = nullptr);

    void setState(bool isSelectable, bool isSelected);
    CardSelection selection() const { return cardSelection(_selected, _selectable); }
    bool isSelectable() const { return _selectable; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    const ThemeController &_theme;
    std::function<void()> _onTap;
    bool _selectable = true;
    bool _selected = false;
    bool _applyingState = false; // setChecked from setState, not a toggle from outside
};
