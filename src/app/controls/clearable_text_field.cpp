/*
 * Joins a line edit and a clear icon in one framed row that acts as a single field. Typing and
 * clearing both end in edited(), so a listener can follow the user's changes with that signal
 * alone; cleared() adds that the icon was used. The line edit has no border, so an event filter
 * copies its focus state into the frame's "focused" property, which the style sheet turns into a
 * border colour.
 */
#include "controls/clearable_text_field.h"

#include "controls/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QLineEdit>

ClearableTextField::ClearableTextField(const QString &objectName, const QString &name, int maxLength,
                                       const QString &hint, const QString &clearName, const ThemeController &theme,
                                       QWidget *parent)
    : QFrame(parent)
{
    const MivraColors &colors = theme.colors();
    // Set before the style sheet is built, which selects the frame by this name and so leaves the
    // child widgets alone.
    setObjectName(objectName + QStringLiteral("Frame"));
    setMinimumHeight(44);
    setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 4px; background: %3; }"
                                 "#%1[focused=\"true\"] { border-color: %4; }")
                      .arg(this->objectName(), colors.divider().name(), colors.appBg().name(),
                           colors.selectedBorderColor().name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(4);

    _edit = new QLineEdit(this);
    _edit->setObjectName(objectName);
    _edit->setAccessibleName(name);
    _edit->setMaxLength(maxLength);
    _edit->setPlaceholderText(hint);
    _edit->setFrame(false);
    _edit->setFont(theme.fonts().regular().bodyMedium());
    _edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }")
                             .arg(colors.defaultText().name()));
    row->addWidget(_edit, 1);
    // Unlike textChanged, textEdited stays silent when the program sets the text, so filling the
    // field through lineEdit() does not emit edited().
    connect(_edit, &QLineEdit::textEdited, this, &ClearableTextField::edited);
    // The frame shows where the keyboard is.
    _edit->installEventFilter(this);

    _clear = new IconButton(
        theme.icons().close_regular(), 16, colors.secondaryText(), clearName,
        [this] {
            _edit->clear();
            _edit->setFocus(Qt::OtherFocusReason);
            // clear() does not emit textEdited, so the signal is sent by hand; text() is already
            // empty by then.
            emit edited(QString());
            emit cleared();
        },
        this);
    _clear->setObjectName(objectName + QStringLiteral("Clear"));
    row->addWidget(_clear, 0, Qt::AlignVCenter);
}

void ClearableTextField::fitWidthTo(const QString &sample)
{
    const QMargins margins = layout()->contentsMargins();
    // The line edit keeps a few pixels of its own around the text.
    const int text = _edit->fontMetrics().horizontalAdvance(sample) + 8;
    // Adds up the row, with 2 for the border at both sides: a 100-pixel sample and a 24-pixel icon
    // need 12 + 108 + 4 + 24 + 4 + 2 = 154.
    setMinimumWidth(margins.left() + text + layout()->spacing() + _clear->sizeHint().width() + margins.right() + 2);
}

QString ClearableTextField::text() const
{
    return _edit->text();
}

bool ClearableTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        setProperty("focused", event->type() == QEvent::FocusIn);
        // A change of property does not make Qt evaluate the style sheet again; polishing anew
        // does.
        style()->unpolish(this);
        style()->polish(this);
    }
    return QFrame::eventFilter(watched, event);
}
