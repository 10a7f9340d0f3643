#pragma once

// Where the download-and-copy step stands; the order matters: from
// `downloaded` on, the package is whole and checked.
enum class WorkflowPhase {
    downloading, // set-up, source checksum and transfer, paused or not
    downloadSetupError,
    downloadFailed, // the transfer gave up for good (DownloadTask::failure says why)
    verifying,
    providerChecksumError,
    fileChecksumError,
    downloaded, // the copy's turn (the end of the engineering workflow)
    usbError,
    copyError,
    copied,
};
