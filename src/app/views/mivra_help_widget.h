#pragma once

#include "controllers/faq_controller.h"
#include "themes/theme_controller.h"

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

    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        FAQController *faq = nullptr;

        Parts() = default;
        template <class Source>
        Parts(const Source &source) : theme(source.theme), faq(source.faq)
        {
        }
    };

    MivraHelpWidget(const Parts &parts, std::function<void()> onClose, QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int index);

private:
    Parts _parts;
    MivraPanelFrame *_frame = nullptr;
};
