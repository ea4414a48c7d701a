#pragma once

#include "common/core/message_boxes.h"
#include "common/core/program_end.h"
#include "common/core/program_starter.h"
#include "portal/base/portal_context.h"
#include "portal/catalog/update_check.h"
#include "portal/session/login_verification.h"

#include <QString>
#include <functional>

namespace zentrova::unattended {

// The portal's services with nobody at the PC: every box goes to the
// listener, every question is answered No (the second-PC question then ends
// this portal and leaves the seat to the other PC), and programs start
// without running.
struct Services final : MessageBoxes, ProgramEnd, ProgramStarter, portal::Navigator {
    // Given each box's title and text; by default the text is printed.
    std::function<void(const QString& title, const QString& text)> told;

    void show(const QString& text, const QString& title, Icon) override;
    bool askYesNo(const QString& text, const QString& title, Icon) override;
    void end() override {}
    bool start(const QString&) override { return true; }
    bool showInFolder(const QString&) override { return true; }
    void showNext(portal::ScreenId) override {}
    void showOnTop(portal::ScreenId) override {}

    portal::PortalServices portalServices() {
        return portal::PortalServices{*this, *this, *this, clock, *this};
    }
    SystemClock clock;
};

// The login screen's update check, with nothing on the screen.
struct NoView final : portal::catalog::UpdateCheckView {
    void showWait(bool) override {}
    void showProgress(const QString&, const QString&) override {}
    void showUpdateCount(const QString&) override {}
    void focusName() override {}
};

// The login screen's two boxes, typed in.
struct TypedBoxes final : portal::session::LoginBoxes {
    TypedBoxes(QString name, QString password)
        : typedName(std::move(name)), typedPassword(std::move(password)) {}
    QString typedName, typedPassword;
    QString name() const override { return typedName; }
    void setName(const QString& text) override { typedName = text; }
    QString password() const override { return typedPassword; }
    void setPassword(const QString& text) override { typedPassword = text; }
    void focusName() override {}
    void focusPassword() override {}
    void selectWholePassword() override {}
};

} // namespace zentrova::unattended
