#pragma once

// Lists storage devices as JSON text: an array of objects with the keys
// "name", "mountingPoint", "fileSystem", "totalSpace", "availableSpace",
// "usbStatus" (always "none"), "isRemovable", "kind" and "isReadOnly", or an object
// {"message": …} on failure. The library owns each answer until the same
// function is called again.

#if defined(_WIN32)
#define SDD_EXPORT extern "C" __declspec(dllexport)
#else
#define SDD_EXPORT extern "C" __attribute__((visibility("default")))
#endif

SDD_EXPORT const char *get_storage_devices();
SDD_EXPORT const char *get_usb_storage_devices();
SDD_EXPORT const char *get_local_storage_devices();
