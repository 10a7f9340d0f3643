// Writes the files that present the program to a desktop, an installer or
// another platform, for the brand this build is made for: its templates
// filled in from the brand table, and the brand icon in the sizes asked for.
//
//   mivra_brand_files fill <template> <output> [NAME=VALUE...]
//       the template with its @NAME@ fields filled in (the output's name too)
//   mivra_brand_files icons <folder>
//       <folder>/hicolor/<n>x<n>/apps/<scheme>.png and hicolor/scalable/apps/<scheme>.svg
//   mivra_brand_files ico <file>
//       a Windows icon (PNG images, 16 to 256 pixels)

#include "config/brand.h"
#include "main/app_main.h"
#include "main/brand_icon.h"
#include "themes/mivra_images.h"
#include "themes/theme_controller.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

void fail(const QString &message)
{
    std::fprintf(stderr, "mivra_brand_files: %s\n", qPrintable(message));
    std::exit(1);
}

void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
}

QByteArray read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// The brand's own fields; the build adds its own (version, names) as NAME=VALUE.
QHash<QString, QString> fields(const QStringList &assignments)
{
    const Brand &brand = Brand::current();
    QHash<QString, QString> values{
        {QStringLiteral("BRAND"), brand.key},
        {QStringLiteral("BRAND_NAME"), brand.displayName},
        {QStringLiteral("COMPANION_SERVICE"), brand.companionService},
        {QStringLiteral("SCHEME"), brand.urlScheme},
        // As the runner titles the window.
        {QStringLiteral("TITLE"), brand.key + QStringLiteral(" Download Manager")},
        // The name the program gives itself: its folder in the user's data
        // folder and its window's class on X11.
        {QStringLiteral("APP_NAME"), QCoreApplication::applicationName()},
    };
    for (const QString &assignment : assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0)
            fail(QStringLiteral("not a NAME=VALUE field: %1").arg(assignment));
        values.insert(assignment.left(equals), assignment.mid(equals + 1));
    }
    if (values.contains(QStringLiteral("RELEASE_DATE"))) {
        const QDate date = QDate::fromString(values.value(QStringLiteral("RELEASE_DATE")), Qt::ISODate);
        if (!date.isValid())
            fail(QStringLiteral("RELEASE_DATE is not a date"));
        values.insert(QStringLiteral("RELEASE_DATE_RFC2822"),
                      QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy"))
                          + QStringLiteral(" 00:00:00 +0000"));
    }
    return values;
}

// Every @NAME@ must be known: a misspelt one fails the build instead of
// reaching a user.
QByteArray fill(const QString &text, const QHash<QString, QString> &values)
{
    static const QRegularExpression field(QStringLiteral("@([A-Z0-9_]+)@"));
    QString result;
    qsizetype at = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto value = values.constFind(match.captured(1));
        if (value == values.cend())
            fail(QStringLiteral("unknown field @%1@").arg(match.captured(1)));
        result += text.mid(at, match.capturedStart() - at) + *value;
        at = match.capturedEnd();
    }
    return (result + text.mid(at)).toUtf8();
}

QByteArray png(const QIcon &icon, int size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QPixmap picture = icon.pixmap(size, size);
    if (picture.size() != QSize(size, size) || !picture.save(&buffer, "PNG"))
        fail(QStringLiteral("cannot draw the icon at %1 pixels").arg(size));
    return bytes;
}

QIcon icon()
{
    const QIcon result = brandIcon(Brand::current().key);
    if (result.isNull())
        fail(QStringLiteral("the brand has no logo to draw"));
    return result;
}

void writeIcons(const QString &folder)
{
    const QString scheme = Brand::current().urlScheme;
    const QIcon logo = icon();
    for (const int size : kIconSizes)
        write(QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(folder).arg(size).arg(scheme), png(logo, size));
    const auto theme = ThemeController::forDesignSystem(Brand::current().designSystem);
    write(QStringLiteral("%1/hicolor/scalable/apps/%2.svg").arg(folder, scheme),
          read(MivraImages::resolve(theme->images().brandLogo())));
}

// An icon directory whose images are PNG files, as Windows reads them since Vista.
void writeIco(const QString &path)
{
    const QIcon logo = icon();
    QList<QByteArray> images;
    for (const int size : kIconSizes)
        images.append(png(logo, size));
    QByteArray out;
    // Little-endian fields.
    auto put = [&out](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    auto put16 = [&put](quint32 value) { put(value, 2); };
    auto put32 = [&put](quint32 value) { put(value, 4); };
    put16(0); // reserved
    put16(1); // an icon
    put16(static_cast<quint16>(images.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = kIconSizes[i];
        out.append(static_cast<char>(size == 256 ? 0 : size)); // 0 stands for 256
        out.append(static_cast<char>(size == 256 ? 0 : size));
        out.append('\0'); // no palette
        out.append('\0'); // reserved
        put16(1);         // colour planes
        put16(32);        // bits per pixel
        put32(static_cast<quint32>(images[i].size()));
        put32(offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray &image : images)
        out.append(image);
    write(path, out);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    prepareApplication();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() >= 3 && arguments[0] == QLatin1String("fill")) {
        // The output's name may hold fields too ("@SCHEME@.desktop").
        const QHash<QString, QString> values = fields(arguments.mid(3));
        write(QString::fromUtf8(fill(arguments[2], values)), fill(QString::fromUtf8(read(arguments[1])), values));
    } else if (arguments.size() == 2 && arguments[0] == QLatin1String("icons"))
        writeIcons(arguments[1]);
    else if (arguments.size() == 2 && arguments[0] == QLatin1String("ico"))
        writeIco(arguments[1]);
    else
        fail(QStringLiteral(
            "usage: mivra_brand_files fill <template> <output> [NAME=VALUE...] | icons <folder> | ico <file>"));
    return 0;
}
