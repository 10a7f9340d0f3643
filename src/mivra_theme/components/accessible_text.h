#pragma once

#include <QString>

class QWidget;

// What a label or tooltip says, without its mark-up.
QString plainAccessibleText(const QString &text);

// A widget's description as screen readers should hear it: its accessible
// description, else its tooltip, as plain text, and nothing when that only
// repeats its name.
QString accessibleDescription(const QWidget *widget, const QString &name);
