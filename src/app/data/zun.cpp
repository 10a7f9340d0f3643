#include "data/zun.h"

#include "data/json_fields.h"
#include "data/ordered_json.h"
#include "data/text_form.h"

Zun::Zun(InputMode inputMode, QString filePath, QString an, QString ui, QString value, QString type)
    : _inputMode(inputMode), _filePath(std::move(filePath)), _an(std::move(an)), _ui(std::move(ui)),
      _value(std::move(value)), _type(std::move(type))
{
}

Zun Zun::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("Zun"));
    return Zun(InputModes::fromWireName(f.text("inputMode")), f.optionalText("filePath"), f.text("an"), f.text("ui"),
               f.text("value"), f.text("type"));
}

QByteArray Zun::toJson() const
{
    return OrderedJson()
        .add("inputMode", InputModes::wireName(_inputMode))
        .add("filePath", _filePath)
        .add("an", _an)
        .add("ui", _ui)
        .add("value", _value)
        .add("type", _type)
        .text();
}

QString Zun::toString() const
{
    return textForm("Zun", {{"inputMode", InputModes::wireName(_inputMode)},
                            {"filePath", _filePath},
                            {"an", _an},
                            {"ui", _ui},
                            {"value", QStringLiteral("<hidden>")},
                            {"type", _type}});
}
