/*
 * Fills a scrolling window with one button per supported language and marks the current one in
 * bold with a checkmark. The rows are built once, before the window itself, and each carries its
 * own copy of the close callback. A click runs that callback, then switches the language and logs
 * the choice.
 */
#include "controls/language_window.h"

#include "components/icon_label.h"
#include "controls/thin_scroll_area.h"
#include "utils/logger.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget *languageList(std::function<void()> onClose, const ThemeController &theme)
{
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    // Upper case to compare with the codes in the list; the click handler turns a code back to
    // lower case for setLanguage().
    const QString current = Translations::instance().language().toUpper();
    for (const auto &[code, name] : Translations::supportedLanguages()) {
        const bool selected = code.contains(current);
        auto *row = new QPushButton(list);
        row->setObjectName(QStringLiteral("language_") + code);
        row->setAccessibleName(code + QStringLiteral(" - ") + name);
        row->setCheckable(true);
        row->setChecked(selected);
        row->setCursor(Qt::PointingHandCursor);
        row->setFlat(true);
        row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; color: %1; }"
                                          "QPushButton:focus { background: %2; }")
                               .arg(theme.colors().defaultText().name(), theme.colors().bgProgressBarGrey().name()));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(20, 5, 16, 5);
        auto *text = new QLabel(code + QStringLiteral(" - ") + name, row);
        QFont font = theme.fonts().regular().bodyMedium();
        font.setWeight(selected ? QFont::Bold : QFont::Normal);
        text->setFont(font);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors().defaultText().name()));
        layout->addWidget(text, 1);
        if (selected)
            layout->addWidget(
                new IconLabel(theme.icons().checkmark_regular(), 20, theme.colors().defaultStaticIcon(), row));
        // A push button works out its size from its own text, which is empty here, not from the
        // layout inside it. Without this minimum the row could be lower than its label.
        row->setMinimumHeight(layout->sizeHint().height());
        // The init captures copy code and name, so the handler does not depend on the loop's
        // entry. The close callback runs before the language changes, and an empty one is skipped.
        QObject::connect(row, &QPushButton::clicked, row, [onClose, code = code, name = name] {
            if (onClose)
                onClose();
            Translations::instance().setLanguage(code.toLower());
            Logger::get(QStringLiteral("MivraLanguageWindow"))
                .info(QStringLiteral("Set language to: ") + code + QStringLiteral(" - ") + name);
        });
        column->addWidget(row);
    }
    return list;
}

} // namespace

// The list is built while the base class arguments are evaluated, so it starts without a parent
// and is handed to the scroll area. The size can be used this early because it is a static
// constant.
LanguageWindow::LanguageWindow(std::function<void()> onClose, const ThemeController &theme, QWidget *parent)
    : MivraPositionedWindow(size, new ThinScrollArea(languageList(std::move(onClose), theme), theme), theme, parent)
{
    setObjectName(QStringLiteral("languageWindow"));
}
