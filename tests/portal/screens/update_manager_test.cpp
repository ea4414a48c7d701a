/*
 * Checks the list of course updates from end to end: its paging, its rebuild from server rows and
 * installed version files, the download page a course opens and the removal of a course. A test
 * puts rows into the server table ZTV_Program and files into the install folders, then either
 * clicks through the screen or calls catalog::ProgramUpdates directly. Results are read back from
 * the visible slots, from the local table corvane_Update and from what the fixture recorded, such
 * as message boxes, downloads and program ends. Rows and files must stand before the call that
 * reads them, and the answer to a question must be set before the call that asks it. Tests that
 * run a table of cases build a new fixture for each case, so its records start empty.
 */
#include "common/localdb/local_database.h"
#include "common/ui/picture_button.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/program_updates.h"
#include "portal/catalog/update_check.h"
#include "portal/screens/update_manager.h"
#include "tests/portal/support/portal_fixture.h"
#include "tests/support/mouse.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTextDocumentFragment>
#include <cmath>
#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::portal;
using test::PortalFixture;

namespace {

// Ends in a separator, so a course folder can be appended directly.
const QString K2013 = QStringLiteral("C:\\Kestrasoft\\Kestra2013\\");

// Where the refresh looks for each course of the test portal's table.
struct InstalledCourse {
    // Matches programno in the server's table; this number, not the name, ties a server row to a
    // version file.
    int number;
    const char* program;
    QString versionFile;
};

// Tests take entries 0 and 1 by index as Reading and Speaking, so those two must stay first. The
// refresh test also inserts its server rows in this order and expects the list to keep it. The
// numbers have gaps: 4 to 9 and 12 are no course here.
const InstalledCourse kCourses[] = {
    {1, "Reading_2016", K2013 + QStringLiteral("Reading\\pVersion_2016.mdb")},
    {2, "Speaking_2016", K2013 + QStringLiteral("Speaking\\pVersion_2016.mdb")},
    {3, "Writing_2016", K2013 + QStringLiteral("Writing\\pVersion_2016.mdb")},
    {10, "Brev_Test_2014", QStringLiteral("C:\\Meridan\\Brev_Test\\pVersion_2016.mdb")},
    {11, "Phonics", K2013 + QStringLiteral("Phonics\\pVersion.mdb")},
    {13, "Grammar_2016", K2013 + QStringLiteral("Grammar\\pVersion_2016.mdb")},
    {14, "Zentrova_Manager", QStringLiteral("C:\\Meridan\\Brev_Manager\\pVersion_2016.mdb")},
    {15, "Ardenly", QStringLiteral("C:\\Ardenly_2016\\pVersion_Ardenly.mdb")},
    {16, "Zentrova", QStringLiteral("C:\\Meridan\\Brevanta\\pVersion_2014.mdb")},
    {17, "Listening", QStringLiteral("C:\\Kestrasoft\\Kestra2009\\Listening\\pVersion.mdb")},
    {18, "Story", QStringLiteral("C:\\Kestrasoft\\Kestra2009\\Story\\pVersion2011.mdb")},
    {19, "Voca_2016", K2013 + QStringLiteral("Voca\\pVersion_2016.mdb")},
    {20, "Drama", K2013 + QStringLiteral("Drama\\pVersion_2016.mdb")},
};

// A null QString becomes SQL NULL, while an empty but non-null one becomes ''. The text goes in as
// it stands, so it must hold no single quote.
QString sqlText(const QString& text) {
    return text.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A pversion left out is a null string and so reaches the table as NULL. The program name is
// quoted directly and therefore cannot be made NULL this way.
void serverRow(PortalFixture& portal, int number, const QString& program, const QString& version,
               const QString& lastversion, const QString& pversion = {}) {
    // The number fills %1 first; the four texts then go in with one call, which replaces %2 to %5
    // in a single pass. A percent sign inside a name is therefore not taken for another place
    // marker.
    portal.server().exec(
        QStringLiteral("insert into ZTV_Program (programno, program, version, "
                       "lastversion, pversion) values (%1, '%2', %3, %4, %5)")
            .arg(number)
            .arg(program, sqlText(version), sqlText(lastversion), sqlText(pversion)));
}

class UpdateManagerTest : public ::testing::Test {
protected:
    // The update list as the last check left it: rows "Course 1" ... "Course n".
    void seedList(int rows) {
        // Opens the list for itself and lets go of it on return. Seed before building the screen
        // or ProgramUpdates whose first page should show these rows.
        auto list = catalog::openUpdateList(portal.context());
        auto updates = list.table(QStringLiteral("corvane_Update"));
        // The same n is the row's position, its programno and part of its title, so row 11 is
        // "Course 11" with number 11 and a page can be checked by its first and last number alone.
        for (int n = 1; n <= rows; ++n)
            updates.addNew({{QStringLiteral("program"), QStringLiteral("Course %1").arg(n)},
                            {QStringLiteral("programno"), n},
                            {QStringLiteral("Version"), QStringLiteral("V2")},
                            {QStringLiteral("lastversion"), QStringLiteral("V1")}});
    }

    // Reads the stored table through a handle of its own, so it tells what was really written and
    // not what the screen holds in memory. Rows come in table order with repeats kept, so
    // comparing with a list checks order and duplicates too.
    QStringList listedPrograms() {
        auto list = catalog::openUpdateList(portal.context());
        auto updates = list.table(QStringLiteral("corvane_Update"));
        QStringList programs;
        for (updates.moveFirst(); !updates.eof(); updates.moveNext())
            programs << updates.text(QStringLiteral("program"));
        return programs;
    }

    // What the slots of the screen show, visible ones only.
    static QStringList titles(screens::UpdateManagerScreen& screen) {
        // isVisibleTo asks whether the label would show if the screen did. That makes the check
        // work on a screen that was never shown, where isVisible would be false for each slot.
        QStringList shown;
        for (QLabel* title : screen.lblBook)
            if (title->isVisibleTo(&screen))
                shown << title->text();
        return shown;
    }

    // Counts the visible buttons without telling which slots they belong to; a test that cares
    // about the slot looks at picDel itself.
    static int deleteButtons(screens::UpdateManagerScreen& screen) {
        int shown = 0;
        for (ui::PictureButton* button : screen.picDel)
            shown += button->isVisibleTo(&screen) ? 1 : 0;
        return shown;
    }

    // Must be declared before courses: members are built in this order, and the course table reads
    // its names from this fixture's configuration.
    PortalFixture portal;
    catalog::CourseTable courses{catalog::CourseNames::fromConfig(portal.context().config)};
};

// Stands in for the screen when ProgramUpdates is tested alone. waitShown keeps the last call
// only, so false after a refresh means the wait sign was taken down again or was not shown at all.
struct NoProgress final : catalog::CheckProgressView {
    void showWait(bool visible) override { waitShown = visible; }
    void showProgress(const QString&, const QString& text) override { texts << text; }
    bool waitShown = false;
    QStringList texts;
};

// Both ends are included: courseNames(11, 12) gives two names. With from greater than to the list
// is empty.
QStringList courseNames(int from, int to) {
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << QStringLiteral("Course %1").arg(n);
    return names;
}

} // namespace

// 23 rows make pages of 10, 10 and 3. One screen walks down to the last page and back, so each
// step starts from the page the step before it left, and the steps cannot be reordered.
TEST_F(UpdateManagerTest, PagesThroughTwentyThreeRowsTenAtATime) {
    seedList(23);
    screens::UpdateManagerScreen screen(portal.context(), courses);
    EXPECT_EQ(screen.size(), QSize(1000, 700));
    EXPECT_TRUE(screen.backgroundPath().endsWith(QStringLiteral("interface/Program_Update.jpg")));

    struct Step {
        // Points to a member of the screen rather than to a button, because the table is written
        // without naming a particular screen; screen.*step.press finds the button later.
        ui::PictureButton* screens::UpdateManagerScreen::*press; // nullptr: as loaded
        int from, to;
        bool up, down;
        const char* label;
    };
    const Step steps[] = {
        {nullptr, 1, 10, false, true, "1"},
        {&screens::UpdateManagerScreen::picDown, 11, 20, true, true, "2"},
        {&screens::UpdateManagerScreen::picDown, 21, 23, true, false, "3"},
        {&screens::UpdateManagerScreen::picUp, 11, 20, true, true, "2"},
        {&screens::UpdateManagerScreen::picUp, 1, 10, false, true, "1"},
    };
    for (const Step& step : steps) {
        if (step.press)
            QTest::mouseClick(screen.*step.press, Qt::LeftButton);
        // Names the page in any failure below, as the same checks run for all five steps.
        SCOPED_TRACE(step.label);
        EXPECT_EQ(titles(screen), courseNames(step.from, step.to));
        // The number label carries its value even though it is hidden, as checked below. On the
        // second page slot 0 must hold 11, so the slots are refilled and not just their titles.
        EXPECT_EQ(screen.lblNo[0]->text(), QString::number(step.from));
        EXPECT_EQ(screen.picUp->isVisibleTo(&screen), step.up);
        EXPECT_EQ(screen.picDown->isVisibleTo(&screen), step.down);
        EXPECT_EQ(screen.lblCurrentNo->text(), QLatin1String(step.label));
        EXPECT_EQ(deleteButtons(screen), 0); // only a refresh shows them
        EXPECT_FALSE(screen.lblNo[0]->isVisibleTo(&screen));
        // On the last page 23 - 21 + 1 = 3, so slots 0 to 2 show their buttons and slots 3 to 9,
        // filled on the page before, must have hidden theirs.
        const int shown = step.to - step.from + 1;
        for (int slot = 0; slot < catalog::kUpdateSlots; ++slot) {
            EXPECT_EQ(screen.picFull[slot]->isVisibleTo(&screen), slot < shown) << slot;
            EXPECT_EQ(screen.picUpdate[slot]->isVisibleTo(&screen), slot < shown) << slot;
        }
    }
}

// Of the 13 courses in kCourses, 3 and 13 drop out, which leaves 11: ten on the first page and
// Drama alone on the second. The three seeded rows must be gone after the rebuild.
TEST_F(UpdateManagerTest, RefreshListsEveryInstalledCourseOnceWithDeleteButtonsOnItsFirstPage) {
    seedList(3);
    // Writing has no version file, Grammar's has no row: both are left out.
    // Every other course is installed, current or behind.
    for (const InstalledCourse& course : kCourses) {
        // The server says the same for each course, so what differs between them is the version
        // file alone. Odd numbers get V2 and are current, even ones get V1 and are behind; both
        // kinds must be listed.
        serverRow(portal, course.number, QLatin1String(course.program), QStringLiteral("V2"),
                  QStringLiteral("V1"));
        // An empty row list still creates the version file, which is a different case from course
        // 3, where no file is written.
        if (course.number == 13)
            portal.writeVersionFile(course.versionFile, {});
        else if (course.number != 3)
            portal.writeVersionFile(course.versionFile, {course.number % 2 ? QStringLiteral("V2")
                                                                           : QStringLiteral("V1")});
    }
    // Three rows that must add nothing: a second row for number 1, a number without a course, and
    // a second row for 16 whose versions are NULL. Since the first row of a number comes earlier,
    // "Reading_2016" has to win over "Reading again".
    serverRow(portal, 1, QStringLiteral("Reading again"), QStringLiteral("V3"),
              QStringLiteral("V2"));
    serverRow(portal, 99, QStringLiteral("Unknown"), QStringLiteral("V1"), QStringLiteral("V0"));
    serverRow(portal, 16, QStringLiteral("Zentrova no version"), QString(), QString());
    const QStringList expected{QStringLiteral("Reading_2016"),
                               QStringLiteral("Speaking_2016"),
                               QStringLiteral("Brev_Test_2014"),
                               QStringLiteral("Phonics"),
                               QStringLiteral("Zentrova_Manager"),
                               QStringLiteral("Ardenly"),
                               QStringLiteral("Zentrova"),
                               QStringLiteral("Listening"),
                               QStringLiteral("Story"),
                               QStringLiteral("Voca_2016"),
                               QStringLiteral("Drama")};

    screens::UpdateManagerScreen screen(portal.context(), courses);
    // The screen shows the stored list on opening; the new server rows and files have no effect
    // until the refresh is pressed.
    ASSERT_EQ(titles(screen), courseNames(1, 3));
    QTest::mouseClick(screen.picDown, Qt::LeftButton); // nothing to page to: stays hidden
    QTest::mouseClick(screen.PicFresh, Qt::LeftButton);

    // The table is checked apart from the screen, because the screen shows no more than ten of the
    // eleven rows at once.
    EXPECT_EQ(listedPrograms(), expected);
    EXPECT_EQ(titles(screen), expected.mid(0, 10));
    EXPECT_EQ(deleteButtons(screen), 10);
    EXPECT_EQ(screen.lblCurrentNo->text(), QStringLiteral("1"));
    EXPECT_FALSE(screen.picUp->isVisibleTo(&screen));
    EXPECT_TRUE(screen.picDown->isVisibleTo(&screen));
    EXPECT_FALSE(screen.picWait->isVisibleTo(&screen));
    // The progress text also names rows that are not listed. The one left standing belongs to the
    // last row inserted, the one without versions.
    EXPECT_EQ(screen.lblShow->text(),
              QStringLiteral("Checking Updated Program...Zentrova no version"));

    // Paging either way hides the delete buttons.
    QTest::mouseClick(screen.picDown, Qt::LeftButton);
    EXPECT_EQ(titles(screen), expected.mid(10));
    EXPECT_EQ(deleteButtons(screen), 0);
    // Going back to the first page must not bring the buttons back, although the rows there are
    // the same ones that had them after the refresh.
    QTest::mouseClick(screen.picUp, Qt::LeftButton);
    EXPECT_EQ(titles(screen), expected.mid(0, 10));
    EXPECT_EQ(deleteButtons(screen), 0);
    EXPECT_TRUE(portal.messages.boxes.empty());
}

TEST_F(UpdateManagerTest, ServerNamesAreShownAsTheyStandNeverAsMarkup) {
    // Course number -> the name the server gives it; the last one checked
    // is also the progress text left on the screen.
    const std::pair<int, QString> names[] = {
        {1, QStringLiteral("<b>Reading</b>_2016")},
        {2, QStringLiteral("<img src=\"missing.png\">Speaking")},
        {20, QStringLiteral("<i>Drama &amp; more")},
    };
    // The version file equals the server's version, so these courses are current; they are listed
    // all the same and fill slots 0 to 2 in the order of names.
    for (const auto& [number, name] : names) {
        serverRow(portal, number, name, QStringLiteral("V2"), QStringLiteral("V1"));
        for (const InstalledCourse& course : kCourses)
            if (course.number == number)
                portal.writeVersionFile(course.versionFile, {QStringLiteral("V2")});
    }
    screens::UpdateManagerScreen screen(portal.context(), courses);
    QTest::mouseClick(screen.PicFresh, Qt::LeftButton);
    ASSERT_EQ(titles(screen).size(), 3);

    QStringList tips;
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(screen.lblBook[slot]->text(), names[slot].second);
        // Qt renders a tooltip that looks like markup as rich text, so the name has to be escaped
        // there. Turning the tooltip back into plain text must give the exact server name: left
        // unescaped, "<i>Drama &amp; more" would come back as "Drama & more" and fail.
        tips << QTextDocumentFragment::fromHtml(screen.lblBook[slot]->toolTip()).toPlainText();
    }
    EXPECT_EQ(tips, (QStringList{names[0].second, names[1].second, names[2].second}));
    EXPECT_TRUE(screen.lblShow->text().endsWith(names[2].second));
    // A QLabel in its default format guesses from the text whether it is markup. Each label on the
    // screen must therefore be set to plain text or hold text that the guess does not take for
    // markup.
    for (QLabel* label : screen.findChildren<QLabel*>())
        EXPECT_TRUE(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
            << label->text().toStdString();
}

TEST_F(UpdateManagerTest, ProgramNumbersBeyondTheWholeNumberRangeAreNoCourse) {
    // Reading (1) and Speaking (2) are installed; the two numbers beyond the
    // range would become theirs if cut to 32 bits.
    for (int course : {0, 1})
        portal.writeVersionFile(kCourses[course].versionFile, {QStringLiteral("V2")});
    serverRow(portal, 2, QStringLiteral("Speaking_2016"), QStringLiteral("V2"),
              QStringLiteral("V1"));
    // 4294967297 is 2^32 + 1 and would be cut to 1, listing "Beyond" as Reading; -4294967294 is 2
    // - 2^32 and would be cut to 2, the number of Speaking. Reading has no proper row of its own,
    // so any entry for it could come only from such a cut.
    portal.server().exec(
        QStringLiteral("insert into ZTV_Program (programno, program, version, lastversion) values "
                       "(4294967297, 'Beyond', 'V2', 'V1'), (-4294967294, 'Below', 'V2', 'V1')"));
    screens::UpdateManagerScreen screen(portal.context(), courses);
    QTest::mouseClick(screen.PicFresh, Qt::LeftButton);
    EXPECT_EQ(listedPrograms(), QStringList{QStringLiteral("Speaking_2016")});
    EXPECT_EQ(titles(screen), QStringList{QStringLiteral("Speaking_2016")});
}

TEST(UpdateManagerDemo, BlackTitlesAreReadableOnTheDemoBackground) {
#ifndef ZENTROVA_DEMO_ASSETS
    GTEST_SKIP() << "this build draws no demo pictures";
#else
    test::TempFolder install;
    QProcess draw;
    draw.start(QStringLiteral(ZENTROVA_DEMO_ASSETS), {install.path()});
    // Waits up to a minute. The result is also false when the drawing program could not be
    // started, so this covers both.
    ASSERT_TRUE(draw.waitForFinished(60000));
    ASSERT_EQ(draw.exitCode(), 0) << draw.readAllStandardError().toStdString();
    // QImage reports a missing or unreadable file by being null, not by an error, hence the check
    // that follows.
    const QImage picture(install.file(QStringLiteral("interface/Program_Update.jpg")));
    ASSERT_FALSE(picture.isNull());

    // Relative luminance as the contrast rule for text defines it.
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            // Low channel values are scaled linearly, the others by a power curve. Channel 10 is
            // 0.0392 and takes the linear branch, giving about 0.003; channel 11 is 0.0431 and
            // takes the curve.
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so black gives 0 and white gives 1.
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) +
               0.0722 * linear(qBlue(rgb));
    };
    // Where the ten titles stand.
    const QRect titles(60, 172, 440, 10 * 36);
    // The text is black, so the darkest pixel behind it has the lowest contrast and decides for
    // the whole area. Starting at white lets any pixel lower it.
    double darkest = 1.0;
    for (int y = titles.top(); y <= titles.bottom(); ++y)
        for (int x = titles.left(); x <= titles.right(); ++x)
            darkest = std::min(darkest, luminance(picture.pixel(x, y)));
    // Black text has luminance 0, so its side of the ratio is just 0.05. A ratio of 4.5 then asks
    // for a darkest pixel of at least 0.175.
    EXPECT_GE((darkest + 0.05) / 0.05, 4.5) << "luminance " << darkest;
