#pragma once

#include "themes/theme_controller.h"

#include <QAbstractButton>

class QLabel;

// A flat button made of a short divider, an open-folder icon and the "Change"
// label. Disabled, icon and label turn grey and clicks do nothing.
class ChangeDownloadFolderButton : public QAbstractButton
{
    Q_OBJECT

public:
    ChangeDownloadFolderButton(const ThemeController &theme, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The colour icon and label are drawn in now.
    QColor foreground() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void recolour();

    const ThemeController &_theme;
    QLabel *_icon = nullptr;
    QLabel *_label = nullptr;
};
