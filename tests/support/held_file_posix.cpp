#include "tests/support/held_file.h"

#include <QFile>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace zentrova::test {
namespace {

// The two capabilities that let an administrator read any file. Capabilities
// belong to a thread, so the raw call changes only the calling one.
constexpr quint32 kReadAnyFile = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
};

Capabilities current() {
    Capabilities caps;
    if (syscall(SYS_capget, &caps.header, caps.data) != 0)
        throw std::runtime_error("capget failed");
    return caps;
}

void apply(Capabilities caps) {
    if (syscall(SYS_capset, &caps.header, caps.data) != 0)
        throw std::runtime_error("capset failed");
}

} // namespace

struct HeldFile::Hold {
    QString path;
    QFile::Permissions permissions;
    Capabilities before;
};

HeldFile::HeldFile(const QString& path)
    : hold_(new Hold{path, QFile::permissions(path), current()}) {
    if (!QFile::setPermissions(path, {}))
        throw std::runtime_error("cannot take the permissions of " + path.toStdString());
    Capabilities without = hold_->before;
    without.data[0].effective &= ~kReadAnyFile;
    apply(without);
}

HeldFile::~HeldFile() {
    apply(hold_->before);
    QFile::setPermissions(hold_->path, hold_->permissions);
}

} // namespace zentrova::test
