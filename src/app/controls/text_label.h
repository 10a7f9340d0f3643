#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// A label that shows its text as the characters it holds, never as mark-up:
// the one to use for anything from outside (names, labels, paths, answers).
QLabel *plainLabel(const QString &text = {}, QWidget *parent = nullptr);

// A wrapping plain label in the font and colour given.
QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent);

// The same label showing a translated text's <b> mark-up.
QLabel *richLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent);

// The font at weight 700.
QFont weighted(QFont font);
