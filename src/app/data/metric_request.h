#pragma once

#include <QJsonValue>
#include <QString>

// One metric event: a name and any JSON value.
class MetricRequest
{
public:
    MetricRequest() = default;
    MetricRequest(QString name, QJsonValue value) : _name(std::move(name)), _value(std::move(value)) {}

    const QString &name() const { return _name; }
    const QJsonValue &value() const { return _value; }

    // {"name": …, "value": …}
    QByteArray toJson() const;
    QString toString() const;
    // The value as logs show it: texts bare, anything else as JSON.
    QString valueText() const;

    bool operator==(const MetricRequest &other) const { return _name == other._name && _value == other._value; }

private:
    QString _name;
    QJsonValue _value;
};

size_t qHash(const MetricRequest &request, size_t seed = 0);
