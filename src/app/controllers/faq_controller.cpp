/*
 * Builds a fixed catalogue of questions grouped by topic and tracks which of them are open. The
 * catalogue holds translation keys and builder functions rather than finished text, so answers
 * stay empty until updateAllFaqs() runs the builders, and can be rebuilt later. The open state
 * lives twice, as a flag on each question and as a running count, and the methods that change both
 * set the flags before the count is announced through changed().
 */
#include "controllers/faq_controller.h"

#include "utils/brand_text.h"

namespace {

using Lines = QList<FAQLine>;
using Format = FAQFormattingUtils;

// Answer lines are numbered from 1: message("helpFaqsFormatUSB", 4) gives
// "helpFaqsFormatUSBAnswerMessage4".
QString message(const QString &question, int n)
{
    return question + QStringLiteral("AnswerMessage") + QString::number(n);
}

FAQ oneLine(const QString &question)
{
    // The lambda captures the key by value because it is stored in the FAQ and runs long after
    // this call has returned.
    return {question, [question](const Format &f) { return Lines{f.firstLine(question + QStringLiteral("Answer"))}; }};
}

FAQ usbRequirements()
{
    const QString q = QStringLiteral("helpFaqsUsbRequirements");
    return {q, [q](const Format &f) {
                return Lines{f.firstLine(message(q, 1)),
                             f.bulletedLine(message(q, 2)),
                             f.bulletedLine(message(q, 3)),
                             f.bulletedLine(message(q, 4)),
                             f.secondLevelBulletedLine(message(q, 5)),
                             f.secondLevelBulletedLine(message(q, 6)),
                             f.note(message(q, 7)),
                             f.bulletedLine(message(q, 8)),
                             f.secondLevelBulletedLine(message(q, 9)),
                             f.secondLevelBulletedLine(message(q, 10)),
                             f.bulletedLine(message(q, 11))};
            }};
}

FAQ formatUsb()
{
    const QString q = QStringLiteral("helpFaqsFormatUSB");
    return {q, [q](const Format &f) {
                Lines lines{f.firstLine(message(q, 1)), f.note(message(q, 2)), f.bulletedLine(message(q, 3))};
                for (int n = 4; n <= 8; ++n)
                    lines << f.commonLine(message(q, n));
                lines << f.spacedBulletedLine();
                for (int n = 10; n <= 14; ++n)
                    lines << f.commonLine(message(q, n));
                return lines;
            }};
}

FAQ installMapUpdate()
{
    const QString q = QStringLiteral("helpFaqsInstallMapUpdate");
    return {q, [q](const Format &f) {
                // Message 3 is not asked for by number: info() brings it in, and it appears
                // between messages 5 and 6.
                return Lines{f.firstLine(message(q, 1)),
                             f.note(message(q, 2)),
                             f.commonLine(message(q, 4)),
                             f.commonLine(message(q, 5)),
                             f.info(),
                             f.commonLine(message(q, 6)),
                             f.commonLine(message(q, 7))};
            }};
}

QList<Topic> content()
{
    return {
        {QStringLiteral("helpFaqsTitleLogin"), {oneLine(QStringLiteral("helpFaqsForgotPassword"))}},
        {QStringLiteral("helpFaqsTitleProxy"), {oneLine(QStringLiteral("helpFaqsProxy"))}},
        {QStringLiteral("helpFaqsTitleUsb"), {usbRequirements(), formatUsb()}},
        {QStringLiteral("helpFaqsTitleDownloads"), {oneLine(QStringLiteral("helpFaqsDownloadLocation"))}},
        {QStringLiteral("helpFaqsTitleInstallation"),
         {installMapUpdate(), oneLine(QStringLiteral("helpFaqsMultipleVehicles")),
          oneLine(QStringLiteral("helpFaqsUsbNotRecognized"))}},
        {QStringLiteral("helpFaqsTitleSupport"), {oneLine(QStringLiteral("helpFaqsSupport"))}},
    };
}

} // namespace

FAQController::FAQController(FAQFormattingUtils::Style style, QObject *parent)
    : FAQController(std::move(style), getBrand(), getBrandService(), parent)
{
}

// _formatting is built from the members _brand and _brandService, since the parameters have been
// moved from by then. Members are initialised in declaration order, so both must stay declared
// before _formatting.
FAQController::FAQController(FAQFormattingUtils::Style style, QString brand, QString brandService, QObject *parent)
    : QObject(parent), _topics(content()), _brand(std::move(brand)), _brandService(std::move(brandService)),
      _formatting(std::move(style), _brand, _brandService)
{
    // The total is counted once, as the catalogue does not change afterwards: 1 + 1 + 2 + 1 + 3 +
    // 1 = 9. std::as_const keeps the loop from detaching the list.
    for (const Topic &topic : std::as_const(_topics))
        _total += int(topic.faqs.size());
}

void FAQController::closeAll()
{
    for (Topic &topic : _topics)
        for (FAQ &faq : topic.faqs)
            faq.isExpanded = false;
    _opened = 0;
}

void FAQController::hideAll()
{
    closeAll();
    emit changed();
}

void FAQController::showAll()
{
    for (Topic &topic : _topics)
        for (FAQ &faq : topic.faqs)
            faq.isExpanded = true;
    _opened = _total;
    emit changed();
}

void FAQController::increaseOpenedFAQsCount()
{
    // This moves the count alone and touches no flag, so it is clamped: with 9 of 9 open, another
    // call leaves 9.
    _opened = qMin(_opened + 1, _total);
    emit changed();
}

void FAQController::decreaseOpenedFAQsCount()
{
    // The lower clamp keeps the count at 0 when nothing is counted as open.
    _opened = qMax(_opened - 1, 0);
    emit changed();
}

void FAQController::toggle(qsizetype topic, qsizetype faq)
{
    // Both indexes must lie inside the lists returned by topics(); they are not checked here.
    FAQ &question = _topics[topic].faqs[faq];
    question.isExpanded = !question.isExpanded;
    // The flag is already flipped here, so listeners to changed() see the flag and the count
    // agree.
    if (question.isExpanded)
        increaseOpenedFAQsCount();
    else
        decreaseOpenedFAQsCount();
}

void FAQController::updateAllFaqs()
{
    // Replaces the answers but leaves the open flags and the count alone. No changed() is emitted,
    // so a caller that needs a redraw must trigger it.
    for (Topic &topic : _topics)
        for (FAQ &faq : topic.faqs)
            faq.answer = faq.answerBuilder(_formatting);
}
