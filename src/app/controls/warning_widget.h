#pragma once

#include "controllers/warning_widget_controller.h"
#include "themes/theme_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// Where a warning line sits; it chooses the width of the message.
enum class WarningLocation { vehicleCard, mapCard, settings };

// A warning sign and the controller's message in the error colour; takes no
// room while the controller hides it.
class WarningWidget : public QWidget
{
    Q_OBJECT

public:
    WarningWidget(WarningWidgetController *controller, WarningLocation location, int topInset,
                  const ThemeController &theme, QWidget *parent = nullptr);

    QString text() const;
    void refresh();

private:
    QPointer<WarningWidgetController> _controller;
    QLabel *_message = nullptr;
};
