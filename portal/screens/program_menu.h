#pragma once

#include "common/ui/hover_swap.h"
#include "common/ui/screen.h"

class QLabel;

namespace zentrova::ui {
class PictureButton;
}

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::catalog {
class CourseTable;
}

namespace zentrova::portal::screens {

// The program menu (frmMain) a logged-in user works from: the main learning
// program, the course list, the prep-school program and, for teachers, the
// manager program. Each showing loads afresh.
class ProgramMenu final : public ui::Screen {
    Q_OBJECT
public:
    ProgramMenu(PortalContext& context, const catalog::CourseTable& courses,
                QWidget* parent = nullptr);

    // Numbered as the menu's pictures are: 0, 2, 3 and 4; there is no 1.
    ui::PictureButton* picMenu[5] = {};
    ui::PictureButton* picClose = nullptr;
    QLabel* lblTeacher = nullptr;
    QLabel* Label6 = nullptr;

    ui::HoverSwap& hover() { return hover_; }

    // The normal picture of picMenu(4), kept with the program.
    static QString prepPicture();

private:
    void build();
    void load();
    void connectHover();
    void openCourseList();
    void exitPortal();

    PortalContext& context_;
    const catalog::CourseTable& courses_;
    ui::HoverSwap hover_;
};

} // namespace zentrova::portal::screens
