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

// A phase the work stopped in, with a message that says why.
constexpr bool isFailure(WorkflowPhase phase)
{
    switch (phase) {
    case WorkflowPhase::downloadSetupError:
    case WorkflowPhase::downloadFailed:
    case WorkflowPhase::providerChecksumError:
    case WorkflowPhase::fileChecksumError:
    case WorkflowPhase::usbError:
    case WorkflowPhase::copyError: return true;
    default: return false;
    }
}
