#pragma once

#include <QtGlobal>

// First byte of every encoded value.
enum class BoxValueTag : quint8 {
    null = 0,
    boolean = 1,
    integer = 2,
    floating = 3,
    text = 4,
    dateTime = 5,
    bytes = 6,
    record = 7,
};
