/*
 * Installs an accessibility factory, so that screen readers get a QAccessibleWidget carrying the
 * role the group was built with.
 */
#include "controls/accessible_group.h"

#include "components/accessible_factory.h"

#include <QAccessibleWidget>

AccessibleGroup::AccessibleGroup(QAccessible::Role role, QWidget *parent) : QWidget(parent), _role(role)
{
    AccessibleFactory<AccessibleGroup>::install(
        [](AccessibleGroup *group) -> QAccessibleInterface * { return new QAccessibleWidget(group, group->role()); });
}
