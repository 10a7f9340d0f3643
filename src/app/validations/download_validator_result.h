#pragma once

#include <QString>

// Outcome of a download-folder check. Screens pick their message by position.
enum class DownloadValidatorResult { dwnl_0, dwnl_1, dwnl_4, dwnl_7, dwnl_9 };

namespace DownloadValidatorResults {

// The translation key that tells the user about the result ("success" for dwnl_0).
inline QString messageKey(DownloadValidatorResult result)
{
    switch (result) {
    case DownloadValidatorResult::dwnl_0: return QStringLiteral("success");
    case DownloadValidatorResult::dwnl_1: return QStringLiteral("settingsDownloadsErrorNotWritable");
    case DownloadValidatorResult::dwnl_4: return QStringLiteral("mapMessageErrorNoSpace");
    case DownloadValidatorResult::dwnl_7:
    case DownloadValidatorResult::dwnl_9: return QStringLiteral("settingsDownloadsErrorNotValid");
    }
    return QStringLiteral("settingsDownloadsErrorNotValid");
}

} // namespace DownloadValidatorResults
