/*
 * Picks a stick size from a fixed table whose bounds are scaled by 0.65.
 */
#include "data/usb_capacity_recommendation.h"

#include "exceptions/app_exception.h"

namespace USBCapacityRecommendation {

const QList<QPair<double, double>> &ranges()
{
    static const QList<QPair<double, double>> list{{0, 16},    {16, 32},   {32, 64},   {64, 128},
                                                   {128, 256}, {256, 512}, {512, 1024}};
    return list;
}

double getRecommendation(double size)
{
    // The lower bound is included and the upper is not, so neighbouring ranges meet without a gap.
    // 12 GB is past 16 * 0.65 = 10.4 and below 32 * 0.65 = 20.8, so the answer is 32. A negative
    // size matches no range.
    for (const auto &[lower, upper] : ranges())
        if (lower * 0.65 <= size && size < upper * 0.65)
            return upper;
    throw AppException(QStringLiteral("No stick size fits an update of %1 GB.").arg(size));
}

} // namespace USBCapacityRecommendation
