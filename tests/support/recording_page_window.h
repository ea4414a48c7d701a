#pragma once

#include "common/core/page_window.h"

#include <QString>
#include <functional>
#include <vector>

namespace zentrova::test {

// A download window without a browser: it notes each address it was asked to
// show and returns at once, after doing what the test says the user does
// while the page is open.
class RecordingPageWindow final : public PageWindow {
public:
    void showModal(const QString& address) override {
        addresses.push_back(address);
        if (whileShown)
            whileShown(address);
    }

    std::vector<QString> addresses;
    std::function<void(const QString& address)> whileShown;
};

} // namespace zentrova::test
