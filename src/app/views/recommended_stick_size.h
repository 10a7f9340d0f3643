#pragma once

#include <QString>

#include <optional>

// The stick size, in whole gigabytes as the screens print it, to recommend for
// an update of that many bytes (sizes in the running system's units); none
// when there is no update or it is too large for any stick size.
std::optional<int> recommendedStickSize(std::optional<qint64> contentLength);

// The same as text: "16", or "-" when there is none.
QString recommendedStickSizeText(std::optional<qint64> contentLength);
