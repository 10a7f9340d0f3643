#pragma once

#include "components/mivra_button_controller.h"
#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QWidget>

#include <optional>

class ConsentCheckBox;
class MivraPrimaryButton;
class QLabel;
class SendLogsIndicator;

// The settings panel's support page: with the user's consent, sends the log
// files to the support backend and shows the case id it answers, or why it
// could not.
class MivraSupportSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    enum class Status { none, success, error, limitExceeded };

    explicit MivraSupportSettingsWidget(const AppContext &context, QWidget *parent = nullptr);

    // The message shown for an outcome (empty for none and success).
    static QString messageKey(Status status);

    bool consent() const { return _consent; }
    bool isSending() const { return _sending; }
    Status status() const { return _status; }
    const std::optional<QString> &caseId() const { return _caseId; }

    void refresh();
    void setConsent(bool consent);
    // Starts one upload, when consent is given and none runs.
    void sendLogs();

signals:
    void uploadEnded();

private:
    QCoro::Task<> runUpload();

    AppContext _context;
    const ThemeController &_theme;
    Logger &_logger;
    std::shared_ptr<MetricsLogsService> _service;
    bool _consent = false;
    bool _sending = false;
    Status _status = Status::none;
    std::optional<QString> _caseId;
    MivraButtonController _sendController;
    ConsentCheckBox *_checkBox = nullptr;
    MivraPrimaryButton *_send = nullptr;
    SendLogsIndicator *_indicator = nullptr;
    QLabel *_error = nullptr;
    QWidget *_result = nullptr;
    QLabel *_caseIdLabel = nullptr;
    QLabel *_limit = nullptr;
};
