#pragma once

#include "common/ui/hover_swap.h"
#include "common/ui/screen.h"

#include <QString>
#include <array>
#include <vector>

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

// One course the server marks for showing, as its slot shows it.
struct ShownCourse {
    QString title;
    QString programNumber;
    QString memo;
};

inline constexpr int kCourseSlots = 16;

// The courses marked "YES" in ZTV_Program, ordered by program, at most one
// per slot: rows beyond the sixteenth are not shown. Two rows show a title
// from the deployment settings in place of their program value:
// Catalog/OlderCourseTitle for the older-generation course whose key ends
// in "2011", Catalog/ProgramThreeTitle for program number 3. An unset
// title leaves the program value. Throws on a server failure.
std::vector<ShownCourse> readShownCourses(const PortalContext& context,
                                          const catalog::CourseTable& courses);

// The course list (frmProgram_Zentrova): sixteen slots in two columns, each
// a title that starts its course, a description line and a small button.
// Closing it goes back to the program menu.
class CourseListScreen final : public ui::Screen {
    Q_OBJECT
public:
    CourseListScreen(PortalContext& context, const catalog::CourseTable& courses,
                     QWidget* parent = nullptr);

    QLabel* lblName = nullptr;
    std::array<QLabel*, kCourseSlots> lblTitle{};
    std::array<QLabel*, kCourseSlots> lblMemo{};
    std::array<QLabel*, kCourseSlots> lblProgramNo{};
    std::array<ui::PictureButton*, kCourseSlots> picShow{};
    ui::PictureButton* picClose = nullptr;

    ui::HoverSwap& hover() { return hover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void addColumn(int column);
    void load();
    void fill(const std::vector<ShownCourse>& rows);
    void paintTitles(int lit);
    void startCourse(int slot);
    void backToMenu();

    PortalContext& context_;
    const catalog::CourseTable& courses_;
    ui::HoverSwap hover_;
};

} // namespace zentrova::portal::screens
