#pragma once

#include "portal/catalog/launch.h"
#include "tests/portal/support/portal_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

// The programs behind the launch buttons, as the launch tests install them.
namespace zentrova::test::launch {

using portal::SessionValues;
using portal::catalog::ProgramButton;

// A logged-in teacher, so that every button of the menu is there.
inline void logIn(PortalFixture& portal, const char* userKind) {
    SessionValues& session = portal.context().session;
    session.StudentNo = QStringLiteral("S1001");
    session.AcademyNo = 7;
    session.UserKind = QString::fromLatin1(userKind);
    session.UserDisplayName = QStringLiteral("김하나");
}

// The program behind each button, where the tests install it.
struct Program {
    const char* executable;
    const char* versionFile;
    const char* serverKey;
};

inline Program programOf(ProgramButton button) {
    switch (button) {
    case ProgramButton::LoginManager:
    case ProgramButton::MenuManager:
        return {"C:\\Meridan\\Brev_Manager\\Zentrova_Manager_2016_2.exe",
                "C:\\Meridan\\Brev_Manager\\pVersion_2016.mdb", "Zentrova_Manager_2016"};
    case ProgramButton::LoginPrep:
    case ProgramButton::MenuPrep:
        return {"C:\\Ardenly_2016\\Ardenly_2016_2.exe", "C:\\Ardenly_2016\\pVersion_Ardenly.mdb",
                "Ardenly_2016"};
    case ProgramButton::MenuMain:
        return {"C:\\Meridan\\Brevanta\\Zentrova_2.exe", "C:\\Meridan\\Brevanta\\pVersion_2014.mdb",
                "Zentrova"};
    case ProgramButton::LoginSibling:
        return {"C:\\Kestrasoft\\Kestra2013\\Tandemo\\Tandemo_2017.exe",
                "C:\\Kestrasoft\\Kestra2013\\Tandemo\\pVersion.mdb", "Tandemo_2017"};
    }
    return {};
}

inline void seedButtonPrograms(PortalFixture& portal) {
    for (const char* key : {"Zentrova", "Zentrova_Manager_2016", "Ardenly_2016", "Tandemo_2017"})
        portal.server().exec(
            QStringLiteral("insert into ZTV_Program (program, version, lastversion) "
                           "values ('%1', 'V2.0', 'V1.9'), ('%1', 'V1.2', 'V1.1')")
                .arg(QLatin1String(key)));
}

// Waits, letting events run, until a file exists; false after the deadline.
inline bool waitForFile(const QString& path) {
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(path) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return QFile::exists(path);
}

inline QString readText(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace zentrova::test::launch
