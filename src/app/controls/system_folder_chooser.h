#pragma once

#include <QString>

class QWidget;

// The system's folder chooser, modal to the parent's window, opened at start;
// the chosen folder, or empty when the user cancels.
QString chooseFolderWithSystemDialog(QWidget *parent, const QString &start);
