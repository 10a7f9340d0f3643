/*
 * Runs the system's folder dialog, blocking until it closes, and returns the path with the
 * platform's separators, so C:/Maps becomes C:\Maps on Windows.
 */
#include "controls/system_folder_chooser.h"

#include "utils/translations.h"

#include <QDir>
#include <QFileDialog>

QString chooseFolderWithSystemDialog(QWidget *parent, const QString &start)
{
    // Without a parent the dialog simply has no owner window.
    const QString folder = QFileDialog::getExistingDirectory(parent ? parent->window() : nullptr,
                                                             translate(
                                                                 QStringLiteral("settingsDownloadsLabelLocation")),
                                                             start, QFileDialog::ShowDirsOnly);
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder);
}
