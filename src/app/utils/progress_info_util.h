#pragma once

#include "utils/circular_buffer.h"
#include "utils/file_size_converter.h"

#include <QMap>
#include <QString>

#include <functional>

// Speed and remaining time of a long job, fed one progress sample a second.
class ProgressInfoUtil
{
public:
    // Resolves a translation key with named values in the current language.
    using Translate = std::function<QString(const QString &key, const QMap<QString, QString> &values)>;

    explicit ProgressInfoUtil(Translate translate, FileSizeConverter sizes = FileSizeConverter());
    // The program's own translations.
    static Translate programTexts();

    void calculateProgressInfo(double progress, double totalBytes);
    // Megabytes per second over the last ten samples.
    double averageSpeed() const { return _speedBuffer.getAverage(); }
    QString formattedEstimatedTime() const;
    QString formatToLog() const;
    void stopEstimates();
    void reset();

    double lastProgress() const { return _lastProgress; }
    double estimatedSeconds() const { return _estimatedSeconds; }

private:
    Translate _translate;
    FileSizeConverter _sizes;
    double _lastProgress = 0.0;
    double _estimatedSeconds = 0.0;
    CircularBuffer _speedBuffer;
};