#endif
}

TEST_F(UpdateManagerTest, ARefreshTakesNoClicksUntilItHasFinished) {
    serverRow(portal, 1, QStringLiteral("Reading_2016"), QStringLiteral("V3"),
              QStringLiteral("V2"));
    portal.writeVersionFile(kCourses[0].versionFile, {QStringLiteral("V2")});
    screens::UpdateManagerScreen screen(portal.context(), courses);
    screen.show();

    // The exit button's click waits for the refresh to let the window system in.
    test::clickQueued(screen.picClose);
    // The exit click is already queued when the refresh begins, so it arrives in the middle of it.
    // It must be dropped, not kept for later: the program has not ended once the refresh returns.
    QTest::mouseClick(screen.PicFresh, Qt::LeftButton);
    EXPECT_EQ(portal.programEnd.ends, 0);
    EXPECT_TRUE(portal.settingWrites().empty());
    EXPECT_EQ(titles(screen), QStringList{QStringLiteral("Reading_2016")});

    // Afterwards the same click exits.
    test::clickQueued(screen.picClose);
    // Delivers the queued click. This time no refresh is running, so the one end counted comes
    // from this click and not from the earlier one.
    QCoreApplication::processEvents();
    EXPECT_EQ(portal.programEnd.ends, 1);
}

