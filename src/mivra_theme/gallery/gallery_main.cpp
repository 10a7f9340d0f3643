// Renders every theme component in each design system to PNG files for
// review: mivra_gallery OUTPUT_FOLDER
#include "components/icon_label.h"
#include "components/mivra_app_bar.h"
#include "components/mivra_outlined_button.h"
#include "components/mivra_primary_button.h"
#include "components/mivra_secondary_button.h"
#include "components/mivra_stepper.h"
#include "components/mivra_toggle.h"
#include "components/mivra_tooltip.h"
#include "themes/theme_controller.h"
#include "themes/theme_fonts.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QSvgWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #888; font-size: 11px;"));
    return label;
}

// Makes a widget believe the pointer has entered it, so its hovered look can be captured without a
// mouse. sendEvent() delivers at once, which is why the event may live on the stack.
void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(widget, &enter);
}

// Lays out one row for each kind of button and one column for each state. The controllers have no
// parent, so they are handed back through the list, and they must stay alive while the buttons are
// drawn.
QWidget *buttons(const ThemeController &theme, QList<MivraButtonController *> &keep)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    QFont text = theme.fonts().regular().titleSmall();
    text.setWeight(QFont::Bold);
    const QStringList states{"enabled", "hovered", "disabled", "disabled + hovered"};
    // Row 0 and column 0 hold the captions, hence the + 1 on the positions here and below.
    for (int column = 0; column < states.size(); ++column)
        grid->addWidget(caption(states[column], page), 0, column + 1);
    const QStringList kinds{"primary", "secondary", "outlined"};
    for (int row = 0; row < kinds.size(); ++row) {
        grid->addWidget(caption(kinds[row], page), row + 1, 0);
        for (int column = 0; column < states.size(); ++column) {
            auto *controller = new MivraButtonController;
            keep << controller;
            // The column number encodes the state: 2 and 3 are disabled, odd ones are hovered.
            // Column 3 is therefore both, and column 0 neither.
            if (column >= 2)
                controller->disable();
            MivraButton::Options options{.minWidth = 135, .minHeight = 44, .label = "Next", .textStyle = text};
            MivraButton *button = nullptr;
            if (row == 0)
                button = new MivraPrimaryButton(theme, options, controller, page);
            else if (row == 1)
                button = new MivraSecondaryButton(theme, options, controller, page);
            else
                button = new MivraOutlinedButton(theme, options, controller, page);
            if (column % 2 == 1)
                hover(button);
            grid->addWidget(button, row + 1, column + 1);
        }
    }
    return page;
}

// Builds a four-step stepper and walks it to the given zero-based step. The controller's default
// count of 4 matches the four labels and views; a different number of views would need reset()
// first.
QWidget *stepper(const ThemeController &theme, int step, QList<QObject *> &keep)
{
    auto *controller = new MivraStepperController;
    auto *previous = new MivraButtonController;
    auto *next = new MivraButtonController;
    auto *cancel = new MivraButtonController;
    keep << controller << previous << next << cancel;
    QList<QWidget *> views;
    for (const QString name : {"Vehicle step", "Map step", "USB step", "Download step"}) {
        auto *view = new QLabel(name);
        view->setAlignment(Qt::AlignCenter);
        views << view;
    }
    auto *widget = new MivraStepper({.labels = {"Vehicle", "Map", "USB stick", "Download"},
                                     .steps = views,
                                     .controller = controller,
                                     .previousButtonController = previous,
                                     .infoView = new QLabel("Selection summary"),
                                     .previousButtonIcon = theme.icons().arrow_chevron_left_regular(),
                                     .nextButtonController = next,
                                     .nextButtonLabel = "Next",
                                     .cancelButtonController = cancel,
                                     .cancelButtonLabel = "Cancel"},
                                    theme);
    // Advances through next() as a user would: a step of 2 goes 0, 1, 2. Values above 3 would stay
    // at the last step.
    for (int i = 0; i < step; ++i)
        controller->next();
    // The minimum also binds the adjustSize() in save(), so the picture is at least 1024 × 300.
    widget->setMinimumSize(1024, 300);
    return widget;
}

