#pragma once

#include "controllers/download_controller.h"
#include "exceptions/app_exception.h"
#include "exceptions/cancelled_validation_exception.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>

// A download controller whose package comes from an address the test gives
// (a loopback backend with its faults), with the real MD5 check of the file.
// The test decides whether setup fails and whether the source check passes,
// and may pace the check so that it can be caught running.
class BackendDownloadController : public DownloadController
{
public:
    BackendDownloadController(std::shared_ptr<DownloadManager> manager, QUrl packageUrl)
        : DownloadController(nullptr, nullptr, std::move(manager)), url(std::move(packageUrl))
    {
    }

    QCoro::Task<> setupDownload(QString, QString, QString) override
    {
        ++setups;
        if (setupDelay.count() > 0) {
            QPointer self(this);
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(setupDelay);
            co_await timer;
            if (!self)
                co_return;
        }
        if (setupFails)
            throw AppException(QStringLiteral("The file service's answer has no Location header."));
        setDownloadUrl(url.toString());
        co_return;
    }

    bool validateSourceChecksum(const QString &checksum) override
    {
        DownloadController::validateSourceChecksum(checksum); // the expected digest
        return sourceMatches;
    }

    QCoro::Task<bool> validateDownloadedFileChecksum(QString path) override
    {
        if (verifyStep.count() > 0) {
            QPointer self(this);
            const auto run = startValidationRun();
            _validationProgress.setValue(0.0);
            for (int step = 0; step < 100; ++step) {
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(verifyStep);
                co_await timer;
                if (!self || run->load())
                    throw CancelledValidationException();
                _validationProgress.setValue((step + 1) / 200.0);
            }
        }
        auto checking = DownloadController::validateDownloadedFileChecksum(path);
        co_return co_await std::move(checking);
    }

    QUrl url;
    bool setupFails = false;
    // How long the set-up takes; zero: at once.
    std::chrono::milliseconds setupDelay{0};
    bool sourceMatches = true;
    // Zero: the check reads the file at once; else it first counts to 50 % in steps of this length.
    std::chrono::milliseconds verifyStep{0};
    int setups = 0;
};
