/*
 * Stacks a header button over a content widget that starts hidden. A click and a direct call both
 * go through setExpanded(), which keeps the flag, the chevron and the content's visibility in step
 * and then emits the signal.
 */
#include "controls/mivra_expansion_panel.h"

#include "components/icon_label.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

MivraExpansionPanel::MivraExpansionPanel(const QString &title, QWidget *content, const ThemeController &theme,
                                         QWidget *parent)
    : QWidget(parent), _theme(theme), _content(content)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *header = new QPushButton(this);
    header->setObjectName(QStringLiteral("expansionHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setAccessibleName(title);
    header->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px; text-align: left; }"
                                         "QPushButton:focus { outline: 1px dotted; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(8);
    _chevron = new IconLabel(theme.icons().arrow_chevron_down_regular(), 16, theme.colors().defaultStaticIcon(),
                             header);
    // Presses on the chevron and the title fall through to the header button behind them.
    _chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_chevron);
    auto *label = new QLabel(title, header);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = theme.fonts().regular().bodyMedium();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    // The title is a child label, which a push button leaves out of its own size, so the height
    // comes from the layout.
    header->setMinimumHeight(row->sizeHint().height());
    _header = header;
    column->addWidget(header);
    // Content may be null, which leaves a header that still toggles. Otherwise the panel becomes
    // its parent and hides it to match the initial flag, without a signal.
    if (_content) {
        _content->setParent(this);
        column->addWidget(_content);
        _content->setVisible(false);
    }
    connect(header, &QPushButton::clicked, this, [this] { setExpanded(!_expanded); });
}

void MivraExpansionPanel::setExpanded(bool expanded)
{
    _expanded = expanded;
    const MivraIcon icon = expanded ? _theme.icons().arrow_chevron_up_regular()
                                    : _theme.icons().arrow_chevron_down_regular();
    _chevron->setText(icon.text());
    if (_content)
        _content->setVisible(expanded);
    // Sent on each call, even when the value is unchanged, and after the content has been shown or
    // hidden.
    emit expandedChanged(expanded);
}
