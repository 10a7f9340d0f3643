#pragma once

#include "themes/theme_controller.h"

#include <QWidget>

class QLabel;

// The activation code a head unit wants typed in: a shaded box with the code
// (selectable, so it can be copied) and a note below.
class UnlockCode : public QWidget
{
    Q_OBJECT

public:
    UnlockCode(const QString &code, const QString &brandKey, const ThemeController &theme, QWidget *parent = nullptr);

    QString code() const;

private:
    QLabel *_code = nullptr;
};
