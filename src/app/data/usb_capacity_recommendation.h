#pragma once

#include <QList>
#include <QPair>

// The stick size to recommend for an update: the smallest size the update
// fills to less than 65 %.
namespace USBCapacityRecommendation {

// (lower, upper) in gigabytes.
const QList<QPair<double, double>> &ranges();

// The update size in GB → the stick size in GB. Throws for 665.6 GB or more.
double getRecommendation(double sizeInGigabytes);

} // namespace USBCapacityRecommendation
