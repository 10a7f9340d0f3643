/*
 * Turns an update's byte count into a whole-gigabyte stick size: bytes become gigabytes, the
 * recommendation is rounded, and an empty result becomes "-" in the text form.
 */
#include "views/recommended_stick_size.h"

#include "data/usb_capacity_recommendation.h"
#include "utils/file_size_converter.h"

std::optional<int> recommendedStickSize(std::optional<qint64> contentLength)
{
    // Only an absent length stops here; zero bytes still go through the recommendation.
    if (!contentLength)
        return std::nullopt;
    try {
        return qRound(
            USBCapacityRecommendation::getRecommendation(FileSizeConverter().fromByteToGB(double(*contentLength))));
    } catch (const std::exception &) {
        return std::nullopt; // 0.65 × 1024 GB or more: no stick size fits
    }
}

QString recommendedStickSizeText(std::optional<qint64> contentLength)
{
    const auto size = recommendedStickSize(contentLength);
    return size ? QString::number(*size) : QStringLiteral("-");
}
