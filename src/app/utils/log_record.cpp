/*
 * Captures an exception's type, text and trace as plain strings, so a record does not depend on
 * the exception's lifetime.
 */
#include "utils/log_record.h"

#include "exceptions/app_exception.h"
#include "utils/stack_trace.h"

#include <typeinfo>

LogError::LogError(QString errorType, QString text, QString trace)
    : typeName(std::move(errorType)), message(std::move(text)), stackTrace(std::move(trace))
{
}

// typeid on the reference gives the thrown class, not std::exception.
LogError::LogError(const std::exception &error)
    : typeName(demangledTypeName(typeid(error).name())), message(QString::fromUtf8(error.what()))
{
    if (const auto *own = dynamic_cast<const AppException *>(&error))
        stackTrace = own->stackTrace();
}

// Rethrowing is how the held type is reached; the pointer must not be null.
LogError LogError::from(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return LogError(e);
    } catch (...) {
        return LogError(QStringLiteral("unknown"), QStringLiteral("non-standard exception"));
    }
}
