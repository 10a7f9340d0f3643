/*
 * Registers an accessible interface for its own type on construction, so that screen readers meet
 * a graphic instead of text.
 */
#include "controls/picture_label.h"

#include "components/accessible_factory.h"
#include "components/accessible_label.h"

PictureLabel::PictureLabel(QWidget *parent) : QLabel(parent)
{
    AccessibleFactory<PictureLabel>::install([](PictureLabel *picture) -> QAccessibleInterface * {
        return new AccessibleLabel(picture, QAccessible::Graphic);
    });
}
