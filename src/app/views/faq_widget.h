#pragma once

#include "controllers/faq_controller.h"
#include "themes/theme_controller.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

// One question of the FAQ page: a chevron and the question, which opens and
// closes the answer below it.
class FAQWidget : public QWidget
{
    Q_OBJECT

public:
    // How the question is drawn now.
    enum class QuestionStyle { normal, hovered, pressed };

    FAQWidget(FAQController &controller, qsizetype topic, qsizetype faq, const ThemeController &theme,
              QWidget *parent = nullptr);

    // Redraws from the controller: chevron, question and, while open, the answer.
    void refresh();
    QAbstractButton *questionButton() const { return _row; }
    bool isAnswerShown() const;
    QuestionStyle questionStyle() const { return _style; }
    void setQuestionStyle(QuestionStyle style);

private:
    const FAQ &faq() const;

    FAQController &_controller;
    const ThemeController &_theme;
    qsizetype _topic;
    qsizetype _faq;
    QAbstractButton *_row = nullptr;
    QLabel *_chevron = nullptr;
    QLabel *_question = nullptr;
    QWidget *_answer = nullptr;
    QVBoxLayout *_answerLines = nullptr;
    QList<FAQLine> _shownAnswer;
    QuestionStyle _style = QuestionStyle::normal;
};
