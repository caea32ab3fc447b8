/*
 * Sets the name and then the description a screen reader announces for a control.
 */
#include "Accessibility.h"

#include <QWidget>

void Accessibility::describe(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}
