#pragma once

#include <QString>

// What an engineering session is opened for: a customer id or an application number.
enum class EngineeringSessionType { GCID, AN };

inline QString engineeringSessionTypeName(EngineeringSessionType type)
{
    return type == EngineeringSessionType::GCID ? QStringLiteral("GCID") : QStringLiteral("AN");
}
