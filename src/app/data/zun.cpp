/*
 * Decodes, checks and encodes an activation code record. The checks sit in fromJson alone: the
 * constructor takes its values as they are.
 */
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
    // Read first, because the mode decides which checks apply to the value.
    const InputMode inputMode = InputModes::fromWireName(f.text("inputMode"));
    // Kept as received: the checks below trim their own copies, so blanks around it survive in the
    // record.
    const QString value = f.text("value");
    // "ZUN " names the same type as "ZUN": blanks around it carry no meaning.
    const QString type = f.text("type").trimmed();
    // The stick's file or the code typed in on the head unit: neither may be empty.
    if (inputMode != InputMode::none && value.trimmed().isEmpty())
        f.refuse(QStringLiteral("value"), QStringLiteral("is empty, but the activation code is needed"));
    // Upper and lower case are alike here, so "zun" is checked too. Other types and other input
    // modes skip the Base64 check.
    if (inputMode == InputMode::usb && type.compare(QLatin1String("ZUN"), Qt::CaseInsensitive) == 0) {
        // Without the abort option, Qt skips characters outside the alphabet and a damaged value
        // would still decode. The bytes serve only as a check; the record stores the text.
        const auto decoded = QByteArray::fromBase64Encoding(value.trimmed().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            f.refuse(QStringLiteral("value"), QStringLiteral("is not Base64, as its type \"%1\" requires").arg(type));
    }
    // The type is stored trimmed, so "ZUN " comes back from toJson as "ZUN".
    return Zun(inputMode, f.optionalText("filePath"), f.text("an"), f.text("ui"), value, type);
}

QByteArray Zun::toJson() const
{
    // The value is written in full here, while toString hides it.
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
