/*
 * Builds a small window with the user's name and mail address and a logout button. userContent()
 * makes the whole widget tree, and the constructor passes it to the MivraPositionedWindow base.
 * The user's data is copied into labels once, so later changes to it do not show. A press on the
 * button runs the caller's callback and does nothing else here.
 */
#include "controls/user_window.h"

#include "components/icon_label.h"
#include "controls/text_label.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a widget without a parent, so the caller has to give it an owner. As a free function it
// needs no UserWindow, which does not exist yet when the base is initialised. Without a user both
// labels are still made, with empty texts.
QWidget *userContent(const std::optional<UserInfo> &user, std::function<void()> onLogout, const ThemeController &theme)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(4);
    const QString colour = QStringLiteral("color: %1;").arg(theme.colors().defaultText().name());
    QString name;
    QString mail;
    if (user) {
        // The space is added even if a part is empty; trimmed() below removes it, so a lone
        // surname has no leading gap and two empty parts leave nothing.
        name = user->businessPartner.givenName + QLatin1Char(' ') + user->businessPartner.surname;
        mail = user->userAccount.mail;
    }
    QLabel *nameLabel = plainLabel(name.trimmed(), content); // the customer record's own text
    nameLabel->setObjectName(QStringLiteral("userName"));
    QFont bold = theme.fonts().bold().bodyMedium();
    bold.setWeight(QFont::Bold);
    nameLabel->setFont(bold);
    nameLabel->setStyleSheet(colour);
    column->addWidget(nameLabel);
    QLabel *mailLabel = plainLabel(mail, content);
    mailLabel->setObjectName(QStringLiteral("userMail"));
    mailLabel->setFont(theme.fonts().thin().bodySmall());
    mailLabel->setStyleSheet(colour);
    column->addWidget(mailLabel);
    column->addSpacing(8);
    auto *line = new QFrame(content);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(theme.colors().divider().name()));
    column->addWidget(line);
    column->addSpacing(4);

    auto *logout = new QPushButton(content);
    logout->setObjectName(QStringLiteral("logoutButton"));
    const QString text = translate(QStringLiteral("profileLogoutButton"));
    // The words sit in a child label and the button has no text of its own, so screen readers need
    // this name.
    logout->setAccessibleName(text);
    logout->setFlat(true);
    logout->setCursor(Qt::PointingHandCursor);
    // The sheet removes the border, so a filled background shows the keyboard focus instead.
    logout->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"
                                         "QPushButton:focus { background: %1; }")
                              .arg(theme.colors().bgProgressBarGrey().name()));
    auto *row = new QHBoxLayout(logout);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    row->addWidget(new IconLabel(theme.icons().logout_regular(), 16, theme.colors().defaultText(), logout));
    auto *label = new QLabel(text, logout);
    label->setFont(bold);
    label->setStyleSheet(colour);
    row->addWidget(label, 1);
    // A push button sizes itself by its own text and icon, not by a layout inside it. The height
    // is therefore taken from the row, once its items are in.
    logout->setMinimumHeight(row->sizeHint().height());
    // The callback moves into the connection and lives as long as the button. Calling an empty
    // std::function would throw, hence the check.
    QObject::connect(logout, &QPushButton::clicked, logout, [onLogout = std::move(onLogout)] {
        if (onLogout)
            onLogout();
    });
    column->addWidget(logout);
    column->addStretch();
    return content;
}

} // namespace

UserWindow::UserWindow(const std::optional<UserInfo> &user, std::function<void()> onLogout,
                       const ThemeController &theme, QWidget *parent)
    : MivraPositionedWindow(size, userContent(user, std::move(onLogout), theme), theme, parent)
{
    setObjectName(QStringLiteral("userWindow"));
}
