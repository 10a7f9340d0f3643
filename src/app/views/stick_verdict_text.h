#pragma once

#include "data/head_unit.h"
#include "data/usb_status.h"

#include <QString>

#include <optional>

// The verdict in the user's words, with the stick size the update needs and
// the file systems the head unit reads.
QString stickVerdictText(USBStatus status, std::optional<qint64> contentLength, HeadUnit headUnit);
