#pragma once

#include "data/usb_status.h"

// Why the stick error panel shows: the stick was refused by its check, went
// away during the copy, gave back other data than it was given, or failed in
// another way.
struct StickFailure
{
    enum class Kind { unusable, refused, removed, notKept };

    Kind kind = Kind::unusable;
    USBStatus verdict = USBStatus::unexpectedError; // what refused it

    static StickFailure refused(USBStatus verdict) { return {Kind::refused, verdict}; }
    static StickFailure removed() { return {Kind::removed, USBStatus::unexpectedError}; }
    static StickFailure notKept() { return {Kind::notKept, USBStatus::unexpectedError}; }

    bool operator==(const StickFailure &) const = default;
};
