/*
 * Stacks cards in one column inside a scroll area. Cards enter through insertCard(), which keeps
 * the stretch added by the constructor as the column's last item, so a short list stays packed at
 * the top instead of spreading out.
 */
#include "controls/step_list.h"

#include "components/accessible_factory.h"
#include "controls/thin_scroll_bar.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QVBoxLayout>

StepList::StepList(const ThemeController &theme, QWidget *parent) : QScrollArea(parent)
{
    AccessibleFactory<StepList>::install(
        [](StepList *list) -> QAccessibleInterface * { return new QAccessibleWidget(list, QAccessible::Grouping); });
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The cards take the focus; the list scrolls to the focused one.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const MivraColors &colors = theme.colors();
    styleThinScrollBar(verticalScrollBar(), colors.bgProgressBarGrey(), colors.divider());
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("stepListContent"));
    content->setAutoFillBackground(false);
    _column = new QVBoxLayout(content);
    // Card boxes line up with the stepper header (48 from either side of the window).
    _column->setContentsMargins(46, 8, 34, 16);
    _column->setSpacing(12);
    _column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

void StepList::addCard(QWidget *card)
{
    // The count includes the stretch: with three cards it is 4, so the new card goes in at 3,
    // right before the stretch.
    insertCard(_column->count() - 1, card);
}

void StepList::insertCard(int position, QWidget *card)
{
    // With three cards, 10 becomes 3 and -1 becomes 0. Unclamped, a negative index would append
    // the card after the stretch.
    _column->insertWidget(qBound(0, position, _column->count() - 1), card);
}
