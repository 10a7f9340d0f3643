/*
 * Builds a fixed-width column of tabs, a page area beside it and a close button floating over
 * both. A tab press does not change the page by itself: it is emitted as tabPressed, and whoever
 * listens answers with showPage, which marks the tab and swaps the page. The frame takes over each
 * page it is given and disposes of it when the next one comes. The close button lies outside the
 * layouts, so resizeEvent places it and showPage keeps it on top.
 */
#include "controls/mivra_panel_frame.h"

#include "components/app_bar_action_button.h"
#include "components/icon_label.h"
#include "controls/accessible_group.h"
#include "controls/heading_label.h"
#include "controls/mivra_vertical_nav_tab.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// These place the visible icon, not the button: resizeEvent moves the button out by closePadding
// so that the icon itself lands here.
constexpr int closeTop = 31;
constexpr int closeRight = 46;
constexpr int closeSize = 24;
constexpr int closePadding = 4; // the button's own inset around the icon
} // namespace

MivraPanelFrame::MivraPanelFrame(const QString &title, const QList<Tab> &tabs, int pageWidth,
                                 std::function<void()> onClose, const ThemeController &theme, QWidget *parent)
    : QWidget(parent)
{
    const MivraColors &colors = theme.colors();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.appBg());
    setPalette(palette);

    // The right margin is what the default width leaves over: a pageWidth of 700 gives 1024 - 230
    // - 700 = 94 pixels.
    auto *row = new QHBoxLayout(this);
    // The room right of the page stays as in the default window: a narrower
    // window narrows the page, and the close icon keeps its place beside it.
    row->setContentsMargins(0, 0, defaultWidth - columnWidth - pageWidth, 0);
    row->setSpacing(0);

    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("panelColumn"));
    column->setFixedWidth(columnWidth);
    column->setMinimumHeight(columnHeight);
    column->setAutoFillBackground(true);
    QPalette columnPalette = column->palette();
    columnPalette.setColor(QPalette::Window, colors.activationCodeBg());
    column->setPalette(columnPalette);
    auto *tabsColumn = new QVBoxLayout(column);
    tabsColumn->setContentsMargins(0, 32, 0, 24);
    tabsColumn->setSpacing(8);
    auto *heading = new HeadingLabel(title, theme.fonts().regular().bodyLarge(), colors.defaultText(), column);
    heading->setObjectName(QStringLiteral("panelTitle"));
    heading->setContentsMargins(20, 0, 16, 16);
    tabsColumn->addWidget(heading);
    auto *tabList = new AccessibleGroup(QAccessible::PageTabList, column);
    tabList->setObjectName(QStringLiteral("panelTabs"));
    tabList->setAccessibleName(title);
    auto *tabRows = new QVBoxLayout(tabList);
    tabRows->setContentsMargins(0, 0, 0, 0);
    tabRows->setSpacing(tabsColumn->spacing());
    // The index is captured by value, so each tab reports its own position in the list. Tabs start
    // unselected until showPage marks one.
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        auto *tab = new MivraVerticalNavTab([this, i] { emit tabPressed(int(i)); }, tabs.at(i).label, tabs.at(i).icon,
                                            false, theme, tabList);
        tab->setObjectName(tabs.at(i).objectName);
        tab->setAccessibleName(tabs.at(i).label);
        _tabs << tab;
        tabRows->addWidget(tab);
    }
    tabsColumn->addWidget(tabList);
    tabsColumn->addStretch(1);
    row->addWidget(column);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("panelPageArea"));
    // Its width where the window has room, less in a narrow window.
    area->setMaximumWidth(pageWidth);
    _pageArea = new QVBoxLayout(area);
    _pageArea->setContentsMargins(0, 0, 0, 0);
    // The area has the only stretch factor, so it takes the spare width up to its maximum; the
    // empty stretch after it takes what is left beyond that.
    row->addWidget(area, 1);
    row->addStretch(0);

    auto *icon = new IconLabel(theme.icons().close_regular(), closeSize, colors.defaultStaticIcon());
    _close = new AppBarActionButton(icon, std::move(onClose), 0, true, false, this);
    _close->setObjectName(QStringLiteral("panelCloseButton"));
    _close->setAccessibleName(translate(QStringLiteral("accessibilityClose")));
    _close->setToolTip(_close->accessibleName());
    // No layout manages this button, so its size has to be set by hand.
    _close->resize(_close->sizeHint());
    _close->raise();
}

void MivraPanelFrame::showPage(int index, QWidget *page)
{
    _index = index;
    // An index outside the list, such as -1, leaves every tab unmarked.
    for (qsizetype i = 0; i < _tabs.size(); ++i)
        _tabs.at(i)->setSelected(i == index);
    // The old page is deleted later, not at once, so a call that comes from one of its own
    // handlers can still return into it. The new page must therefore be a different widget from
    // the one shown.
    if (_page) {
        _pageArea->removeWidget(_page);
        _page->hide();
        _page->deleteLater();
    }
    _page = page;
    if (page) {
        page->setParent(_pageArea->parentWidget());
        _pageArea->addWidget(page);
        page->show();
    }
    _close->raise();
}

void MivraPanelFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a width of 1024 the button goes to x = 1024 - 46 - 24 - 4 = 950 and y = 31 - 4 = 27,
    // which puts the icon at 954, 31 with its right edge 46 from the frame's.
    _close->move(width() - closeRight - closeSize - closePadding, closeTop - closePadding);
}