TEST_F(UpdateManagerTest, ARefreshThatLosesTheServerLeavesTheListAsItWas) {
    seedList(12);
    catalog::ProgramUpdates updates(portal.context(), courses);
    // Leaves the first page on purpose, so that page number 1 after the failed refresh shows a
    // real return to the start.
    updates.nextPage();
    // The catalog table goes away after the list was emptied for the rebuild.
    portal.server().exec(QStringLiteral("drop table ZTV_Program"));
    NoProgress view;

    // A failed rebuild is reported by the return value and one message box. The old rows must come
    // back as a whole, since they had already been deleted when the server was read.
    EXPECT_FALSE(updates.refresh(view));

    EXPECT_EQ(listedPrograms(), courseNames(1, 12));
    EXPECT_EQ(updates.rowCount(), 12);
    EXPECT_EQ(updates.page().number, 1);
    // 12 rows give a full first page of ten and a next page with two. Delete buttons stay off, as
    // they belong to a refresh that succeeded.
    EXPECT_EQ(updates.page().rows.size(), 10u);
    EXPECT_FALSE(updates.page().deleteButtons);
    EXPECT_TRUE(updates.page().next);
    EXPECT_FALSE(view.waitShown);
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    EXPECT_TRUE(portal.messages.boxes[0].text.contains(QStringLiteral("not refreshed")));
}

