#include "portal/catalog/course_table.h"

#include "portal/startup/portal_context.h"

namespace zentrova::portal {
namespace {

using Op = CourseOperation;

const QString kK2013 = QStringLiteral("C:\\Kestrasoft\\Kestra2013\\");
const QString kK2009 = QStringLiteral("C:\\Kestrasoft\\Kestra2009\\");
const QString kVersion2016 = QStringLiteral("pVersion_2016.mdb");

QString folder(const QString& root, const QString& name) {
    return root + name + QLatin1Char('\\');
}

// Only the login check and the refresh read version files from the table.
QString versionFile(Op op, const QString& loginCheck, const QString& refresh) {
    switch (op) {
    case Op::LoginCheck:
        return loginCheck;
    case Op::Refresh:
        return refresh;
    default:
        return {};
    }
}

bool deleteOrListLaunch(Op op) {
    return op == Op::Delete || op == Op::CourseListLaunch;
}

} // namespace

QString CourseNames::name(int programNumber) const {
    return programNumber >= 1 && programNumber <= 20 ? names[programNumber] : QString();
}

CourseNames CourseNames::fromConfig(const DeploymentConfig& config) {
    CourseNames result;
    for (int n = 1; n <= 20; ++n)
        result.names[n] = config.text(QStringLiteral("Courses/%1").arg(n));
    result.shortName19 = config.text(QStringLiteral("Courses/19.Short"));
    result.longName19 = config.text(QStringLiteral("Courses/19.Long"));
    return result;
}

CourseTable::CourseTable(CourseNames names) : names_(std::move(names)) {}

std::optional<CourseEntry> CourseTable::byKey(const QString& courseKey) const {
    if (courseKey == QLatin1String("Zentrova_Manager_2016"))
        return CourseEntry{QStringLiteral("C:\\Meridan\\Brev_Manager\\"), courseKey,
                           QStringLiteral("Zentrova_Manager"), QStringLiteral("pVersion_2016.mdb")};
    if (courseKey == QLatin1String("Ardenly_2016"))
        return CourseEntry{QStringLiteral("C:\\Ardenly_2016\\"), courseKey,
                           QStringLiteral("Ardenly_2016"), QStringLiteral("pVersion_Ardenly.mdb")};
    if (courseKey == QLatin1String("Zentrova"))
        return CourseEntry{QStringLiteral("C:\\Meridan\\Brevanta\\"), courseKey,
                           QStringLiteral("Zentrova"), QStringLiteral("pVersion_2014.mdb")};
    return std::nullopt;
}

std::optional<CourseEntry> CourseTable::byNumber(CourseOperation op, int n) const {
    const QString name = names_.name(n);
    const QString standardVersion = versionFile(op, kVersion2016, kVersion2016);
    switch (n) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
        return CourseEntry{folder(kK2013, name), name + QStringLiteral("_2016"),
                           name + QStringLiteral("_2013"), standardVersion};
    case 10: {
        const bool shortKey = op == Op::LoginCheck || op == Op::Delete;
        return CourseEntry{QStringLiteral("C:\\Meridan\\Brev_Test\\"),
                           shortKey ? QStringLiteral("Brev_Test")
                                    : QStringLiteral("Brev_Test_2014"),
                           QStringLiteral("Brev_Test"), standardVersion};
    }
    case 11:
        return CourseEntry{
            folder(kK2013, name), name, name,
            versionFile(op, QStringLiteral("pVersion.mdb"), QStringLiteral("pVersion.mdb"))};
    case 13:
        return CourseEntry{folder(kK2013, name), name + QStringLiteral("_2016"), name,
                           standardVersion};
    case 14:
        return deleteOrListLaunch(op)
                   ? CourseEntry{QStringLiteral("C:\\Meridan\\Brev_Manager\\Brev_Manager\\"),
                                 QStringLiteral("Zentrova_Manager"),
                                 QStringLiteral("Zentrova_Manager"), standardVersion}
                   : CourseEntry{QStringLiteral("C:\\Meridan\\Brev_Manager\\"),
                                 QStringLiteral("Zentrova_Manager_2016"),
                                 QStringLiteral("Zentrova_Manager"), standardVersion};
    case 15: {
        const QString ardenlyVersion = QStringLiteral("pVersion_Ardenly.mdb");
        return CourseEntry{
            QStringLiteral("C:\\Ardenly_2016\\"),
            deleteOrListLaunch(op) ? QStringLiteral("Ardenly") : QStringLiteral("Ardenly_2016"),
            QStringLiteral("Ardenly"), versionFile(op, ardenlyVersion, ardenlyVersion)};
    }
    case 16: {
        const QString mainVersion = QStringLiteral("pVersion_2014.mdb");
        return CourseEntry{QStringLiteral("C:\\Meridan\\Brevanta\\"), QStringLiteral("Zentrova"),
                           QStringLiteral("Zentrova"), versionFile(op, mainVersion, mainVersion)};
    }
    case 17:
        return CourseEntry{folder(kK2009, name), name, name,
                           versionFile(op, kVersion2016, QStringLiteral("pVersion.mdb"))};
    case 18: {
        const bool plainKey = op == Op::Refresh || op == Op::DownloadPage;
        return CourseEntry{folder(kK2009, name), plainKey ? name : name + QStringLiteral("2011"),
                           name + QStringLiteral("2011"),
                           versionFile(op, kVersion2016, QStringLiteral("pVersion2011.mdb"))};
    }
    case 19: {
        const QString& shortName = names_.shortName19;
        const QString& longName = names_.longName19;
        const bool longKey = op == Op::DownloadPage || op == Op::Delete;
        const bool shortPage = op == Op::DownloadPage || op == Op::CourseListLaunch;
        return CourseEntry{folder(kK2013, op == Op::Delete ? longName : shortName),
                           (longKey ? longName : shortName) + QStringLiteral("_2016"),
                           shortPage ? shortName + QStringLiteral("_2013") : longName,
                           standardVersion};
    }
    case 20:
        if (op == Op::Delete)
            return std::nullopt;
        return CourseEntry{folder(kK2013, name),
                           op == Op::DownloadPage ? name + QStringLiteral("_2") : name, name,
                           standardVersion};
    default:
        return std::nullopt;
    }
}

void setCurrentCourse(CurrentCourse& current, const CourseEntry& entry) {
    current.installFolder = entry.installFolder;
    current.courseKey = entry.courseKey;
    current.pageKey = entry.pageKey;
}

QString executablePath(const CurrentCourse& course) {
    return course.installFolder + course.courseKey + QStringLiteral("_2.exe");
}

} // namespace zentrova::portal
