/*
 * Turns progress samples between 0 and 1 into a speed and a remaining time. Each sample adds the
 * megabytes moved since the last one to a buffer, whose average gives the estimate that the text
 * methods then format. The arithmetic assumes one call a second.
 */
#include "utils/progress_info_util.h"

#include "utils/translations.h"

#include <cmath>

ProgressInfoUtil::ProgressInfoUtil(Translate translate, FileSizeConverter sizes)
    : _translate(std::move(translate)), _sizes(sizes)
{
}

void ProgressInfoUtil::calculateProgressInfo(double progress, double totalBytes)
{
    const double totalMB = _sizes.fromByteToMB(totalBytes);
    // The first sample above zero is measured against itself and counts as no movement, so a job
    // resumed at 0.4 does not begin with a huge speed.
    if (_lastProgress == 0.0)
        _lastProgress = progress;
    if (progress == 1.0) {
        _speedBuffer.reset();
        return;
    }
    // From 0.50 to 0.51 of 200 MB is a sample of 2 MB/s; at an average of 2, the remaining 98 MB
    // take 49 seconds.
    const double sample = (progress - _lastProgress) * totalMB / 1.0; // one-second tick
    _speedBuffer.add(sample);
    const double average = _speedBuffer.getAverage();
    // With an average of zero the division has no useful result, so the earlier estimate stays.
    if (average != 0.0)
        _estimatedSeconds = (totalMB - totalMB * progress) / average;
    _lastProgress = progress;
}

QString ProgressInfoUtil::formattedEstimatedTime() const
{
    const double x = _estimatedSeconds;
    // Written as a negation so that NaN also ends up here and shows dashes.
    if (!(x > 0))
        return _translate(QStringLiteral("downloadMessageTimeLeft"), {{QStringLiteral("hour"), QStringLiteral("-")},
                                                                      {QStringLiteral("minute"), QStringLiteral("-")}});
    // 3725 seconds are shown as 1 hour and 2 minutes, 125 seconds as 2 minutes and 5 seconds.
    const qint64 hours = qint64(std::floor(x / 3600));
    const qint64 minutes = qint64(std::floor(std::fmod(x, 3600) / 60));
    const qint64 seconds = qint64(x) % 3600 % 60;
    if (hours > 0)
        return _translate(QStringLiteral("downloadMessageTimeLeft"),
                          {{QStringLiteral("hour"), QString::number(hours)},
                           {QStringLiteral("minute"), QString::number(minutes)}});
    return _translate(QStringLiteral("downloadMessageTimeLeft2"),
                      {{QStringLiteral("minute"), QString::number(minutes)},
                       {QStringLiteral("second"), QString::number(seconds)}});
}

// "##.##": at most two decimals, no trailing zeros.
static QString upToTwoDecimals(double value)
{
    // "12.50" becomes "12.5" and "3.00" becomes "3"; once the point is gone the loop ends, so
    // "100" keeps its zeros.
    QString text = QString::number(value, 'f', 2);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

QString ProgressInfoUtil::formatToLog() const
{
    return QStringLiteral("Progress: ") + upToTwoDecimals(_lastProgress * 100) + QStringLiteral("%, estimated time: ")
         + formattedEstimatedTime() + QStringLiteral(", speed: ") + upToTwoDecimals(averageSpeed())
         + QStringLiteral(" MB/s");
}

void ProgressInfoUtil::stopEstimates()
{
    // Unlike reset(), this keeps the last progress, so the next sample is measured from there.
    _speedBuffer.reset();
    _estimatedSeconds = 0.0;
}

void ProgressInfoUtil::reset()
{
    _lastProgress = 0.0;
    _speedBuffer.reset();
    _estimatedSeconds = 0.0;
}

ProgressInfoUtil::Translate ProgressInfoUtil::programTexts()
{
    return [](const QString &key, const QMap<QString, QString> &values) {
        QHash<QString, QString> arguments;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            arguments.insert(it.key(), it.value());
        return translate(key, arguments);
    };
}