// The list is rebuilt at every check: one that cannot be read is set aside
// and the screen starts on a new list; only one that cannot be set aside is told.
TEST_F(UpdateManagerTest, AnUnreadableListIsSetAsideAndOnlyToldWhenItCannotBe) {
    const QString path = catalog::updateListPath(portal.context());
    const QString kept = path + QStringLiteral(".bak");
    const QByteArray unreadable = "this is not a database file, it is text";
    // The screen has not been opened yet, so the folder for the list may not exist, and the file
    // could not be created without it.
    QDir().mkpath(portal.context().InstallFolder);
    QFile list(path);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(unreadable);
    list.close();
    // A folder stands where the list would be kept.
    ASSERT_TRUE(QDir().mkpath(kept + QStringLiteral("/in the way")));
    {
        // The inner scope ends this screen before the second one opens the same path. With the way
        // blocked it must still open, empty, and tell where it wanted to put the file.
        screens::UpdateManagerScreen screen(portal.context(), courses);
        EXPECT_TRUE(titles(screen).isEmpty());
        EXPECT_FALSE(screen.picDown->isVisibleTo(&screen));
        ASSERT_EQ(portal.messages.boxes.size(), 1u);
        EXPECT_TRUE(portal.messages.boxes[0].text.contains(QStringLiteral("set aside as ") + kept));
    }

    // Clears the way, so the next opening can move the file that the first one had to leave in
    // place.
    ASSERT_TRUE(QDir(kept).removeRecursively());
    serverRow(portal, 1, QStringLiteral("Reading_2016"), QStringLiteral("V3"),
              QStringLiteral("V2"));
    portal.writeVersionFile(kCourses[0].versionFile, {QStringLiteral("V2")});
    screens::UpdateManagerScreen screen(portal.context(), courses);
    EXPECT_TRUE(titles(screen).isEmpty());
    QFile keptList(kept);
    ASSERT_TRUE(keptList.open(QIODevice::ReadOnly));
    // The same bytes show that the file was moved as it was and that the first, blocked attempt
    // had neither changed nor deleted it.
    EXPECT_EQ(keptList.readAll(), unreadable);
    QTest::mouseClick(screen.PicFresh, Qt::LeftButton);
    EXPECT_EQ(titles(screen), QStringList{QStringLiteral("Reading_2016")});
    EXPECT_EQ(portal.messages.boxes.size(), 1u); // nothing more was told
}

