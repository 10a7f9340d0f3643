/*
 * Hands addresses to the desktop through QDesktopServices. The http and https restriction sits in
 * canLaunch() alone, so callers must ask it before launch().
 */
#include "controllers/url_launcher.h"

#include <QDesktopServices>

namespace {

class DesktopUrlLauncher : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) override
    {
        return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    }
    bool launch(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

std::shared_ptr<UrlLauncher> UrlLauncher::system()
{
    // One launcher is made on first use and shared.
    static const auto launcher = std::make_shared<DesktopUrlLauncher>();
    return launcher;
}
