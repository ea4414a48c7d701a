#pragma once

#include "common/ui/hover_swap.h"
#include "common/ui/screen.h"
#include "portal/catalog/program_updates.h"
#include "portal/catalog/update_check.h"

#include <array>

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

// The update manager (frmProgram_Update): the update list ten rows to a
// page, each with its full-install and update buttons and, right after a
// refresh, a delete button. Shown on top of the login screen; back returns
// there.
class UpdateManagerScreen final : public ui::Screen, public catalog::CheckProgressView {
    Q_OBJECT
public:
    UpdateManagerScreen(PortalContext& context, const catalog::CourseTable& courses,
                        QWidget* parent = nullptr);

    // CheckProgressView
    void showWait(bool visible) override;
    void showProgress(const QString& barPicturePath, const QString& text) override;

    std::array<QLabel*, catalog::kUpdateSlots> lblBook{};
    std::array<QLabel*, catalog::kUpdateSlots> lblNo{};
    std::array<ui::PictureButton*, catalog::kUpdateSlots> picFull{};
    std::array<ui::PictureButton*, catalog::kUpdateSlots> picUpdate{};
    std::array<ui::PictureButton*, catalog::kUpdateSlots> picDel{};
    ui::PictureButton* PicFresh = nullptr;
    ui::PictureButton* picDown = nullptr;
    ui::PictureButton* picUp = nullptr;
    QLabel* lblCurrentNo = nullptr;
    QWidget* picWait = nullptr;
    QLabel* picBar = nullptr;
    QLabel* lblShow = nullptr;
    ui::PictureButton* picBack = nullptr;
    ui::PictureButton* picClose = nullptr;

    ui::HoverSwap& hover() { return hover_; }

private:
    void build();
    void addTexts();
    void addRow(int slot);
    void connectHover();
    void showPage();
    void hideRows();
    void refresh();
    void removeCourse(int slot);
    void back();
    void exitPortal();

    PortalContext& context_;
    catalog::ProgramUpdates updates_;
    // The whole server name of each slot's course (its title may be cut).
    std::array<QString, catalog::kUpdateSlots> programs_;
    ui::HoverSwap hover_;
};

} // namespace zentrova::portal::screens