TEST(UpdateManagerPages, FullAndUpdateButtonsOpenTheRightPage) {
    // No writes no version file, EmptyFile writes one without a row, and At writes one with the
    // version of the case. The version is read for At alone and left empty otherwise.
    enum class Installed { No, EmptyFile, At };
    struct Case {
        const char* name;
        int number;
        catalog::PageMode mode;
        Installed installed;
        const char* version;
        const char* page;
    };
    // The server row says version V3, lastversion V2. For Reading the patch page is right only
    // when V2 is installed: V3 needs none, while V1, an empty file or a missing one lead to the
    // full page. Ardenly has a patch page whenever it is installed, even at V0, and a second one
    // when it is missing. Full mode ignores what is installed.
    const Case cases[] = {
        {"full page", 1, catalog::PageMode::Full, Installed::At, "V2", "C_Reading_2013.html"},
        {"full page, short-named course", 19, catalog::PageMode::Full, Installed::No, "",
         "C_Voca_2013.html"},
        {"full page, prep school", 15, catalog::PageMode::Full, Installed::At, "V2",
         "C_Ardenly_2016.html"},
        {"current", 1, catalog::PageMode::Update, Installed::At, "V3", "C_Reading_2013.html"},
        {"one behind", 1, catalog::PageMode::Update, Installed::At, "V2",
         "C_Reading_2013_Patch.html"},
        {"two behind", 1, catalog::PageMode::Update, Installed::At, "V1", "C_Reading_2013.html"},
        {"empty version file", 1, catalog::PageMode::Update, Installed::EmptyFile, "",
         "C_Reading_2013.html"},
        {"not installed", 1, catalog::PageMode::Update, Installed::No, "", "C_Reading_2013.html"},
        {"prep school installed", 15, catalog::PageMode::Update, Installed::At, "V0",
         "C_Ardenly_2016_Patch.html"},
        {"prep school missing", 15, catalog::PageMode::Update, Installed::No, "",
         "C_Ardenly_2016_Patch2.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalFixture portal;
        const catalog::CourseTable courses(
            catalog::CourseNames::fromConfig(portal.context().config));
        // The version file is the one the server names; the table's own
        // name for it says nothing here.
        serverRow(portal, 1, QStringLiteral("Reading_2016"), QStringLiteral("V3"),
                  QStringLiteral("V2"), QStringLiteral("pVer_Reading"));
        serverRow(portal, 15, QStringLiteral("Ardenly"), QStringLiteral("V3"), QStringLiteral("V2"),
                  QStringLiteral("pVersion_Ardenly"));
        // Course 19 lands in Reading's folder as well. That does not matter to its case, which
        // installs nothing and asks for the full page.
        const QString folder = c.number == 15 ? QStringLiteral("C:\\Ardenly_2016\\")
                                              : K2013 + QStringLiteral("Reading\\");
        // A decoy at V2, written in each case. If it were read instead of the file the server
        // names, "current", "two behind" and "not installed" would all open the patch page, and
        // the missing Ardenly would count as installed.
        portal.writeVersionFile(folder + QStringLiteral("pVersion_2016.mdb"),
                                {QStringLiteral("V2")});
        const QString file = folder + (c.number == 15 ? QStringLiteral("pVersion_Ardenly.mdb")
                                                      : QStringLiteral("pVer_Reading.mdb"));
        if (c.installed == Installed::EmptyFile)
            portal.writeVersionFile(file, {});
        else if (c.installed == Installed::At)
            portal.writeVersionFile(file, {QLatin1String(c.version)});

        catalog::ProgramUpdates updates(portal.context(), courses);
        updates.openPage(c.number, c.mode);

        // Asserted before the first address is read, and exactly one: a button press opens a
        // single page.
        ASSERT_EQ(portal.downloads.addresses.size(), 1u);
        EXPECT_EQ(portal.downloads.addresses[0],
                  QStringLiteral("http://vendor.test/download/") + QLatin1String(c.page));
        EXPECT_TRUE(portal.messages.boxes.empty());
    }
}

TEST(UpdateManagerPages, AVersionFileNameFromTheServerNeverLeadsOutOfTheCourseFolder) {
    struct Case {
        int number;
        const char* pversion;
        const char* outside; // a version file at the server's lastversion
        const char* page;    // as when the course's version file is missing
    };
    // Each name climbs out of the course folder. In the second, "sub" goes down, the first ".."
    // returns to Reading and the second reaches Kestra2013, from where Speaking\pVer is found. In
    // the third, ".." leaves C:\Ardenly_2016 for the root of the drive.
    const Case cases[] = {
        {1, "..\\Speaking\\pVer_Reading", "C:\\Kestrasoft\\Kestra2013\\Speaking\\pVer_Reading.mdb",
         "C_Reading_2013.html"},
        {1, "sub\\..\\..\\Speaking\\pVer", "C:\\Kestrasoft\\Kestra2013\\Speaking\\pVer.mdb",
         "C_Reading_2013.html"},
        {15, "..\\Meridan\\pVer", "C:\\Meridan\\pVer.mdb", "C_Ardenly_2016_Patch2.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pversion);
        PortalFixture portal;
        const catalog::CourseTable courses(
            catalog::CourseNames::fromConfig(portal.context().config));
        serverRow(portal, c.number, QStringLiteral("Course"), QStringLiteral("V3"),
                  QStringLiteral("V2"), QLatin1String(c.pversion));
        // This file holds V2, the server's lastversion. Were it read, course 1 would count as one
        // behind and course 15 as installed, and both would open the plain patch page instead of
        // the expected one.
        portal.writeVersionFile(QLatin1String(c.outside), {QStringLiteral("V2")});
        // The course's own folder is there, so a path through it resolves.
        portal.writeVersionFile((c.number == 15 ? QStringLiteral("C:\\Ardenly_2016\\")
                                                : K2013 + QStringLiteral("Reading\\")) +
                                    QStringLiteral("pVersion_2016.mdb"),
                                {QStringLiteral("V0")});

        catalog::ProgramUpdates updates(portal.context(), courses);
        updates.openPage(c.number, catalog::PageMode::Update);

        ASSERT_EQ(portal.downloads.addresses.size(), 1u);
        EXPECT_EQ(portal.downloads.addresses[0],
                  QStringLiteral("http://vendor.test/download/") + QLatin1String(c.page));
    }
}

namespace {

// Keeps a file from being deleted by this process while it lives: held open
// (Windows refuses to delete an open file), and immutable where this process
// may set that, else in a folder it cannot write.
class Undeletable {
public:
    explicit Undeletable(const QString& path)
        : file_(path), folder_(QFileInfo(path).absolutePath()) {
        // The handle must stay open for the life of the object; closing it would end the
        // protection on Windows.
        file_.open(QIODevice::ReadOnly);
        // execute returns the exit code of chattr, or a negative number if it could not be run.
        // Anything but 0 means the file is not immutable and the folder has to serve instead.
        immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        // On Unix deleting a file needs write permission on its folder, not on the file, so that
        // is what is taken away. A process with full rights can delete it even so, which is why
        // possibleIn tries it out first.
        if (!immutable_)
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~Undeletable() { release(); }
    // Undoes whichever protection was set, so immutable_ may be cleared only after it has been
    // looked at. A second call does no more than set the folder's owner rights again and close a
    // closed file.
    void release() {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file_.fileName()});
        else
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        immutable_ = false;
        file_.close();
    }

    // Whether this machine lets a test make such a file.
    static bool possibleIn(const QString& folder) {
        // Makes the folder itself, so a test can ask before it has written anything there.
        QDir().mkpath(folder);
        const QString probe = QDir(folder).filePath(QStringLiteral("probe"));
        // The temporary file object creates an empty probe and closes it at the end of the
        // statement, so no handle other than the one in Undeletable is holding it.
        QFile(probe).open(QIODevice::WriteOnly);
        bool kept = false;
        {
            // The braces matter: the protection has to be lifted before the probe is cleaned up
            // below, or it would stay behind in the folder.
            Undeletable protect(probe);
            kept = !QFile::remove(probe);
        }
        QFile::remove(probe);
        return kept;
    }

private:
    QFile file_;
    QString folder_;
    bool immutable_ = false;
};

const QString kManagerFolder = QStringLiteral("C:\\Meridan\\Brev_Manager\\");
// A folder of the same name inside the first one. Both get files with the same names in the test,
// so a removal in the wrong folder is noticed.
const QString kNestedManagerFolder = QStringLiteral("C:\\Meridan\\Brev_Manager\\Brev_Manager\\");

} // namespace

TEST_F(UpdateManagerTest, RemovingTheManagerProgramDeletesItsTwoFilesInTheNestedFolderOnly) {
    // These must survive: the outer folder's files, two of which bear the very names that are
    // deleted one level down, and a foreign file inside the nested folder. Deleting the nested
    // folder as a whole would therefore fail the test. The write helpers return the path on this
    // machine, which the exists checks use.
    const QStringList kept{
        portal.writeFile(kManagerFolder + QStringLiteral("Zentrova_Manager_2016_2.exe")),
        portal.writeVersionFile(kManagerFolder + QStringLiteral("pVersion_2016.mdb"),
                                {QStringLiteral("V1")}),
        portal.writeFile(kManagerFolder + QStringLiteral("Zentrova_Manager_2.exe")),
        portal.writeFile(kNestedManagerFolder + QStringLiteral("lessons.dat")),
    };
    const QStringList removed{
        portal.writeFile(kNestedManagerFolder + QStringLiteral("Zentrova_Manager_2.exe")),
        portal.writeVersionFile(kNestedManagerFolder + QStringLiteral("pVersion_2016.mdb"),
                                {QStringLiteral("V1")}),
    };
    catalog::ProgramUpdates updates(portal.context(), courses);

    // The answer is set first because the question comes up inside remove. A no must leave both
    // files where they are.
    portal.messages.setNextAnswer(false);
    EXPECT_EQ(updates.remove(14, QStringLiteral("Zentrova_Manager")), catalog::Removal::Declined);
    for (const QString& file : removed)
        EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);

    portal.messages.setNextAnswer(true);
    EXPECT_EQ(updates.remove(14, QStringLiteral("Zentrova_Manager")), catalog::Removal::Removed);
    for (const QString& file : removed)
        EXPECT_FALSE(QFile::exists(file)) << qPrintable(file);
    for (const QString& file : kept)
        EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);
    // One question for the declined attempt and one for the accepted one; a successful removal
    // adds no box of its own.
    ASSERT_EQ(portal.messages.boxes.size(), 2u);
    EXPECT_EQ(portal.messages.boxes[1].text, QStringLiteral("삭제하시겠습니까?"));
    EXPECT_EQ(portal.messages.boxes[1].title, QStringLiteral("Corvane English"));
    EXPECT_EQ(portal.messages.boxes[1].icon, Icon::Question);

    // Files already gone: nothing to delete, nothing to tell.
    portal.messages.setNextAnswer(true);
    EXPECT_EQ(updates.remove(14, QStringLiteral("Zentrova_Manager")), catalog::Removal::Removed);
    // The third box is the question, which is asked even when no file is left to delete.
    EXPECT_EQ(portal.messages.boxes.size(), 3u);
}