// Collects the remaining components on one page: app bar, toggles, spinner, tooltip, all icons,
// text samples and pictures.
QWidget *misc(const ThemeController &theme)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *language = new QLabel("EN");
    auto *bar = new MivraAppBar(false, "appBar", language, {}, true, theme);
    bar->setFixedWidth(1024);
    column->addWidget(bar);

    auto *row = new QHBoxLayout;
    row->addWidget(caption("toggle off / on", page));
    // An empty callback is allowed, as the toggle tests it before calling.
    row->addWidget(new MivraToggle({}, false, theme, page));
    row->addWidget(new MivraToggle({}, true, theme, page));
    row->addSpacing(24);
    row->addWidget(caption("busy mark", page));
    auto *spinner = new QLabel(page);
    // The label is the movie's parent and so deletes it; setMovie() alone does not take ownership.
    auto *movie = new QMovie(MivraImages::resolve(theme.images().loadingSpinner()), {}, spinner);
    spinner->setMovie(movie);
    movie->start();
    row->addWidget(spinner);
    row->addSpacing(24);
    auto *tooltip = new MivraTooltip(theme.fonts().regular().bodySmall(), QColor(0xFF666666));
    // A tooltip is built as a top-level window, which grabbing the page would miss. Qt::Widget
    // turns it into an ordinary child. Changing the parent hides a widget, so showText() has to
    // come after this; the position it sets is then replaced by the layout's.
    tooltip->setParent(page, Qt::Widget);
    tooltip->showText(QPoint(0, 0), "A tooltip bubble");
    row->addWidget(tooltip);
    row->addStretch();
    column->addLayout(row);

    auto *icons = new QGridLayout;
    int i = 0;
    // Runs over every icon id and wraps after 18 columns: icon 20 lands in row 20 / 18 = 1, column
    // 20 % 18 = 2.
    for (int id = 0; id < mivraIconIdCount; ++id, ++i)
        icons->addWidget(new IconLabel(theme.icons().getDesignDetail(MivraIconId(id)), 24,
                                       theme.colors().defaultStaticIcon()),
                         i / 18, i % 18);
    column->addLayout(icons);

    // Several scripts in one line show how each typeface, or the font Qt falls back to, renders
    // letters beyond Latin.
    const QString scripts = QString::fromUtf8(
        "English · Ελληνικά · Русский · 日本語 · 한국어 · 中文 · ไทย · Čeština · Türkçe");
    for (const auto &[name, typography] :
         {std::pair{"thin", theme.fonts().thin()}, std::pair{"light", theme.fonts().light()},
          std::pair{"regular", theme.fonts().regular()}, std::pair{"bold", theme.fonts().bold()}}) {
        auto *sample = new QLabel(QString::fromLatin1(name) + ": " + scripts, page);
        sample->setFont(typography.bodyLarge());
        column->addWidget(sample);
        auto *title = new QLabel(QStringLiteral("Title medium (700) – Download Manager"), page);
        title->setFont(typography.titleMedium());
        column->addWidget(title);
    }

    auto *pictures = new QHBoxLayout;
    auto *logo = new QSvgWidget(MivraImages::resolve(theme.images().brandLogo()), page);
    // Drawn at twice the design's measure, so a 28 × 28 logo becomes 56 × 56.
    logo->setFixedSize(qRound(theme.design().logoIconWitdth()) * 2, qRound(theme.design().logoIconHeight()) * 2);
    pictures->addWidget(logo);
    for (const QString &path : {theme.images().welcomePageVehicle(), theme.images().vehiclePlaceHolder()}) {
        auto *picture = new QLabel(page);
        // A picture that cannot be loaded gives a null pixmap, so the label stays empty and the
        // page is still saved.
        picture->setPixmap(QPixmap(MivraImages::resolve(path)));
        pictures->addWidget(picture);
    }
    pictures->addStretch();
    column->addLayout(pictures);
    return page;
}

// Lays the widget out off screen, grabs it and writes it to the path, whose suffix picks the image
// format. The result is false when the image cannot be written.
bool save(QWidget *widget, const QString &path)
{
    // Has to be set before show(), which then does the styling and layout work without putting a
    // window on the screen.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    widget->adjustSize();
    // Lets posted layout and style events run, so the grab does not catch a half-arranged widget.
    QApplication::processEvents();
    const bool saved = widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
    return saved;
}

} // namespace

// Writes five pictures for each design system. Returns 2 for a wrong argument count, 1 if at least
// one picture could not be saved, and 0 otherwise.
int main(int argc, char **argv)
{
    // Built before the argument check because QApplication takes the options it knows out of argc
    // and argv.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mivra_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder itself, along with missing parents.
    output.mkpath(QStringLiteral("."));
    loadThemeFonts();
    bool ok = true;
    for (const DesignSystem system : allDesignSystems) {
        const auto theme = ThemeController::forDesignSystem(system);
        // Applied before the pages are built, so they start with this system's palette, font and
        // style sheet.
        theme->design().themeData().applyTo(application);
        // Makes the name fit for a file name: "Some Name" becomes "some_name".
        const QString prefix = theme->designSystemName().toLower().replace(' ', '_');
        QList<MivraButtonController *> controllers;
        QList<QObject *> keep;
        // With &= the call on the right still runs after an earlier failure, so one bad picture
        // does not stop the others.
        ok &= save(buttons(*theme, controllers), output.filePath(prefix + "_buttons.png"));
        ok &= save(stepper(*theme, 0, keep), output.filePath(prefix + "_stepper_step1.png"));
        // Steps count from 0 in code and from 1 in the file names.
        ok &= save(stepper(*theme, 2, keep), output.filePath(prefix + "_stepper_step3.png"));
        ok &= save(stepper(*theme, 3, keep), output.filePath(prefix + "_stepper_step4.png"));
        ok &= save(misc(*theme), output.filePath(prefix + "_bar_toggle_icons_text.png"));
    }
    return ok ? 0 : 1;
}
