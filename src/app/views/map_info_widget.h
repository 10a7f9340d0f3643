#pragma once

#include "controllers/warning_widget_controller.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"
#include "validations/download_validator_result.h"

#include <QWidget>

class QFrame;
class QLabel;
class WarningWidget;

// The right part of a map card: the update's name, its size, the stick size
// to use and, when the download folder cannot take it, why.
class MapInfoWidget : public QWidget
{
    Q_OBJECT

public:
    MapInfoWidget(const QString &name, qint64 contentLength, DownloadValidatorResult checkResult,
                  const ThemeController &theme, QWidget *parent = nullptr);

    void setCheckResult(DownloadValidatorResult checkResult);
    QString sizeText() const;
    QString stickSizeText() const;
    QString warningText() const;

private:
    Logger &_logger;
    WarningWidgetController *_warning = nullptr;
    QLabel *_size = nullptr;
    QLabel *_stickSize = nullptr;
    QFrame *_divider = nullptr;
    WarningWidget *_warningWidget = nullptr;
    std::optional<DownloadValidatorResult> _checkResult;
};
