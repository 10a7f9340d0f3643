#pragma once

#include "config/legal_notice.h"
#include "themes/theme_controller.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// The help panel's About page: what the program is, its version and the
// brand's legal notice.
class MivraAboutWidget : public QWidget
{
    Q_OBJECT

public:
    // The version is read once, after the page is first shown.
    explicit MivraAboutWidget(const ThemeController &theme, std::function<QString()> readVersion = {},
                              QWidget *parent = nullptr);

    const std::optional<QString> &version() const { return _version; }

    // The legal notice's lines in the current language; a line whose text is
    // empty in that language is left out (publisher and more-info always stay).
    static QStringList legalNoticeLines(const LegalNotice &notice, const QString &brandService);

signals:
    void versionRead();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    std::function<QString()> _readVersion;
    std::optional<QString> _version;
    bool _shown = false;
    QLabel *_versionLabel = nullptr;
};
