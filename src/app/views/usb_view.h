#pragma once

#include "pages/app_context.h"

#include <QWidget>

// The USB sticks plugged in, each checked against the selected update.
class USBView : public QWidget
{
    Q_OBJECT

public:
    explicit USBView(const AppContext &context, QWidget *parent = nullptr);
};
