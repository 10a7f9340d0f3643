#pragma once

#include "pages/app_context.h"

#include <QWidget>

// The last step: the download, its check and the copy onto the stick.
class DownloadAndCopyView : public QWidget
{
    Q_OBJECT

public:
    explicit DownloadAndCopyView(const AppContext &context, QWidget *parent = nullptr);
};
