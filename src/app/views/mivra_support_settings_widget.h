#pragma once

#include "components/mivra_button_controller.h"
#include "service/metrics_logs_service/metrics_logs_service.h"
#include "themes/theme_controller.h"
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

    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        std::function<std::shared_ptr<MetricsLogsService>()> metricsLogsService;

        Parts() = default;
        template <class Source>
        Parts(const Source &source) : theme(source.theme), metricsLogsService(source.metricsLogsService)
        {
        }
    };

    explicit MivraSupportSettingsWidget(const Parts &parts, QWidget *parent = nullptr);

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

    Parts _parts;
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
