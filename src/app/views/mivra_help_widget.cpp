/*
 * Puts the question page and the About page into one tabbed frame and starts on the questions. A
 * pressed tab goes to showPage(), which builds the page and hands it to the frame; the frame's
 * index is the only record of which page is open.
 */
#include "views/mivra_help_widget.h"

#include "controls/mivra_panel_frame.h"
#include "utils/translations.h"
#include "views/mivra_about_widget.h"
#include "views/mivra_faq_widget.h"

#include <QVBoxLayout>

MivraHelpWidget::MivraHelpWidget(const Parts &parts, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), _parts(parts)
{
    setObjectName(QStringLiteral("helpPanel"));
    const ThemeController &theme = *parts.theme;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new MivraPanelFrame(translate(QStringLiteral("helpTitle")),
                                 {{translate(QStringLiteral("helpTabFaqs")), theme.icons().speech_bubble_faq_regular(),
                                   QStringLiteral("faqTab")},
                                  {translate(QStringLiteral("helpTabAbout")), theme.icons().information_regular(),
                                   QStringLiteral("aboutTab")}},
                                 pageWidth, std::move(onClose), theme, this);
    connect(_frame, &MivraPanelFrame::tabPressed, this, &MivraHelpWidget::showPage);
    layout->addWidget(_frame);
    showPage(0);
}

int MivraHelpWidget::currentPage() const
{
    return _frame->currentIndex();
}

// Indexes follow the order of the tabs given to the frame. Pressing the current tab does nothing,
// so its page keeps its state, while returning to the questions builds them anew with all answers
// closed.
void MivraHelpWidget::showPage(int index)
{
    if (index == _frame->currentIndex())
        return;
    if (index == 1)
        _frame->showPage(1, new MivraAboutWidget(*_parts.theme));
    else
        _frame->showPage(0, new MivraFAQWidget(*_parts.faq, *_parts.theme));
}
