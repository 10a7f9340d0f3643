#pragma once

#include <QUrl>

#include <memory>

// Opens addresses in the system's browser; tests record them instead.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    virtual bool canLaunch(const QUrl &url) = 0;
    virtual bool launch(const QUrl &url) = 0;

    // The desktop's default browser.
    static std::shared_ptr<UrlLauncher> system();
};
