#pragma once

#include "workflow/app_context.h"

#include <QWidget>

#include <functional>

class MivraPanelFrame;

// The settings panel: the downloads and support pages beside their tabs.
// It opens on the downloads page; a page's state goes when another is shown.
class MivraSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageWidth = 715;

    MivraSettingsWidget(const AppContext &context, std::function<void()> onClose, QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int index);

private:
    AppContext _context;
    MivraPanelFrame *_frame = nullptr;
};
