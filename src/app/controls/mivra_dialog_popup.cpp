/*
 * Lays a dimmed sheet over a whole window with a dialog panel in its middle. show() builds the
 * popup as a child of the window, sizes it and moves the focus into it; the constructor remembers
 * the old focus and disables the page behind. Buttons, close icon and Escape only run the
 * callbacks in the description, so the owner has to call close(), which undoes those steps, emits
 * closed() and schedules the deletion. An event filter on the window keeps the sheet at the
 * window's size.
 */
#include "controls/mivra_dialog_popup.h"

#include "components/accessible_factory.h"
#include "components/icon_label.h"
#include "components/mivra_outlined_button.h"
#include "components/mivra_primary_button.h"
#include "controls/icon_button.h"
#include "controls/text_label.h"
#include "utils/styled_string.h"
#include "utils/translations.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

// The dialog as screen readers see it: a modal dialog named by its title.
class AccessibleDialog : public QAccessibleWidget
{
public:
    explicit AccessibleDialog(MivraDialogPopup *popup) : QAccessibleWidget(popup, QAccessible::Dialog) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

} // namespace

MivraDialogPopup *MivraDialogPopup::show(QWidget *anchor, Description description, const ThemeController &theme)
{
    QWidget *window = anchor->window();
    auto *popup = new MivraDialogPopup(window, std::move(description), theme);
    // No layout places the popup, so it is sized by hand here and again on each resize of the
    // window.
    popup->setGeometry(window->rect());
    // The qualified name is needed because the static show() hides the one inherited from QWidget.
    popup->QWidget::show();
    popup->raise();
    // Focus starts on the secondary button, found by its object name; renaming that button would
    // leave the focus unset.
    if (auto *first = popup->findChild<QWidget *>(QStringLiteral("dialogSecondaryButton")))
        first->setFocus(Qt::PopupFocusReason);
    return popup;
}

