#pragma once

#include <QString>

namespace zentrova {

// Shows one page of the vendor web site and returns when the user has closed
// it. Flows take this interface, so that they run without a browser (in
// tests, and in the logic libraries, which have no windows).
class PageWindow {
public:
    virtual ~PageWindow() = default;
    virtual void showModal(const QString& address) = 0;
};

} // namespace zentrova
