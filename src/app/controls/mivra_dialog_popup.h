#pragma once

#include "themes/theme_controller.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

// One confirmation dialog, shown modally over the whole window: a panel 770
// wide with a close icon, the title, the message (with an optional note) and
// two buttons. It never closes itself: each action decides. Escape acts as
// the close icon. Screen readers see a modal dialog named by the title.
class MivraDialogPopup : public QWidget
{
    Q_OBJECT

public:
    struct Description
    {
        QString title; // texts may carry <b> mark-up
        std::optional<QString> note;
        std::optional<QString> message;
        QString secondaryLabel;
        QString primaryLabel;
        std::function<void()> onSecondary;
        std::function<void()> onPrimary;
        std::function<void()> onClose;
        QSize secondarySize;
        QSize primarySize;
    };

    // Shown at once over the top-level window of anchor; the window's page
    // takes no input until the dialog closes.
    static MivraDialogPopup *show(QWidget *anchor, Description description, const ThemeController &theme);

    void close();
    const Description &description() const { return _description; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MivraDialogPopup(QWidget *window, Description description, const ThemeController &theme);

    Description _description;
    const ThemeController &_theme;
    QPointer<QWidget> _blocked;
    QPointer<QWidget> _previousFocus;
    bool _closed = false;
};
