/*
 * Shows one FAQ entry as a clickable question row with its answer lines below, looked up in the
 * FAQController by topic and question index. A click goes from QuestionRow to
 * FAQController::toggle(); nothing here redraws after that, so the new state appears at the next
 * refresh(). refresh() updates the chevron, the texts and the answer, then tells screen readers if
 * the answer opened or closed. Hover and press take a separate path through setQuestionStyle() and
 * change just the question's colour. The controller and theme are held by reference and must
 * outlive the widget.
 */
#include "views/faq_widget.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"
#include "components/icon_label.h"
#include "utils/translations.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Caps the question's width and is also the starting point for the text width of the answer lines,
// so a change here affects both.
constexpr int questionWidth = 602;
constexpr int chevronSize = 16;
constexpr int chevronGap = 8;

// The question row: hovering and pressing change how the question is drawn;
// a release puts back the look it had before the press. Screen readers see a
// button that expands and collapses the answer.
class QuestionRow : public QAbstractButton
{
    Q_OBJECT

public:
    QuestionRow(FAQWidget *owner, QWidget *parent) : QAbstractButton(parent), _owner(owner)
    {
        // The callback asks the owner for the open state when it is called, so the row keeps no
        // second copy that could fall out of step. expanded and collapsed are opposites: exactly
        // one of them is set.
        AccessibleFactory<QuestionRow>::install([](QuestionRow *row) -> QAccessibleInterface * {
            return new AccessibleButton(row, QAccessible::Button, [owner = row->_owner](QAccessible::State &state) {
                state.expandable = true;
                state.expanded = owner->isAnswerShown();
                state.collapsed = !owner->isAnswerShown();
            });
        });
        // As high as the question wraps at the width it gets, not a button's fixed height.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }

    // The row's size comes from its child labels, so the layout answers. It must be installed
    // before the first size query; the FAQWidget constructor does that right after creating the
    // row.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        _owner->setQuestionStyle(FAQWidget::QuestionStyle::hovered);
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        _owner->setQuestionStyle(FAQWidget::QuestionStyle::normal);
        QAbstractButton::leaveEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Saved before the next line overwrites it: a press while hovered stores hovered, so the
        // release brings back hovered and not normal.
        _beforePress = _owner->questionStyle();
        _owner->setQuestionStyle(FAQWidget::QuestionStyle::pressed);
        QAbstractButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Restored before the base handler runs, because that handler emits clicked() and so
        // starts the toggle.
        _owner->setQuestionStyle(_beforePress);
        QAbstractButton::mouseReleaseEvent(event);
    }
    // The question and chevron beside it draw themselves; the window's focus ring shows the focus.
    void paintEvent(QPaintEvent *) override {}

private:
    FAQWidget *_owner;
    FAQWidget::QuestionStyle _beforePress = FAQWidget::QuestionStyle::normal;
};

