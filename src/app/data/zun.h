#pragma once

#include "data/input_mode.h"

#include <QJsonObject>
#include <QString>

// The vehicle's activation-code record, carried unchanged to the stick or the screen.
class Zun
{
public:
    Zun() = default;
    Zun(InputMode inputMode, QString filePath, QString an, QString ui, QString value, QString type);

    static Zun fromJson(const QJsonObject &json);
    QByteArray toJson() const;
    // The activation code itself is never part of the text form.
    QString toString() const;

    InputMode inputMode() const { return _inputMode; }
    const QString &filePath() const { return _filePath; }
    const QString &an() const { return _an; }
    const QString &ui() const { return _ui; }
    const QString &value() const { return _value; }
    const QString &type() const { return _type; }

    bool operator==(const Zun &) const = default;

private:
    InputMode _inputMode = InputMode::none;
    QString _filePath;
    QString _an;
    QString _ui;
    QString _value;
    QString _type;
};
