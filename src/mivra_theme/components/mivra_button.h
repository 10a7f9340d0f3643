#pragma once

#include "components/button_theme_builder.h"
#include "components/mivra_button_controller.h"
#include "themes/mivra_icon.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

// A themed button of one kind, following its controller: hidden buttons take
// no room, disabled ones keep their place, ignore clicks and show their
// disabled colours.
class MivraButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Options
    {
        double minWidth = 0;
        std::optional<double> maxWidth;
        double minHeight = 0;
        std::optional<double> maxHeight;
        QString label;                 // a text, or:
        std::optional<MivraIcon> icon; // an icon label
        int iconSize = 24;
        QFont textStyle;
        std::function<void()> action;
        QString accessibleName; // for icon buttons: what the icon means
    };

    MivraButton(ButtonThemeBuilder theme, Options options, MivraButtonController *controller,
                QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    ButtonStyle currentStyle() const;
    void setLabel(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void follow();
    QList<InteractionState> states() const;

    ButtonThemeBuilder _theme;
    Options _options;
    QPointer<MivraButtonController> _controller;
    bool _hovered = false;
};