MivraDialogPopup::MivraDialogPopup(QWidget *window, Description description, const ThemeController &theme)
    : QWidget(window), _description(std::move(description)), _theme(theme)
{
    AccessibleFactory<MivraDialogPopup>::install(
        [](MivraDialogPopup *popup) -> QAccessibleInterface * { return new AccessibleDialog(popup); });
    setObjectName(QStringLiteral("dialogPopup"));
    // The title goes through HTML to plain text, so screen readers get the words without the bold
    // mark-up.
    setAccessibleName(QTextDocumentFragment::fromHtml(styledHtml(_description.title)).toPlainText());
    // Must come before the page is disabled, because disabling a widget that has the focus takes
    // the focus away.
    _previousFocus = QApplication::focusWidget();
    // Everything else in the window is out of reach while the dialog is open.
    if (auto *main = qobject_cast<QMainWindow *>(window))
        _blocked = main->centralWidget();
    // Only the central widget is disabled. The popup is a child of the window itself and so stays
    // usable. In a window that is not a QMainWindow nothing is disabled.
    if (_blocked)
        _blocked->setEnabled(false);
    window->installEventFilter(this);

    const MivraColors &colors = _theme.colors();
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("dialogPanel"));
    panel->setFixedWidth(770);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colors.appBg());
    panel->setPalette(palette);
    outer->addWidget(panel, 0, Qt::AlignCenter);

    auto *column = new QVBoxLayout(panel);
    // The right margin is only 16 so that the close icon can sit near the edge. The text and the
    // buttons add 24 of their own, which makes 40 and matches the left side.
    column->setContentsMargins(40, 16, 16, 32);
    column->setSpacing(0);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    // The callback is looked up in the stored description at the moment of the press, and an empty
    // one does nothing. The two buttons below work the same way.
    auto *closeIcon = new IconButton(
        _theme.icons().close_regular(), 24, colors.defaultStaticIcon(), translate(QStringLiteral("accessibilityClose")),
        [this] {
            if (_description.onClose)
                _description.onClose();
        },
        panel);
    closeIcon->setObjectName(QStringLiteral("dialogCloseButton"));
    closeRow->addWidget(closeIcon);
    column->addLayout(closeRow);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 24, 0);
    body->setSpacing(12);
    QLabel *title = richLabel(_description.title, _theme.fonts().light().displayLarge(), colors.defaultText(), panel);
    title->setObjectName(QStringLiteral("dialogTitle"));
    body->addWidget(title);
    // The note belongs to the message: a description with a note but no message shows neither.
    if (_description.message) {
        QLabel *message = richLabel(*_description.message, _theme.fonts().regular().bodyLarge(), colors.defaultText(),
                                    panel);
        message->setObjectName(QStringLiteral("dialogMessage"));
        body->addWidget(message);
        if (_description.note) {
            auto *noteRow = new QHBoxLayout;
            noteRow->setSpacing(8);
            auto *icon = new IconLabel(_theme.icons().information_regular(), 13, colors.infoIDefaultColor(), panel);
            icon->setObjectName(QStringLiteral("dialogNoteIcon"));
            noteRow->addWidget(icon, 0, Qt::AlignTop);
            QLabel *note = richLabel(*_description.note, _theme.fonts().regular().bodyMedium(), colors.secondaryText(),
                                     panel);
            note->setObjectName(QStringLiteral("dialogNote"));
            noteRow->addWidget(note, 1);
            body->addLayout(noteRow);
        }
    }
    column->addLayout(body);
    column->addSpacing(32);

    QFont buttonFont = _theme.fonts().regular().bodyMedium();
    buttonFont.setWeight(QFont::Bold);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 24, 0);
    buttons->setSpacing(24);
    buttons->addStretch();
    auto *secondary = new MivraOutlinedButton(_theme,
                                              {.minWidth = double(_description.secondarySize.width()),
                                               .minHeight = double(_description.secondarySize.height()),
                                               .label = _description.secondaryLabel,
                                               .textStyle = buttonFont,
                                               .action =
                                                   [this] {
                                                       if (_description.onSecondary)
                                                           _description.onSecondary();
                                                   }},
                                              nullptr, panel);
    secondary->setObjectName(QStringLiteral("dialogSecondaryButton"));
    buttons->addWidget(secondary);
    auto *primary = new MivraPrimaryButton(_theme,
                                           {.minWidth = double(_description.primarySize.width()),
                                            .minHeight = double(_description.primarySize.height()),
                                            .label = _description.primaryLabel,
                                            .textStyle = buttonFont,
                                            .action =
                                                [this] {
                                                    if (_description.onPrimary)
                                                        _description.onPrimary();
                                                }},
                                           nullptr, panel);
    primary->setObjectName(QStringLiteral("dialogPrimaryButton"));
    buttons->addWidget(primary);
    column->addLayout(buttons);
}

// The way to end the dialog, since it gives the page its input back. It hides QWidget::close(),
// which is not virtual, so a call through a plain QWidget pointer would skip these steps.
void MivraDialogPopup::close()
{
    if (_closed)
        return;
    // Set before anything else happens, so a second call, even from a handler of closed(), returns
    // at once and the signal is emitted a single time.
    _closed = true;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // Enabled before the focus is given back, because a disabled widget does not accept focus.
    if (_blocked)
        _blocked->setEnabled(true);
    hide();
    // The guarded pointer turns null if that widget was destroyed while the dialog was open; the
    // focus is then left alone.
    if (_previousFocus)
        _previousFocus->setFocus(Qt::PopupFocusReason);
    // Handlers run with the page usable again and the popup hidden but still alive.
    emit closed();
    // Deletion waits for the event loop, as close() may be called from a callback of one of the
    // popup's own buttons, which is still running.
    deleteLater();
}

// Follows the window's size and passes the event on, so the window still handles its own resize.
bool MivraDialogPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void MivraDialogPopup::keyPressEvent(QKeyEvent *event)
{
    // Returning without the base class keeps the event accepted, so Escape does not travel on to
    // the window.
    if (event->key() == Qt::Key_Escape) {
        if (_description.onClose)
            _description.onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MivraDialogPopup::paintEvent(QPaintEvent *)
{
    // A scrim over the page behind the dialog.
    QPainter painter(this);
    // An alpha of 0x66 is 102 out of 255, so the page shows through a 40 percent black.
    painter.fillRect(rect(), QColor(0, 0, 0, 0x66));
}
