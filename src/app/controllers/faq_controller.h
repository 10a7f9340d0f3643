#pragma once

#include "controllers/faq_formatting_utils.h"

#include <QList>
#include <QObject>

#include <functional>

// One question with its answer, laid out by the formatting rules.
struct FAQ
{
    QString question; // translation key
    std::function<QList<FAQLine>(const FAQFormattingUtils &)> answerBuilder;
    QList<FAQLine> answer; // as last built
    bool isExpanded = false;
};

// A titled group of questions.
struct Topic
{
    QString title; // translation key
    QList<FAQ> faqs;
};

// The help panel's questions, grouped by topic, with the answers that are
// open. One instance for the whole run; its open flags and count outlive
// the panel.
class FAQController : public QObject
{
    Q_OBJECT

public:
    // Brand names as the screens name them now.
    explicit FAQController(FAQFormattingUtils::Style style, QObject *parent = nullptr);
    FAQController(FAQFormattingUtils::Style style, QString brand, QString brandService, QObject *parent = nullptr);

    const QList<Topic> &topics() const { return _topics; }
    int openedFAQsCount() const { return _opened; }
    int totalFAQs() const { return _total; }
    const QString &brand() const { return _brand; }
    const QString &brandService() const { return _brandService; }
    const FAQFormattingUtils &formatting() const { return _formatting; }

    // Every answer closed, count 0; tells nobody.
    void closeAll();
    void hideAll();
    void showAll();
    void increaseOpenedFAQsCount();
    void decreaseOpenedFAQsCount();
    // Flips one question and counts it (open or closed) with a notification.
    void toggle(qsizetype topic, qsizetype faq);
    // Rebuilds every answer in the current language.
    void updateAllFaqs();

signals:
    void changed();

private:
    QList<Topic> _topics;
    QString _brand;
    QString _brandService;
    FAQFormattingUtils _formatting;
    int _opened = 0;
    int _total = 0;
};
