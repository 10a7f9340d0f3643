#pragma once

// The state of a download task. `failed` ends a task for good: the task's
// failure() says why.
enum class DownloadStatus { downloading, paused, canceled, completed, failed };
