#pragma once

#include "themes/theme_controller.h"
#include "utils/file_size_converter.h"

#include <QWidget>

class IconLabel;
class IconTextButton;
class QLabel;
class StageProgressBar;

// The progress view shared by the download and copy areas: an icon and a
// first line, a bar over the unfilled grey, a lower line and up to two
// actions. The owner sets what it shows; the figures are formatted here.
// Screen readers hear the bar named by the first line without its figure.
class ProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressWidget(const ThemeController &theme, QWidget *parent = nullptr);

    void setIcon(const MivraIcon &icon, const QColor &color);
    // The first line; it may carry <b> mark-up. A figure (the percent done)
    // follows the text on screen.
    void setTitle(const QString &text, const QColor &color, const QString &figure = {});
    void setBar(double value, const QColor &color);
    // A moving bar for work whose end cannot be told; setBar ends it.
    void setBusyBar(const QColor &color);
    // A full bar for a stage that waits for the one before it: not started.
    void setWaitingBar(const QColor &color);
    // Hidden while empty.
    void setLowerLine(const QString &text, const QColor &color);
    // Hidden until the owner sets and shows it; the second one stands below the first.
    IconTextButton *action() const { return _action; }
    IconTextButton *secondAction() const { return _secondAction; }
    // Gives the focus to the message (the lower line, else the first line).
    void announce();

    QString title() const;
    double barValue() const { return _barValue; }
    bool isBarBusy() const;
    QColor barColor() const { return _barColor; }
    QString lowerLine() const;

    // Progress counted from 0 to 1: more than all is all, nothing valid is none.
    static double clamped(double progress);
    // Progress × 100 with one decimal, then "%".
    static QString percentText(double progress);
    // Done and total in GB with two decimals: "0.12 GB of 0.40 GB".
    static QString sizeLine(double progress, double totalBytes, const FileSizeConverter &sizes);
    // " (2.5 MB/s)" while there is a speed, else nothing.
    static QString speedText(double averageSpeed);

private:
    void setBarColor(const QColor &color);

    const ThemeController &_theme;
    IconLabel *_icon = nullptr;
    QLabel *_title = nullptr;
    StageProgressBar *_bar = nullptr;
    QLabel *_lower = nullptr;
    IconTextButton *_action = nullptr;
    IconTextButton *_secondAction = nullptr;
    double _barValue = -1;
    QColor _barColor;
};
