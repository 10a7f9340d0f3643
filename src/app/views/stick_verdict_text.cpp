/*
 * Picks the message by the verdict's key and passes both placeholder values for every verdict,
 * whatever the verdict is; with no content length the capacity reads "-".
 */
#include "views/stick_verdict_text.h"

#include "data/file_system.h"
#include "utils/operating_system.h"
#include "utils/translations.h"
#include "views/recommended_stick_size.h"

QString stickVerdictText(USBStatus status, std::optional<qint64> contentLength, HeadUnit headUnit)
{
    return translate(USBStatuses::messageKey(status),
                     {{QStringLiteral("usbCapacity"), recommendedStickSizeText(contentLength)},
                      {QStringLiteral("fileSystems"),
                       FileSystems::formattedFileSystems(
                           HeadUnits::fileSystemsByHeadUnitAndPlatform(headUnit, operatingSystemName()))}});
}
