/*
 * Changes a path's permissions and clears the thread's override capabilities, if it has them in
 * effect; the destructor puts back the saved values of both.
 */
#include "tests/support/restrictedpermissions.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// All three capability numbers are below 32, so their bits lie in data[0], the low half of the
// 64-bit sets.
constexpr unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

RestrictedPermissions::RestrictedPermissions(const QString& path, QFileDevice::Permissions permissions)
    : path_(path), previous_(QFile::permissions(path))
{
    QFile::setPermissions(path, permissions);
    __user_cap_data_struct data[2]{};
    if (capabilities(data) && (data[0].effective & overrides) != 0) {
        previousEffective_ = data[0].effective;
        // Only the effective set shrinks. The permitted set keeps the bits, which is what allows
        // the destructor to raise them again.
        data[0].effective &= ~overrides;
        capabilitiesDropped_ = setCapabilities(data);
    }
}

RestrictedPermissions::~RestrictedPermissions()
{
    // Capabilities return first, because changing the mode of another user's file needs
    // CAP_FOWNER.
    if (capabilitiesDropped_) {
        __user_cap_data_struct data[2]{};
        if (capabilities(data)) {
            data[0].effective = previousEffective_;
            setCapabilities(data);
        }
    }
    QFile::setPermissions(path_, previous_);
}
