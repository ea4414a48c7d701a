#pragma once

#include "common/ui/hover_swap.h"
#include "common/ui/screen.h"
#include "portal/base/portal_context.h"

class QLabel;

namespace zentrova::ui {
class PictureButton;
}

namespace zentrova::portal::screens {

// The reinstall and help menu (frmInstall_New), reached from the login
// screen: reinstall pages of the main learning program and the manager
// program, the audio check, the vendor's home page, the server's version of
// the test product, and the support report for the vendor's support staff.
class HelpMenu final : public ui::Screen {
    Q_OBJECT
public:
    explicit HelpMenu(PortalContext& context, QWidget* parent = nullptr);

    // Numbered as the menu's pictures are: 0, 3, 4, 5 and 6.
    ui::PictureButton* picMenu[7] = {};
    QLabel* lblCaption[7] = {};
    ui::PictureButton* picBack = nullptr;
    ui::PictureButton* PicExit = nullptr;
    // The support report: its pictures come with the program.
    ui::PictureButton* picSupport = nullptr;
    QLabel* lblSupport = nullptr;

    ui::HoverSwap& hover() { return hover_; }

private:
    void build();
    void addTexts();
    void addSupportReport();
    void makeSupportReport();
    void connectHover();
    void handOver(ScreenId next);
    void exitPortal();

    PortalContext& context_;
    ui::HoverSwap hover_;
};

} // namespace zentrova::portal::screens
