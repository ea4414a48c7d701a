/*
 * Shows the courses the server marks for showing in two columns of titles and starts the one the
 * user clicks. The constructor builds the empty slots first and then loads the rows, since filling
 * writes into labels that must exist. The titles are plain labels, so an event filter gives them
 * the hover colour and the click that picture buttons have of their own. A hidden label in each
 * slot carries the program number from loading to starting, and an empty one marks a slot without
 * a course.
 */
#include "portal/screens/course_list.h"

#include "common/core/activity_log.h"
#include "common/core/wait_cursor.h"
#include "common/db/connection.h"
#include "common/ui/picture_button.h"
#include "common/ui/qt_message_boxes.h"
#include "common/ui/text_label.h"
#include "portal/base/portal_context.h"
#include "portal/base/startup.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/launch.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace zentrova::portal::screens {
namespace {

// With 16 slots this is 8 rows in each column; an odd slot count would leave the last slot without
// labels.
constexpr int kSlotsPerColumn = kCourseSlots / 2;

void paint(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

std::vector<ShownCourse> readShownCourses(const PortalContext& context,
                                          const catalog::CourseTable& courses) {
    auto brev = context.open(Role::brev);
    const db::Result rows =
        brev.query(QStringLiteral("select * from ZTV_Program where showit = ? order by program"),
                   {QStringLiteral("YES")});
    // May hold nothing when the table has no such course; the title test below checks for that
    // first.
    const auto older = courses.byNumber(catalog::CourseOperation::CourseListLaunch, 18);
    const QString olderTitle = context.config.text(QStringLiteral("Catalog/OlderCourseTitle"));
    const QString programThreeTitle =
        context.config.text(QStringLiteral("Catalog/ProgramThreeTitle"));

    std::vector<ShownCourse> shown;
    for (const db::Row& row : rows.rows) {
        // Tested before a row is added, so the result never outgrows the slots. With 20 rows the
        // log says 16 of 20; with exactly 16 the loop ends by itself and nothing is logged.
        if (shown.size() == kCourseSlots) {
            activity_log::note(QStringLiteral("course list shows %1 of %2 courses")
                                   .arg(kCourseSlots)
                                   .arg(rows.rows.size()));
            break;
        }
        // The older course is tried first. If its replacement title is empty, the row can still
        // match program number 3, and failing that it keeps the server's title.
        QString title = row.text(QStringLiteral("program"));
        if (older && title == older->courseKey && !olderTitle.isEmpty())
            title = olderTitle;
        else if (row.integer(QStringLiteral("programno")) == 3 && !programThreeTitle.isEmpty())
            title = programThreeTitle;
        shown.push_back(
            {title, row.text(QStringLiteral("programno")), row.text(QStringLiteral("vmemo"))});
    }
    return shown;
}

// Both references are kept, so the context and the course table must outlive the screen.
CourseListScreen::CourseListScreen(PortalContext& context, const catalog::CourseTable& courses,
                                   QWidget* parent)
    : ui::Screen(QSize(1000, 720), parent), context_(context), courses_(courses) {
    setScreenName(QStringLiteral("Course List"));
    setCloseAction([this] { backToMenu(); });
    build();
    load();
}

void CourseListScreen::build() {
    setBackground(context_.installPath(QStringLiteral("\\interface\\Zentrova_program.jpg")));
    lblName = ui::makeTextLabel(this, QRect(560, 28, 300, 32), 20, true, Qt::black);
    lblName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    picClose =
        addPictureButton(880, 24, context_.installPath(QStringLiteral("\\button\\backs1.jpg")),
                         context_.installPath(QStringLiteral("\\button\\backs2.jpg")));
    addColumn(0);
    addColumn(1);

    hover_ = ui::HoverSwap({picClose});
    connect(this, &ui::Screen::backgroundHovered, this, [this] {
        // Leaving a title or the close picture for the background restores both: -1 matches no
        // slot, so all titles turn black.
        hover_.overBackground([this] {
            paintTitles(-1);
            picClose->showNormalPicture();
        });
    });
    connect(picClose, &ui::PictureButton::hovered, this, [this] { hover_.overGuarded(picClose); });
    connect(picClose, &ui::PictureButton::clicked, this, &CourseListScreen::backToMenu);
}

void CourseListScreen::addColumn(int column) {
    // Column 0 starts at 40, column 1 at 520.
    const int left = 40 + column * 480;
    ui::makeTextLabel(this, QRect(left + 30, 118, 200, 26), 16, true, Qt::black)
        ->setText(QStringLiteral("Program"));
    ui::makeTextLabel(this, QRect(left + 250, 118, 200, 26), 16, true, Qt::black)
        ->setText(QStringLiteral("사용설명"));
    const QString show = context_.installPath(QStringLiteral("\\button\\show1.jpg"));
    for (int row = 0; row < kSlotsPerColumn; ++row) {
        // Slots run down the first column and then the second: column 1, row 2 is slot 8 + 2 = 10,
        // at top 154 + 2 * 68 = 290.
        const int slot = column * kSlotsPerColumn + row;
        const int top = 154 + row * 68;
        // Normal and hover picture are the same, so this button does not change under the pointer.
        // Its click shows a message and starts nothing; the course starts from the title.
        picShow[slot] = addPictureButton(left, top + 3, show, show);
        connect(picShow[slot], &ui::PictureButton::clicked, this, [this] {
            context_.services.messages.show(catalog::tryLaterMessage(), QString(),
                                            Icon::Information);
        });
        lblTitle[slot] =
            ui::makeTextLabel(this, QRect(left + 30, top, 420, 28), 18, true, Qt::black);
        lblTitle[slot]->setToolTip(QStringLiteral("해당 프로그램으로 진행됩니다"));
        // Without tracking, a label gets mouse moves only while a button is held down, and the
        // title would not light up on hover.
        lblTitle[slot]->setMouseTracking(true);
        lblTitle[slot]->installEventFilter(this);
        lblMemo[slot] = ui::makeTextLabel(this, QRect(left + 30, top + 30, 420, 24), 14, false,
                                          QColor(60, 60, 60));
        // Never visible: it only stores the program number for startCourse, and stays empty when
        // no row fills the slot.
        lblProgramNo[slot] = new QLabel(this);
        lblProgramNo[slot]->setTextFormat(Qt::PlainText);
        lblProgramNo[slot]->hide();
    }
}

void CourseListScreen::load() {
    lblName->setText(context_.session.UserDisplayName);
    try {
        // The hourglass lives inside the try block, so it is gone before the catch block reports
        // the failure. The name was set earlier and shows even then, above empty slots.
        WaitCursor hourglass;
        fill(readShownCourses(context_, courses_));
    } catch (const std::exception& error) {
        reportServerFailure(context_, error);
    }
}

// Expects no more rows than slots, which readShownCourses ensures. Slots past the last row are not
// touched and keep their empty labels.
void CourseListScreen::fill(const std::vector<ShownCourse>& rows) {
    for (std::size_t slot = 0; slot < rows.size(); ++slot) {
        lblTitle[slot]->setText(rows[slot].title);
        lblProgramNo[slot]->setText(rows[slot].programNumber);
        lblMemo[slot]->setText(rows[slot].memo);
    }
}

// Repaints every title, so the one lit before goes dark without having to be remembered.
void CourseListScreen::paintTitles(int lit) {
    for (int slot = 0; slot < kCourseSlots; ++slot)
        paint(lblTitle[slot], slot == lit ? Qt::red : Qt::black);
}

// Handles moves, presses and releases on the titles and takes them out of circulation by returning
// true. Other events of a title, such as painting, and events of other objects go on to the base
// class.
bool CourseListScreen::eventFilter(QObject* watched, QEvent* event) {
    for (int slot = 0; slot < kCourseSlots; ++slot) {
        if (watched != lblTitle[slot])
            continue;
        if (event->type() == QEvent::MouseMove) {
            hover_.overGuarded([this, slot] { paintTitles(slot); });
            return true; // not the background's move
        }
        if (event->type() == QEvent::MouseButtonPress)
            return true; // a title acts on release, as a button does
        if (event->type() == QEvent::MouseButtonRelease) {
            // The release counts only when isClickRelease accepts it as a click on this title;
            // otherwise it is swallowed without starting anything.
            if (ui::isClickRelease(lblTitle[slot], static_cast<QMouseEvent*>(event)))
                startCourse(slot);
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void CourseListScreen::startCourse(int slot) {
    // A slot without a course has nothing to start.
    const QString number = lblProgramNo[slot]->text();
    if (number.isEmpty())
        return;
    // The stored text becomes a number again here; toInt gives 0 for text that is not one.
    catalog::launchFromCourseList(context_, courses_, number.toInt());
}

void CourseListScreen::backToMenu() {
    context_.services.navigator.showNext(ScreenId::Menu);
    accept();
}

} // namespace zentrova::portal::screens
