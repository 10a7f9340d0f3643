/*
 * Lays out a code in a shaded box under a heading with an information icon, and puts a wrapping
 * note below the box. The constructor does all the building, and nothing here changes the code
 * afterwards. The label is the only place the code is kept, so code() reads it back from there.
 */
#include "controls/unlock_code.h"

#include "components/icon_label.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UnlockCode::UnlockCode(const QString &code, const QString &brandKey, const ThemeController &theme, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UnlockCode"));
    const MivraColors &colors = theme.colors();
    const QString textColour = QStringLiteral("color: %1;").arg(colors.defaultText().name());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("unlockCodeBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the background to the box; a bare rule would also reach the labels
    // inside it.
    box->setStyleSheet(QStringLiteral("#unlockCodeBox { background: %1; }").arg(colors.activationCodeBg().name()));
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(16, 12, 16, 14);
    inside->setSpacing(6);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(6);
    auto *heading = new QLabel(translate(QStringLiteral("finalMessageUnlockCode")), box);
    QFont bold = theme.fonts().regular().bodySmall();
    bold.setWeight(QFont::Bold);
    heading->setFont(bold);
    heading->setStyleSheet(textColour);
    headingRow->addWidget(heading);
    auto *info = new IconLabel(theme.icons().information_regular(), 20, colors.infoIDefaultColor(), box);
    info->setObjectName(QStringLiteral("ActivationCodeToolTip"));
    const QString tip = translate(QStringLiteral("finalTooltipMessage1"));
    info->setToolTip(tip);
    // The tooltip needs a hovering mouse, so the same text is given to screen readers as the
    // icon's name.
    info->setAccessibleName(tip);
    headingRow->addWidget(info);
    headingRow->addStretch(1);
    inside->addLayout(headingRow);
    _code = new QLabel(code, box);
    _code->setObjectName(QStringLiteral("unlockCodeValue"));
    QFont codeFont = theme.fonts().regular().titleSmall();
    // Adds 2.5 pixels after each character to make the code easier to copy by eye; eight
    // characters grow by 20 pixels.
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    _code->setFont(codeFont);
    _code->setStyleSheet(textColour);
    // The default format guesses from the content; this one shows characters such as < and & as
    // they are.
    _code->setTextFormat(Qt::PlainText);
    // Selectable with the mouse and the keyboard, so the code can be copied.
    _code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Has to follow the interaction flags: selecting by keyboard sets the policy to click focus,
    // and the Tab key would then pass the code by.
    _code->setFocusPolicy(Qt::StrongFocus);
    _code->setCursor(Qt::IBeamCursor);
    _code->setAccessibleName(translate(QStringLiteral("finalMessageUnlockCode")));
    inside->addWidget(_code);
    column->addWidget(box);

    // brandKey serves only as translate()'s "brand" argument for this note.
    auto *note = new QLabel(translate(QStringLiteral("finalTooltipMessage2"), {{QStringLiteral("brand"), brandKey}}),
                            this);
    note->setObjectName(QStringLiteral("unlockCodeNote"));
    note->setWordWrap(true);
    note->setFont(theme.fonts().thin().bodySmall());
    note->setStyleSheet(textColour);
    column->addWidget(note);
}

QString UnlockCode::code() const
{
    return _code->text();
}
