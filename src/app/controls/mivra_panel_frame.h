#pragma once

#include "themes/mivra_icon.h"
#include "themes/theme_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppBarActionButton;
class MivraVerticalNavTab;
class QVBoxLayout;

// The frame of the settings and help panels: a titled side column with one
// tab per page at the left (a tab list named by the title, for screen
// readers), the shown page at the right and a close icon at the top right
// corner.
class MivraPanelFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 230;
    static constexpr int columnHeight = 524;
    // Its width in the program's default window.
    static constexpr int defaultWidth = 1024;

    struct Tab
    {
        QString label;
        MivraIcon icon;
        QString objectName;
    };

    MivraPanelFrame(const QString &title, const QList<Tab> &tabs, int pageWidth, std::function<void()> onClose,
                    const ThemeController &theme, QWidget *parent = nullptr);

    // Marks the tab and shows the page in place of the previous one, which goes.
    void showPage(int index, QWidget *page);
    int currentIndex() const { return _index; }
    QWidget *page() const { return _page; }

signals:
    void tabPressed(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<MivraVerticalNavTab *> _tabs;
    QVBoxLayout *_pageArea = nullptr;
    QPointer<QWidget> _page;
    AppBarActionButton *_close = nullptr;
    int _index = -1;
};
