#pragma once

#include "themes/theme_controller.h"

#include <QFrame>

class QLineEdit;
class IconButton;

// A one-line text field in a thin frame, with a hint while it is empty and a
// clear icon at its right end.
class ClearableTextField : public QFrame
{
    Q_OBJECT

public:
    // objectName: the text field's (the clear icon's adds "Clear"); name and
    // clearName: what a screen reader calls the field and its clear icon.
    ClearableTextField(const QString &objectName, const QString &name, int maxLength, const QString &hint,
                       const QString &clearName, const ThemeController &theme, QWidget *parent = nullptr);

    QString text() const;
    QLineEdit *lineEdit() const { return _edit; }
    // Wide enough to show the sample whole beside the clear icon.
    void fitWidthTo(const QString &sample);

signals:
    // The user changed the text, by typing or with the clear icon.
    void edited(const QString &text);
    void cleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *_edit = nullptr;
    IconButton *_clear = nullptr;
};
