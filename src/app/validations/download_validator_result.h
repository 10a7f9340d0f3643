#pragma once

// Outcome of a download-folder check. Screens pick their message by position.
enum class DownloadValidatorResult { dwnl_0, dwnl_1, dwnl_4, dwnl_7, dwnl_9 };
