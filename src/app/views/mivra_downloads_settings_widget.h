#pragma once

#include "controllers/warning_widget_controller.h"
#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QWidget>

#include <optional>

class ChangeDownloadFolderButton;
class MivraToggle;
class QLabel;

// The settings panel's downloads page: the download folder with its checks
// and warning, the free space of its disk and the keep-files option.
class MivraDownloadsSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MivraDownloadsSettingsWidget(const AppContext &context, QWidget *parent = nullptr);

    bool keepFiles() const { return _keepFiles; }
    // Free space of the folder's disk in GB with two decimals; none until known.
    const std::optional<QString> &freeSpace() const { return _freeSpace; }
    const WarningWidgetController &warning() const { return _warning; }
    // A download or copy runs on the last step: the folder stays as it is.
    bool isFolderChangeBlocked() const;

    void refresh();
    // Asks for a new folder, checks it and stores it when it passes.
    void changeFolder();
    void toggleKeepFiles();

signals:
    // A folder change or a free-space reading has ended (also when it failed).
    void folderChecked();
    void freeSpaceRead();

private:
    QCoro::Task<> runChangeFolder();
    QCoro::Task<> updateFreeSpace();
    QCoro::Task<> storeKeepFiles(bool keep);

    AppContext _context;
    const ThemeController &_theme;
    Logger &_logger;
    bool _keepFiles;
    std::optional<QString> _freeSpace;
    WarningWidgetController _warning;
    bool _checking = false;
    quint64 _spaceReading = 0;
    QLabel *_folder = nullptr;
    ChangeDownloadFolderButton *_change = nullptr;
    QLabel *_space = nullptr;
    MivraToggle *_toggle = nullptr;
    QLabel *_toggleState = nullptr;
};
