#pragma once

#include "controllers/faq_controller.h"
#include "themes/theme_controller.h"

#include <QWidget>

class FAQWidget;
class QPushButton;
class QScrollArea;

// What the FAQ page's link does next.
enum class ShowHideStateEnum { showAll, hideAll };

// The help panel's question page: the topics with their questions and one
// link that opens or closes every answer. Opening the page closes them all.
class MivraFAQWidget : public QWidget
{
    Q_OBJECT

public:
    MivraFAQWidget(FAQController &controller, const ThemeController &theme, QWidget *parent = nullptr);

    ShowHideStateEnum linkState() const { return _linkState; }
    QList<FAQWidget *> questions() const { return _questions; }
    QScrollArea *scrollArea() const { return _scroll; }

    void refresh();

private:
    void onControllerChanged();
    void onLink();

    FAQController &_controller;
    ShowHideStateEnum _linkState = ShowHideStateEnum::showAll;
    QPushButton *_link = nullptr;
    QScrollArea *_scroll = nullptr;
    QList<FAQWidget *> _questions;
};
