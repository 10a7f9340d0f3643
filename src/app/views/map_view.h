#pragma once

#include "pages/app_context.h"

#include <QWidget>

// The selected vehicle's map updates as cards.
class MapView : public QWidget
{
    Q_OBJECT

public:
    explicit MapView(const AppContext &context, QWidget *parent = nullptr);
};
