#pragma once

#include "controllers/url_launcher.h"

#include <QList>
#include <QUrl>

// Records the addresses the program would open in the browser.
class RecordingUrlLauncher : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) override { return url.isValid(); }
    bool launch(const QUrl &url) override
    {
        launched << url;
        return true;
    }

    QList<QUrl> launched;
};
