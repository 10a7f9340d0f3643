/*
 * Encodes a metric event as JSON, as readable text and as a hash key.
 */
#include "data/metric_request.h"

#include "data/ordered_json.h"

#include <QHash>

QByteArray MetricRequest::toJson() const
{
    return OrderedJson().add("name", _name).add("value", _value).text();
}

QString MetricRequest::valueText() const
{
    // The text "on" shows without quotes, the boolean true as its JSON form.
    return _value.isString() ? _value.toString() : QString::fromUtf8(OrderedJson::scalar(_value));
}

QString MetricRequest::toString() const
{
    return QStringLiteral("MetricRequest(name: ") + _name + QStringLiteral(", value: ") + valueText()
         + QLatin1Char(')');
}

size_t qHash(const MetricRequest &request, size_t seed)
{
    // Hashes the same two fields that operator== compares.
    return qHashMulti(seed, request.name(), OrderedJson::scalar(request.value()));
}
