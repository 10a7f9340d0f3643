// Preloaded into the program under test (LD_PRELOAD) by the end-to-end test.
// It answers the test's questions about the widgets over a local socket,
// one JSON object a line each way, and takes screenshots. It sends no input:
// the test clicks through the X server like a user. It is inert unless
// MIVRA_E2E_DRIVER names the test's socket, and removes itself from the
// environment so the processes the program starts (the browser, a second
// copy of the program) run without it.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->textFormat() == Qt::PlainText ? label->text()
                                                    : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// The program's window: the largest visible top-level widget.
QWidget *mainWindow()
{
    QWidget *best = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (!best || w->width() * w->height() > best->width() * best->height()))
            best = w;
    return best;
}

QList<QWidget *> named(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            found << top;
        found << top->findChildren<QWidget *>(name);
    }
    return found;
}

QJsonObject describe(QWidget *widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    const qreal ratio = widget->devicePixelRatioF();
    const QWindow *window = widget->window()->windowHandle();
    QJsonObject answer{{QStringLiteral("found"), true},
                       {QStringLiteral("visible"), widget->isVisible()},
                       {QStringLiteral("exposed"), window && window->isExposed()},
                       {QStringLiteral("enabled"), widget->isEnabled()},
                       {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
                       {QStringLiteral("text"), shownText(widget)},
                       {QStringLiteral("accessibleName"), widget->accessibleName()},
                       {QStringLiteral("x"), qRound(centre.x() * ratio)},
                       {QStringLiteral("y"), qRound(centre.y() * ratio)},
                       {QStringLiteral("width"), widget->width()},
                       {QStringLiteral("height"), widget->height()}};
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        answer.insert(QStringLiteral("checked"), button->isChecked());
    return answer;
}

class Driver : public QObject
{
public:
    explicit Driver(const QString &server)
    {
        connect(&_socket, &QLocalSocket::readyRead, this, [this] {
            _buffer += _socket.readAll();
            qsizetype end;
            while ((end = _buffer.indexOf('\n')) >= 0) {
                const QJsonObject request = QJsonDocument::fromJson(_buffer.left(end)).object();
                _buffer.remove(0, end + 1);
                QJsonObject reply = answer(request);
                reply.insert(QStringLiteral("id"), request.value(QStringLiteral("id")));
                _socket.write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
                _socket.flush();
            }
        });
        _socket.connectToServer(server);
    }

private:
    QJsonObject answer(const QJsonObject &request)
    {
        const QString op = request.value(QStringLiteral("op")).toString();
        const QString name = request.value(QStringLiteral("name")).toString();
        if (op == QLatin1String("find")) {
            // A shown one first: pages may hold hidden copies.
            const auto all = named(name);
            for (QWidget *w : all)
                if (w->isVisible())
                    return describe(w);
            return all.isEmpty() ? QJsonObject{{QStringLiteral("found"), false}} : describe(all.first());
        }
        if (op == QLatin1String("texts")) {
            // What the visible labels and buttons below a widget show, in order.
            QJsonArray texts;
            for (QWidget *w : named(name)) {
                if (!w->isVisible())
                    continue;
                for (QWidget *child : w->findChildren<QWidget *>())
                    if (child->isVisible() && !shownText(child).isEmpty())
                        texts.append(shownText(child));
            }
            return {{QStringLiteral("texts"), texts}};
        }
        if (op == QLatin1String("names")) {
            // Object names of the visible widgets (to see where the program is).
            QJsonArray names;
            if (QWidget *window = mainWindow())
                for (QWidget *w : window->findChildren<QWidget *>())
                    if (w->isVisible() && !w->objectName().isEmpty()
                        && !w->objectName().startsWith(QLatin1String("qt_")))
                        names.append(w->objectName());
            return {{QStringLiteral("names"), names}};
        }
        if (op == QLatin1String("grab")) {
            QWidget *window = mainWindow();
            if (!window)
                return {{QStringLiteral("ok"), false}};
            // What the screen shows (pop-ups included); the widget's own
            // rendering where the screen cannot be read.
            QPixmap picture;
            if (QScreen *screen = window->screen())
                picture = screen->grabWindow(0, window->x(), window->y(), window->frameGeometry().width(),
                                             window->frameGeometry().height());
            if (picture.isNull())
                picture = window->grab();
            return {{QStringLiteral("ok"), picture.save(request.value(QStringLiteral("file")).toString(), "PNG")}};
        }
        if (op == QLatin1String("window")) {
            QWidget *window = mainWindow();
            if (!window)
                return {{QStringLiteral("found"), false}};
            QJsonObject answer = describe(window);
            answer.insert(QStringLiteral("title"), window->windowTitle());
            answer.insert(QStringLiteral("active"), window->isActiveWindow());
            return answer;
        }
        return {{QStringLiteral("error"), QStringLiteral("unknown op ") + op}};
    }

    QLocalSocket _socket;
    QByteArray _buffer;
};

void startDriver()
{
    const QString server = qEnvironmentVariable("MIVRA_E2E_DRIVER");
    qunsetenv("MIVRA_E2E_DRIVER");
    qunsetenv("LD_PRELOAD");
    if (server.isEmpty())
        return;
    // Once the event loop runs.
    QTimer::singleShot(0, QCoreApplication::instance(), [server] { new Driver(server); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
