/*
 * Shows a spinner and a label as one row, and keeps flag, spinner, animation and text in step
 * through setRunning(). The constructor ends with that call, which gives the label its first text.
 * Mouse events pass through to the widget beneath, so a button around it still gets its clicks.
 */
#include "controls/send_logs_indicator.h"

#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

SendLogsIndicator::SendLogsIndicator(const ThemeController &theme, const QFont &font, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sendLogsIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Equal stretches on both sides keep the spinner and text centred as a pair.
    row->addStretch(1);
    _spinner = new QLabel(this);
    _spinner->setObjectName(QStringLiteral("busyMark"));
    _spinner->setFixedSize(13, 13);
    // The spinner label is the movie's parent because setMovie() does not take ownership.
    _movie = new QMovie(MivraImages::resolve(theme.images().loadingSpinner()), {}, _spinner);
    _movie->setScaledSize(QSize(13, 13));
    _spinner->setMovie(_movie);
    row->addWidget(_spinner);
    _text = new QLabel(this);
    _text->setFont(font);
    row->addWidget(_text);
    row->addStretch(1);
    setRunning(false);
}

void SendLogsIndicator::setRunning(bool running)
{
    _running = running;
    _spinner->setVisible(running);
    if (running)
        _movie->start();
    else
        _movie->stop();
    _text->setText(translate(running ? QStringLiteral("settingsSupportButtonSending")
                                     : QStringLiteral("settingsSupportButtonSend")));
}

void SendLogsIndicator::setColor(const QColor &color)
{
    // name() gives the colour as #rrggbb, so any transparency is dropped.
    _text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

QString SendLogsIndicator::text() const
{
    return _text->text();
}
