#pragma once

// Where the download-and-copy step stands; the order matters.
enum class ValidationState {
    none,
    downloadSetupError,
    fileChecksumStarted,
    providerChecksumError,
    fileChecksumError,
    downloadValidationFinished,
    usbError,
    copyError,
};