TEST(UpdateManagerRemoval, ACourseOutsideTheDeleteCopyOrItsFolderDeletesNothing) {
    struct Case {
        const char* name;
        const char* courses; // deployment lines for the course names
        int number;
        const char* victim; // another course's file that must stay
    };
    // Each victim is the file a wrong resolution would hit. From Kestra2013,
    // "..\\..\\Meridan\\Brevanta" climbs to the drive root and down again; "Speaking\\.." and a
    // missing name both end in Kestra2013 itself. Numbers 20, 0 and 99 name no removable course,
    // so there the victim belongs to Reading, the course resolved just before.
    const Case cases[] = {
        {"number 20", "", 20, "C:\\Kestrasoft\\Kestra2013\\Reading\\Reading_2016_2.exe"},
        {"number 0", "", 0, "C:\\Kestrasoft\\Kestra2013\\Reading\\pVersion_2016.mdb"},
        {"number 99", "", 99, "C:\\Kestrasoft\\Kestra2013\\Reading\\Reading_2016_2.exe"},
        {"name climbing out", "1=..\\..\\Meridan\\Brevanta", 1,
         "C:\\Meridan\\Brevanta\\pVersion_2016.mdb"},
        {"name ending in the parent", "2=Speaking\\..", 2,
         "C:\\Kestrasoft\\Kestra2013\\pVersion_2016.mdb"},
        {"no name", "", 4, "C:\\Kestrasoft\\Kestra2013\\pVersion_2016.mdb"},
        {"absolute name", "19.Long=C:\\Meridan\\Brevanta", 19,
         "C:\\Meridan\\Brevanta\\pVersion_2016.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's line goes under [Courses] in the configuration, from which fromConfig takes
        // the course names; an empty line leaves the names as they are without it.
        PortalFixture portal(QStringLiteral("12345678"),
                             QStringLiteral("[Courses]\n") + QLatin1String(c.courses));
        const catalog::CourseTable courses(
            catalog::CourseNames::fromConfig(portal.context().config));
        const QString victim = portal.writeFile(QLatin1String(c.victim));
        catalog::ProgramUpdates updates(portal.context(), courses);
        // The last course resolved was Reading: a refused number must not
        // fall back on it.
        updates.openPage(1, catalog::PageMode::Full);

        portal.messages.setNextAnswer(true);
        // The answer is already yes, so agreement alone must not be enough: the course is refused,
        // the user is told why, and the victim stays.
        EXPECT_EQ(updates.remove(c.number, QStringLiteral("Course")), catalog::Removal::Refused);

        EXPECT_TRUE(QFile::exists(victim));
        ASSERT_EQ(portal.messages.boxes.size(), 2u);
        EXPECT_TRUE(
            portal.messages.boxes[1].text.contains(QStringLiteral("cannot be removed here")));
    }
}

TEST_F(UpdateManagerTest, RemovalOnTheScreenHidesTheRowsAndAFileInUseKeepsItsButton) {
    const QString folder = K2013 + QStringLiteral("Reading\\");
    // Without real protection the executable would simply be deleted and the first half of the
    // test would mean nothing, so it is skipped here before any rows or files are made.
    if (!Undeletable::possibleIn(portal.context().hostPath(folder)))
        GTEST_SKIP() << "this machine lets the test process delete any file";
    serverRow(portal, 1, QStringLiteral("Reading_2016"), QStringLiteral("V2"),
              QStringLiteral("V1"));
    serverRow(portal, 2, QStringLiteral("Speaking_2016"), QStringLiteral("V2"),
              QStringLiteral("V1"));
    const QString version = portal.writeVersionFile(folder + QStringLiteral("pVersion_2016.mdb"),
                                                    {QStringLiteral("V1")});
    const QString executable = portal.writeFile(folder + QStringLiteral("Reading_2016_2.exe"));
    portal.writeVersionFile(K2013 + QStringLiteral("Speaking\\pVersion_2016.mdb"),
                            {QStringLiteral("V2")});
    screens::UpdateManagerScreen screen(portal.context(), courses);
    QTest::mouseClick(screen.PicFresh, Qt::LeftButton);
    ASSERT_EQ(titles(screen),
              (QStringList{QStringLiteral("Reading_2016"), QStringLiteral("Speaking_2016")}));

    // Held by pointer so that the protection can be lifted in the middle of the test by resetting
    // it.
    auto inUse = std::make_unique<Undeletable>(executable);
    portal.messages.setNextAnswer(true);
    QTest::mouseClick(screen.picDel[0], Qt::LeftButton);

    EXPECT_TRUE(QFile::exists(executable));
    // Nothing stops the version file from being deleted, yet it has to stay: if one file of a
    // course cannot go, neither does.
    EXPECT_TRUE(QFile::exists(version)); // the course is left whole
    EXPECT_TRUE(titles(screen).isEmpty());
    // The titles go after any attempt, but both buttons remain, since slot 0 was not removed and
    // slot 1 was not touched.
    EXPECT_EQ(deleteButtons(screen), 2);
    ASSERT_EQ(portal.messages.boxes.size(), 2u);
    EXPECT_TRUE(portal.messages.boxes[1].text.startsWith(QStringLiteral("Reading_2016")));
    EXPECT_EQ(portal.messages.boxes[1].icon, Icon::Error);

    // Once the course has closed, the same button removes it.
    inUse.reset();
    portal.messages.setNextAnswer(true);
    // The titles are hidden by now, yet the button must still know which course slot 0 stands for.
    QTest::mouseClick(screen.picDel[0], Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(executable));
    EXPECT_FALSE(QFile::exists(version));
    EXPECT_FALSE(screen.picDel[0]->isVisibleTo(&screen));
    EXPECT_TRUE(screen.picDel[1]->isVisibleTo(&screen));
    // The third box is the question asked for the second attempt; success adds no message.
    EXPECT_EQ(portal.messages.boxes.size(), 3u);
}

TEST_F(UpdateManagerTest, OpenedWhileTheLoginCheckRebuildsTheListItNeverThrowsIntoTheScreen) {
    seedList(12);
    serverRow(portal, 1, QStringLiteral("Reading_2016"), QStringLiteral("V2"),
              QStringLiteral("V1"));
    portal.writeVersionFile(K2013 + QStringLiteral("Reading\\pVersion_2016.mdb"),
                            {QStringLiteral("V1")});
    // The check yields to the window system half-way through its rebuild.
    auto check = catalog::openUpdateList(portal.context());
    // The table is emptied inside an open transaction that stays uncommitted during all the checks
    // below. It plays the login check caught half-way.
    check.begin();
    check.table(QStringLiteral("corvane_Update")).deleteAll();

    screens::UpdateManagerScreen screen(portal.context(), courses);
    // The uncommitted delete must not be seen from outside: the screen still shows the twelve old
    // rows, ten on its first page.
    EXPECT_EQ(titles(screen), courseNames(1, 10));
    // The refresh cannot replace the list while the other transaction is open. It must turn that
    // into a message, because an exception would escape from a click handler into the event loop.
    EXPECT_NO_THROW(QTest::mouseClick(screen.PicFresh, Qt::LeftButton));
    EXPECT_NO_THROW(QTest::mouseClick(screen.picDown, Qt::LeftButton));
    // After the failed refresh the old list can still be paged: 12 rows leave numbers 11 and 12
    // for the second page.
    EXPECT_EQ(titles(screen), courseNames(11, 12));
    // Comes after the clicks on purpose; ending the transaction earlier would let the refresh
    // through and there would be nothing to test.
    check.commit();
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    EXPECT_TRUE(portal.messages.boxes[0].text.contains(QStringLiteral("not refreshed")));
}