// One answer line at its insets: the text wraps at the question's width or
// at the narrower width the panel gives it.
QWidget *answerLine(const FAQLine &line, const ThemeController &theme, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(line.insets);
    layout->setSpacing(8);
    // The text gets what the insets, icon and marker leave over. With a left inset of 24 and none
    // on the right, 602 - 24 = 578; an info icon takes 16 plus the spacing of 8, which leaves 554.
    int textWidth = questionWidth - line.insets.left() - line.insets.right();
    if (line.infoIcon) {
        layout->addWidget(new IconLabel(theme.icons().information_regular(), 16,
                                        row->palette().color(QPalette::WindowText), row),
                          0, Qt::AlignTop);
        textWidth -= 16 + layout->spacing();
    }
    const QString colour = line.color ? QStringLiteral("color: %1;").arg(line.color->name()) : QString();
    // A bullet or a step's number stands apart, so the lines its text wraps
    // into start under the text, not under the marker.
    QList<StyledPiece> pieces = line.pieces;
    // Matches a bullet, or digits and a dot, at the start of the line when whitespace follows. For
    // "2. Open" the captured marker is "2." and the whole match is three characters long.
    static const QRegularExpression marker(QStringLiteral("^(•|[0-9]+\\.)\\s+"));
    // A line without pieces gets an empty match, so first() is not called on an empty list.
    if (const auto found = pieces.isEmpty() ? QRegularExpressionMatch() : marker.match(pieces.first().text);
        found.hasMatch()) {
        auto *mark = new QLabel(found.captured(1), row);
        mark->setObjectName(QStringLiteral("faqAnswerMarker"));
        mark->setTextFormat(Qt::PlainText);
        mark->setFont(pieces.first().style);
        mark->setStyleSheet(colour);
        layout->addWidget(mark, 0, Qt::AlignTop);
        textWidth -= mark->sizeHint().width() + layout->spacing();
        // Removes the whole match, whitespace included, since the layout's spacing now separates
        // marker and text.
        pieces.first().text.remove(0, found.capturedLength());
    }
    auto *label = new QLabel(styledPiecesHtml(pieces), row);
    label->setObjectName(QStringLiteral("faqAnswerLine"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    if (!pieces.isEmpty())
        label->setFont(pieces.first().style);
    label->setStyleSheet(colour);
    label->setMaximumWidth(textWidth);
    layout->addWidget(label, 1);
    layout->addStretch();
    return row;
}

} // namespace

FAQWidget::FAQWidget(FAQController &controller, qsizetype topic, qsizetype faq, const ThemeController &theme,
                     QWidget *parent)
    : QWidget(parent), _controller(controller), _theme(theme), _topic(topic), _faq(faq)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    _row = new QuestionRow(this, this);
    _row->setObjectName(QStringLiteral("faqQuestion"));
    auto *row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(chevronGap);
    _chevron = new IconLabel(theme.icons().arrow_chevron_down_regular(), chevronSize,
                             theme.colors().defaultStaticIcon(), _row);
    // Mouse events pass through the chevron to the row, which handles hover and clicks for its
    // whole area.
    _chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_chevron, 0, Qt::AlignTop);
    _question = new QLabel(_row);
    _question->setWordWrap(true);
    _question->setMaximumWidth(questionWidth);
    QFont font = theme.fonts().regular().bodyMedium();
    font.setWeight(QFont::Bold);
    _question->setFont(font);
    _question->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_question, 1);
    row->addStretch();
    column->addWidget(_row);
    connect(_row, &QAbstractButton::clicked, this, [this] { _controller.toggle(_topic, _faq); });

    _answer = new QWidget(this);
    _answer->setObjectName(QStringLiteral("faqAnswer"));
    _answerLines = new QVBoxLayout(_answer);
    // The left margin of 16 + 8 = 24 skips the chevron and its gap, so answers line up under the
    // question's text.
    _answerLines->setContentsMargins(chevronSize + chevronGap, 0, 0, 0);
    _answerLines->setSpacing(0);
    column->addWidget(_answer);
    setQuestionStyle(QuestionStyle::normal);
    refresh();
}

const FAQ &FAQWidget::faq() const
{
    // at() requires both indexes to stay in range for as long as the widget is used.
    return _controller.topics().at(_topic).faqs.at(_faq);
}

bool FAQWidget::isAnswerShown() const
{
    // isHidden() reports the answer's own flag. isVisible() would also be false while the page
    // around it is hidden, and an open answer would then count as closed.
    return !_answer->isHidden();
}

void FAQWidget::setQuestionStyle(QuestionStyle style)
{
    _style = style;
    QColor color = _theme.colors().defaultText();
    if (style == QuestionStyle::hovered)
        color = _theme.colors().hoverPrimaryButton();
    else if (style == QuestionStyle::pressed)
        color = _theme.colors().pressedText();
    _question->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void FAQWidget::refresh()
{
    const FAQ &question = faq();
    const QHash<QString, QString> arguments{{QStringLiteral("brand"), _controller.brand()},
                                            {QStringLiteral("brandService"), _controller.brandService()}};
    const QString text = translate(question.question, arguments);
    _question->setText(text);
    // The row has no button text of its own, so screen readers need the question as its name.
    _row->setAccessibleName(text);
    const MivraIcon chevron = question.isExpanded ? _theme.icons().arrow_chevron_up_regular()
                                                  : _theme.icons().arrow_chevron_down_regular();
    _chevron->setText(chevron.text());
    // Read before setVisible() below changes it; the comparison at the end depends on the old
    // value.
    const bool expandedBefore = isAnswerShown();

    // Lines are rebuilt just for an open question whose answer differs from the one last built.
    // Closing keeps the old lines, so reopening with the same answer reuses them.
    if (question.isExpanded && question.answer != _shownAnswer) {
        while (QLayoutItem *item = _answerLines->takeAt(0)) {
            // takeAt() hands over the layout item, and deleting the item does not delete its
            // widget, so both are deleted.
            delete item->widget();
            delete item;
        }
        for (const FAQLine &line : question.answer)
            _answerLines->addWidget(answerLine(line, _theme, _answer));
        _shownAnswer = question.answer;
    }
    _answer->setVisible(question.isExpanded);
    if (question.isExpanded != expandedBefore) {
        QAccessible::State changed;
        // In this event a set flag means that the state changed, not that it is now true.
        // Listeners read the new values from the row's accessible interface, which asks
        // isAnswerShown(), so the answer's visibility has to be set first.
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(_row, changed);
        QAccessible::updateAccessibility(&event);
    }
}

#include "faq_widget.moc"
