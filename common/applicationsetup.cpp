/*
 * Sets the application's identity, which default-constructed QSettings objects rely on, then
 * registers the colour list type and icons.
 */
#include "common/applicationsetup.h"

#include <QColor>
#include <QCoreApplication>
#include <QDataStream>
#include <QList>
#include <QMetaType>

// Kept outside the namespace because Q_INIT_RESOURCE declares a function that must resolve at
// global scope.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace ApplicationSetup {

void registerMetaTypes()
{
    qRegisterMetaType<QList<QColor>>("QList<QColor>");
    // Lets a QVariant holding a colour list be streamed, as QSettings needs.
    qRegisterMetaTypeStreamOperators<QList<QColor>>("QList<QColor>");
}

void initApplication(const QString& applicationName)
{
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(organizationDomain));
    QCoreApplication::setOrganizationName(QString::fromLatin1(organizationName));
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(applicationVersion));
    registerMetaTypes();
    initIconResources();
}

} // namespace ApplicationSetup
