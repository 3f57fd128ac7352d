#pragma once

#include <QFileDevice>
#include <QString>

// Gives a file or folder other permissions for as long as the object lives,
// and has the running thread obey them even when the tests run as root (the
// thread's capabilities to override file permissions are dropped meanwhile).
// So a folder without write permission really cannot be written.
class RestrictedPermissions {
public:
    RestrictedPermissions(const QString& path, QFileDevice::Permissions permissions);
    ~RestrictedPermissions();
    RestrictedPermissions(const RestrictedPermissions&) = delete;
    RestrictedPermissions& operator=(const RestrictedPermissions&) = delete;

private:
    QString path_;
    QFileDevice::Permissions previous_;
    bool capabilitiesDropped_ = false;
    unsigned previousEffective_ = 0;
};
