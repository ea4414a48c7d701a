#pragma once

#include "common/core/page_window.h"
#include "launcher/page_module.h"

#include <functional>

namespace zentrova::launcher {

// The launcher's download window, loaded with Qt Widgets on first use. The
// launcher runs on a Core application; before the first page, the module's
// Widgets application takes its place through becomeWidgets, which ends the
// Core one and keeps the new one. An application that already has windows
// (in tests) stays as it is. Where the module cannot be loaded, the user is
// given the page's address instead.
class PagesOnDemand final : public PageWindow {
public:
    using BecomeWidgets = std::function<void(page_module::Widgets)>;

    PagesOnDemand(const gate::LauncherSettings& settings, MessageBoxes& messages,
                  BecomeWidgets becomeWidgets);

    void showModal(const QString& address) override;

private:
    const gate::LauncherSettings& settings_;
    MessageBoxes& messages_;
    BecomeWidgets becomeWidgets_;
};

} // namespace zentrova::launcher
