#pragma once

#include "workflow/app_context.h"

#include <QWidget>

#include <functional>

class MivraPanelFrame;

// The help panel: the frequently asked questions and the About page beside
// their tabs. It opens on the questions.
class MivraHelpWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageWidth = 769;

    MivraHelpWidget(const AppContext &context, std::function<void()> onClose, QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int index);

private:
    AppContext _context;
    MivraPanelFrame *_frame = nullptr;
};
