#pragma once

#include <QString>
#include <memory>

namespace zentrova::test {

// While it lives, this program cannot open the file, as when another program
// holds it for itself (an installer writing a version file, Access opening a
// list exclusively). On Windows that is a handle sharing nothing, which the
// Access driver and a plain open both meet. Elsewhere no engine honours a
// lock on an Access file, so the nearest thing is a file that cannot be
// read: its permissions are taken away, and so is an administrator's power
// to ignore them, for the calling thread.
class HeldFile {
public:
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    struct Hold;
    std::unique_ptr<Hold> hold_;
};

} // namespace zentrova::test
