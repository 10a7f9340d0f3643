/*
 * Builds a flat button from child widgets: the divider, icon and label paint themselves, while the
 * button supplies the clicks, the focus and the size. recolour() applies the enabled or disabled
 * colours, at the end of the constructor and again whenever the enabled state changes.
 */
#include "controls/change_download_folder_button.h"

#include "components/icon_label.h"
#include "utils/translations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

ChangeDownloadFolderButton::ChangeDownloadFolderButton(const ThemeController &theme, QWidget *parent)
    : QAbstractButton(parent), _theme(theme)
{
    setObjectName(QStringLiteral("changeDownloadFolderButton"));
    const QString text = translate(QStringLiteral("settingsDownloadsButtonChange"));
    // The button's own text is not painted, as paintEvent draws nothing; the label below shows the
    // same string.
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 4, 2);
    row->setSpacing(0);
    auto *line = new QFrame(this);
    line->setFixedSize(1, 20);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(theme.colors().divider().name()));
    row->addWidget(line);
    row->addSpacing(16);
    _icon = new IconLabel(theme.icons().openFolder_regular(), 16, theme.colors().defaultStaticIcon(), this);
    row->addWidget(_icon);
    row->addSpacing(6);
    _label = new QLabel(text, this);
    QFont bold = theme.fonts().regular().bodyMedium();
    bold.setWeight(QFont::Bold);
    _label->setFont(bold);
    row->addWidget(_label);
    // The children let the mouse through, so that a press on the icon or the label reaches the
    // button.
    for (QWidget *child : {static_cast<QWidget *>(line), static_cast<QWidget *>(_icon), static_cast<QWidget *>(_label)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Styles _icon and _label, so both must exist by now.
    recolour();
}

QSize ChangeDownloadFolderButton::sizeHint() const
{
    return layout()->sizeHint();
}

QColor ChangeDownloadFolderButton::foreground() const
{
    return isEnabled() ? _theme.colors().defaultText() : _theme.colors().disabledButtonBg();
}

void ChangeDownloadFolderButton::recolour()
{
    const QColor icon = isEnabled() ? _theme.colors().defaultStaticIcon() : _theme.colors().disabledButtonBg();
    _icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(icon.name()));
    _label->setStyleSheet(QStringLiteral("color: %1;").arg(foreground().name()));
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ChangeDownloadFolderButton::changeEvent(QEvent *event)
{
    // Qt also sends this event when a parent's state disables or enables the button, so the
    // colours follow that too.
    if (event->type() == QEvent::EnabledChange)
        recolour();
    QAbstractButton::changeEvent(event);
}

void ChangeDownloadFolderButton::paintEvent(QPaintEvent *)
{
    // The icon and the label draw themselves; no press overlay, and the
    // window's focus ring shows the focus.
}
