#pragma once

#include "common/localdb/local_database.h"

#include <QString>
#include <optional>
#include <vector>

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::catalog {

class CheckProgressView;
class CourseTable;
struct CourseEntry;

inline constexpr int kUpdateSlots = 10;

// One row of the update list as its slot shows it.
struct ListedCourse {
    QString program;
    int programNumber = 0;
};

// What the update manager shows: up to ten rows of the list and the
// buttons around them.
struct UpdatePage {
    std::vector<ListedCourse> rows;
    int number = 1;             // lblCurrentNo
    bool deleteButtons = false; // only right after a refresh, on its first page
    bool previous = false;      // picUp
    bool next = false;          // picDown
};

// The full-install button, or the update button that chooses between the
// patch page and the full page by the installed version.
enum class PageMode { Full, Update };

enum class Removal {
    Declined, // the user answered No
    Removed,  // the course's executable and version file are gone (or were already)
    Refused,  // this course cannot be removed here; nothing was deleted
    Failed,   // a file could not be deleted (in use, no permission); try again later
};

// The update manager's work without its window: the update list, kept open
// while the screen lives, paged ten rows at a time; the refresh that
// rebuilds it from the server and the installed version files; the
// download pages of a listed course; and removing an installed course.
class ProgramUpdates {
public:
    // Opens the update list (made empty when missing) on page 1 without
    // delete buttons. A list that cannot be read is told and shows empty.
    ProgramUpdates(PortalContext& context, const CourseTable& courses);

    const UpdatePage& page() const { return page_; }
    int rowCount() const { return count_; }

    void nextPage();
    void previousPage();

    // Rebuilds the list: every course of the server's catalog whose version
    // file is installed, current or not, once per program number; then
    // page 1 with delete buttons. The rebuild lands whole or not at all: a
    // server or file lost half-way leaves the list as it was, is told, and
    // false is returned.
    bool refresh(CheckProgressView& view);

    // The full-install or patch page of a listed course in the download
    // window; returns when the user has closed it.
    void openPage(int programNumber, PageMode mode);

    // Asks first. Deletes only the course's executable and its version
    // file "pversion_2016.mdb" in its install folder; the list stays.
    Removal remove(int programNumber, const QString& program);

    // picBack: the list is closed.
    void close();

private:
    void fill(int skip, bool deleteButtons);
    void reopen();
    QString updatePage(int programNumber, const CourseEntry& course);

    PortalContext& context_;
    const CourseTable& courses_;
    std::optional<localdb::LocalDatabase> list_;
    std::optional<localdb::RowSet> rows_;
    int count_ = 0;
    UpdatePage page_;
};

} // namespace zentrova::portal::catalog
