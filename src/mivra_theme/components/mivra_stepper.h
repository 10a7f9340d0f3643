#pragma once

#include "components/mivra_button_controller.h"
#include "components/mivra_stepper_controller.h"
#include "themes/theme_controller.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QStackedWidget;
class MivraButton;

// The workflow's steps: a header of step labels, the current step's view and
// a footer with an info view and the previous, next and cancel buttons.
class MivraStepper : public QWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QStringList labels;     // shown through the translate function
        QList<QWidget *> steps; // one per label
        MivraStepperController *controller = nullptr;
        MivraButtonController *previousButtonController = nullptr;
        QWidget *infoView = nullptr;
        MivraIcon previousButtonIcon;
        QString previousButtonName; // accessible name of the icon-only previous button
        MivraButtonController *nextButtonController = nullptr;
        QString nextButtonLabel;
        MivraButtonController *cancelButtonController = nullptr;
        QString cancelButtonLabel;
        std::function<QString(const QString &)> translate = [](const QString &key) { return key; };
    };

    MivraStepper(Parts parts, const ThemeController &themeController, QWidget *parent = nullptr);

    // The index whose colours a label takes: the first index of its text.
    int labelIndex(int position) const { return int(_parts.labels.indexOf(_parts.labels.at(position))); }
    QColor labelColor(int position) const;
    QColor underlineColor(int position) const;
    // Translated texts again (after a language change).
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onChanged();
    QWidget *makeHeader();
    QWidget *makeFooter();

    Parts _parts;
    const ThemeController &_theme;
    QPointer<MivraStepperController> _controller;
    QStackedWidget *_pages = nullptr;
    QWidget *_header = nullptr;
    QList<class QLabel *> _labelViews;
    MivraButton *_previous = nullptr;
    MivraButton *_next = nullptr;
    MivraButton *_cancel = nullptr;
};
