#pragma once

#include "downloader/download_failure.h"

#include <QString>

// What the download area says about a transfer that failed for good: why,
// in the user's words, with what to do.
QString downloadFailureMessageKey(DownloadFailureReason reason);
