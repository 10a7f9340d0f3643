/*
 * Builds the about page: title, message, version line and an expandable legal notice. The
 * constructor creates the content with an empty version; the first showEvent() then queues the
 * call to _readVersion, stores its result, refreshes the label and emits versionRead().
 * legalNoticeLines() assembles the notice from translations and the brand's LegalNotice, leaving
 * out optional lines whose translation is empty.
 */
#include "views/mivra_about_widget.h"

#include "controls/mivra_expansion_panel.h"
#include "controls/heading_label.h"
#include "controls/text_label.h"
#include "utils/brand_text.h"
#include "utils/package_info.h"
#include "utils/translations.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

// An empty readVersion is replaced by PackageInfo::shownVersion(), so _readVersion can be called
// later without a test.
MivraAboutWidget::MivraAboutWidget(const ThemeController &theme, std::function<QString()> readVersion, QWidget *parent)
    : QWidget(parent), _readVersion(readVersion ? std::move(readVersion) : [] { return PackageInfo::shownVersion(); })
{
    setObjectName(QStringLiteral("aboutPage"));
    const MivraColors &colors = theme.colors();
    const MivraFonts &fonts = theme.fonts();
    const QColor text = colors.defaultText();
    const QFont light = fonts.light().bodySmall();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 31, 60, 24);
    column->setSpacing(0);
    column->addWidget(new HeadingLabel(translate(QStringLiteral("helpAboutTitle")),
                                       weighted(fonts.regular().bodyMedium()), text, this));
    column->addSpacing(8);
    column->addWidget(textLabel(translate(QStringLiteral("helpAboutMessage"), {{QStringLiteral("brand"), getBrand()}}),
                                light, text, this));
    column->addSpacing(16);
    _versionLabel = textLabel(QString(), weighted(fonts.regular().bodySmall()), colors.versionText(), this);
    _versionLabel->setObjectName(QStringLiteral("aboutVersion"));
    // Lets the user select and copy the version with the mouse.
    _versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_versionLabel);
    column->addSpacing(16);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.divider().name()));
    column->addWidget(divider);
    column->addSpacing(16);

    auto *notice = new QWidget;
    notice->setObjectName(QStringLiteral("legalNotice"));
    auto *lines = new QVBoxLayout(notice);
    lines->setContentsMargins(0, 4, 84, 0);
    lines->setSpacing(6);
    for (const QString &line : legalNoticeLines(getLegalNotice(), getBrandService())) {
        lines->addWidget(textLabel(line, light, text, notice));
    }
    auto *panel = new MivraExpansionPanel(translate(QStringLiteral("helpAboutLegalNotice")), notice, theme, this);
    panel->setObjectName(QStringLiteral("legalNoticePanel"));
    column->addWidget(panel);
    column->addStretch(1);
    // _version is not set yet, so this first call shows the translated label without a number.
    refresh();
}

// Returns two to six lines: the publisher and more-info lines are fixed, and the four between them
// depend on their translations.
QStringList MivraAboutWidget::legalNoticeLines(const LegalNotice &notice, const QString &brandService)
{
    QStringList lines{translate(QStringLiteral("helpAboutLegalNoticePublisher"))};
    // The translation is tested without its arguments, so an empty text for a key drops the line.
    // An empty field in the notice does not: the line stays, with nothing in that field's place.
    auto optional = [&lines](const QString &key, const QHash<QString, QString> &arguments) {
        if (!translate(key).isEmpty())
            lines << translate(key, arguments);
    };
    optional(QStringLiteral("helpAboutLegalNoticeRepresenters"),
             {{QStringLiteral("chairmanRepresenter"), notice.chairmanRepresenter},
              {QStringLiteral("otherRepresenters"), notice.otherRepresenters}});
    optional(QStringLiteral("helpAboutLegalNoticeChairman"), {{QStringLiteral("chairman"), notice.chairman}});
    optional(QStringLiteral("helpAboutLegalNoticeRegister"), {});
    optional(QStringLiteral("helpAboutLegalNoticeTaxInfo"), {});
    lines << translate(QStringLiteral("helpAboutLegalNoticeMoreinfo"),
                       {{QStringLiteral("brandService"), brandService}});
    return lines;
}

void MivraAboutWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the page is reopened or its window is restored, but the
    // version is read once.
    if (_shown)
        return;
    _shown = true;
    // Runs after the current event has been handled, so reading the version does not hold up the
    // show event. With this as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        _version = _readVersion();
        refresh();
        // Emitted after refresh(), so a receiver already finds the version in the label.
        emit versionRead();
    });
}

void MivraAboutWidget::refresh()
{
    // Until the version has been read, value_or() supplies an empty string in its place.
    _versionLabel->setText(translate(QStringLiteral("helpAboutVersion")) + QLatin1Char(' ')
                           + _version.value_or(QString()));
}
