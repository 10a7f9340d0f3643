#pragma once

// The state of a download task.
enum class DownloadStatus { downloading, paused, canceled, completed, failed };
