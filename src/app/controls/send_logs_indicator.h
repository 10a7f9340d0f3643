#pragma once

#include "themes/theme_controller.h"

#include <QWidget>

class QLabel;
class QMovie;

// The send button's label while logs are uploaded: the brand's busy mark and
// "Sending…"; once the upload has ended, the plain send label.
class SendLogsIndicator : public QWidget
{
    Q_OBJECT

public:
    SendLogsIndicator(const ThemeController &theme, const QFont &font, QWidget *parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return _running; }
    void setColor(const QColor &color);
    QString text() const;

private:
    QLabel *_spinner = nullptr;
    QMovie *_movie = nullptr;
    QLabel *_text = nullptr;
    bool _running = false;
};
