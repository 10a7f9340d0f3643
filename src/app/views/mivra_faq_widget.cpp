/*
 * Shows the questions grouped by topic in a scroll area, with one link above them that opens or
 * closes all answers. The controller holds which answers are open; the page only asks it for
 * changes and reacts to its changed signal. That signal leads to onControllerChanged(), which
 * picks the link's next action and redraws link and questions through refresh().
 */
#include "views/mivra_faq_widget.h"

#include "controls/heading_label.h"
#include "controls/text_label.h"
#include "controls/thin_scroll_area.h"
#include "utils/translations.h"
#include "views/faq_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Maps the link's next action to its translation key: showAll gives the text that offers to open
// everything.
QString linkKey(ShowHideStateEnum state)
{
    return state == ShowHideStateEnum::showAll ? QStringLiteral("helpFaqsShowAll") : QStringLiteral("helpFaqsHideAll");
}

} // namespace

// The controller is kept by reference and must outlive the page. Heading, topics and questions are
// built once here; refresh() later updates only the link and the questions.
MivraFAQWidget::MivraFAQWidget(FAQController &controller, const ThemeController &theme, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("faqPage"));
    // Answers may still be open from an earlier visit. Closing them first makes the controller
    // agree with _linkState, which starts as showAll.
    _controller.closeAll();
    const MivraColors &colors = theme.colors();
    const MivraFonts &fonts = theme.fonts();
    const QColor text = colors.defaultText();
    const QHash<QString, QString> brand{{QStringLiteral("brand"), controller.brand()},
                                        {QStringLiteral("brandService"), controller.brandService()}};

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 31, 0, 0);
    column->setSpacing(0);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(20);
    QFont titleFont = fonts.regular().bodyMedium();
    titleFont.setWeight(QFont::Bold);
    QLabel *title = new HeadingLabel(translate(QStringLiteral("helpFaqsTitle")), titleFont, text, this);
    title->setWordWrap(false);
    heading->addWidget(title);
    _link = new QPushButton(this);
    _link->setObjectName(QStringLiteral("showHideLink"));
    _link->setFlat(true);
    _link->setCursor(Qt::PointingHandCursor);
    QFont linkFont = fonts.regular().bodySmall();
    linkFont.setWeight(QFont::Bold);
    linkFont.setUnderline(true);
    _link->setFont(linkFont);
    // The transparent border reserves the same pixel that the dotted focus border uses, so the
    // text does not shift when the link gains focus. The single arg() fills both places of %1.
    _link->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid transparent; padding: 1px 2px; color: %1;"
                                        " text-align: left; }"
                                        "QPushButton:focus { border: 1px dotted %1; }")
                             .arg(text.name()));
    connect(_link, &QPushButton::clicked, this, &MivraFAQWidget::onLink);
    heading->addWidget(_link);
    heading->addStretch(1);
    column->addLayout(heading);
    column->addSpacing(8);
    column->addWidget(
        textLabel(translate(QStringLiteral("helpFaqsMessage"), brand), fonts.light().bodySmall(), text, this));
    column->addSpacing(24);

    auto *content = new QWidget;
    auto *topics = new QVBoxLayout(content);
    topics->setContentsMargins(0, 0, 24, 0);
    topics->setSpacing(0);
    const QList<Topic> &all = _controller.topics();
    for (qsizetype t = 0; t < all.size(); ++t) {
        QLabel *topic = textLabel(translate(all.at(t).title, brand), fonts.regular().bodyMedium(), text, content);
        topic->setObjectName(QStringLiteral("faqTopic"));
        topics->addWidget(topic);
        for (qsizetype q = 0; q < all.at(t).faqs.size(); ++q) {
            topics->addSpacing(16);
            // A question is identified by its topic index and its index within that topic, so the
            // order of topics() must not change while the page exists.
            auto *question = new FAQWidget(_controller, t, q, theme, content);
            _questions << question;
            topics->addWidget(question);
        }
        topics->addSpacing(32);
    }
    topics->addStretch(1);
    _scroll = new ThinScrollArea(content, theme, this);
    _scroll->setObjectName(QStringLiteral("faqScroll"));
    column->addWidget(_scroll, 1);

    connect(&_controller, &FAQController::changed, this, &MivraFAQWidget::onControllerChanged);
    refresh();
}

// Leaves _linkState alone; it follows in onControllerChanged() from the number of open answers.
void MivraFAQWidget::onLink()
{
    if (_linkState == ShowHideStateEnum::showAll)
        _controller.showAll();
    else
        _controller.hideAll();
}

// The link changes only at the two extremes. With 12 questions, 12 open gives hideAll and 0 open
// gives showAll, while 5 open keeps the action it had, so closing one answer after opening all
// still offers to close the rest.
void MivraFAQWidget::onControllerChanged()
{
    if (_controller.openedFAQsCount() == _controller.totalFAQs())
        _linkState = ShowHideStateEnum::hideAll;
    else if (_controller.openedFAQsCount() == 0)
        _linkState = ShowHideStateEnum::showAll;
    refresh();
}

void MivraFAQWidget::refresh()
{
    _link->setText(translate(linkKey(_linkState)));
    _link->setAccessibleName(_link->text());
    // Answers follow the current language.
    _controller.updateAllFaqs();
    // The controller has to update its entries first, as the questions are redrawn after it.
    // as_const keeps the loop from detaching the list.
    for (FAQWidget *question : std::as_const(_questions))
        question->refresh();
}
