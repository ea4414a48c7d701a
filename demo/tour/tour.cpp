// Walks through the demo portal as a user would and saves a picture of
// every screen and message it meets, for people without a display.
// The folder for the pictures is ZENTROVA_TOUR_DIR.
#include "common/core/program_names.h"
#include "common/ui/backdrop.h"
#include "common/ui/picture_button.h"
#include "common/ui/qt_message_boxes.h"
#include "portal/app/portal_main.h"
#include "portal/audio/recording_check.h"
#include "portal/base/portal_context.h"
#include "portal/screens/audio_screens.h"
#include "portal/screens/course_list.h"
#include "portal/screens/help_menu.h"
#include "portal/screens/login_screen.h"
#include "portal/screens/program_menu.h"
#include "portal/screens/update_manager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <utility>

using namespace zentrova;

namespace {

QString tourFolder() {
    return qEnvironmentVariable("ZENTROVA_TOUR_DIR", QStringLiteral("tour"));
}

int& pictureCount() {
    static int count = 0;
    return count;
}

void save(const QPixmap& picture, const QString& name) {
    QDir().mkpath(tourFolder());
    const QString path = QDir(tourFolder())
                             .filePath(QStringLiteral("%1-%2.png")
                                           .arg(++pictureCount(), 2, 10, QLatin1Char('0'))
                                           .arg(name));
    picture.save(path);
    std::printf("%s\n", qPrintable(path));
}

void save(QWidget& widget, const QString& name) {
    save(widget.grab(), name);
}

// Waits with the event loop running, so screens paint and timers fire.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString slug(const QString& text) {
    QString s = text.left(24).toLower();
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return s.isEmpty() ? QStringLiteral("message") : s;
}

// Message boxes that are shown, photographed and answered No.
class TourMessages final : public MessageBoxes {
public:
    void show(const QString& text, const QString& title, Icon icon) override {
        photograph(text, title, icon, QMessageBox::Ok);
    }
    bool askYesNo(const QString& text, const QString& title, Icon icon) override {
        photograph(text, title, icon, QMessageBox::Yes | QMessageBox::No);
        return false;
    }

private:
    void photograph(const QString& text, const QString& title, Icon icon,
                    QMessageBox::StandardButtons buttons) {
        const QMessageBox::Icon qtIcon = icon == Icon::Question      ? QMessageBox::Question
                                         : icon == Icon::Information ? QMessageBox::Information
                                         : icon == Icon::None        ? QMessageBox::NoIcon
                                                                     : QMessageBox::Critical;
        QMessageBox box(qtIcon, title.isEmpty() ? QString(programs::Portal) : title, text, buttons);
        box.show();
        pause(300);
        save(box, QStringLiteral("message-") + slug(title.isEmpty() ? text : title));
    }
};

// A left click as the user gives it.
void press(QWidget* widget) {
    const QPointF at(4, 4);
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

void photographFirstLogin(portal::screens::LoginScreen& login) {
    // The window system paints the backdrop, so its picture comes from the
    // screen, with the login screen over it.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* backdrop = dynamic_cast<ui::Backdrop*>(window))
            save(backdrop->screen()->grabWindow(backdrop->winId()), QStringLiteral("backdrop"));
    save(login, QStringLiteral("login"));
}

// Runs once the login screen's update check has ended.
void tourLogin(portal::screens::LoginScreen& login) {
    static int showings = 0;
    pause(200);
    if (++showings == 1) {
        save(login, QStringLiteral("login-after-update-check"));
        press(login.picUpdate); // the update manager, on top of the login screen
        // Then the help menu and the audio check, which lead back here.
        press(login.picHelp);
        if (login.result() == QDialog::Accepted)
            return;
    }

    const auto attempt = [&](const QString& name, const QString& password) {
        login.txtName->setText(name);
        login.txtPass->setText(password);
        login.cmdGo->click();
    };
    attempt(QStringLiteral("kim"), QStringLiteral("wrong"));
    attempt(QStringLiteral("o'kim"), QStringLiteral("1234"));
    attempt(QString(), QStringLiteral("1234"));
    attempt(QStringLiteral("kim"), QStringLiteral("1234"));
}

QString courseOutput() {
    return QDir(tourFolder()).filePath(QStringLiteral("courses"));
}

// The sample course started by a launch saves its window and ends; its
// picture joins the tour.
void saveCourseWindow(const QString& executableBase, const QString& name) {
    const QString picture = QDir(courseOutput()).filePath(executableBase + QStringLiteral(".png"));
    for (int waited = 0; !QFile::exists(picture) && waited < 15000; waited += 100)
        pause(100);
    pause(300);
    QDir().mkpath(tourFolder());
    const QString target = QDir(tourFolder())
                               .filePath(QStringLiteral("%1-%2.png")
                                             .arg(++pictureCount(), 2, 10, QLatin1Char('0'))
                                             .arg(name));
    if (QFile::copy(picture, target))
        std::printf("%s\n", qPrintable(target));
}

// The next download window to open is photographed once its page has
// loaded, then closed as the user would.
void photographNextDownloadWindow(const QString& name) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || widget->windowTitle() != QLatin1String("Zentrova Download"))
                continue;
            poll->stop();
            poll->deleteLater();
            QTimer::singleShot(3000, widget, [widget, name] {
                save(*widget, name);
                widget->close();
            });
            return;
        }
    });
    poll->start(100);
}

// The user's part in the next download window: the page is photographed,
// its installer link followed (the demo's page C_<key>.html links
// files/<key>_setup.sh), the download photographed while
// it runs and when it is finished; then the installer is run from the
// download folder, as the user would, and the window closed.
void downloadInstallerInNextWindow() {
    enum class Step { FindWindow, WaitForProgress, WaitForEnd };
    auto* poll = new QTimer;
    auto step = std::make_shared<Step>(Step::FindWindow);
    auto frame = std::make_shared<QPointer<QWidget>>();
    auto waited = std::make_shared<int>(0);
    const auto finish = [poll, frame] {
        poll->stop();
        poll->deleteLater();
        if (*frame)
            (*frame)->close();
    };
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        if ((*waited += poll->interval()) > 60000)
            return finish();
        // The window that was found may have been closed by someone else.
        if (*step != Step::FindWindow && !*frame)
            return finish();
        switch (*step) {
        case Step::FindWindow:
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* web = widget->findChild<QWidget*>(QStringLiteral("Web1"));
                if (!widget->isVisible() || !web)
                    continue;
                *frame = widget;
                *step = Step::WaitForProgress;
                poll->stop();
                QTimer::singleShot(3000, widget, [=] {
                    save(*widget, QStringLiteral("download-window-not-installed"));
                    const QUrl page = web->property("url").toUrl();
                    const QString key = page.fileName().mid(2).section(QLatin1Char('.'), 0, 0);
                    web->setProperty("url", page.resolved(QUrl(QStringLiteral("files/") + key +
                                                               QStringLiteral("_setup.sh"))));
                    poll->start();
                });
                return;
            }
            return;
        case Step::WaitForProgress: {
            auto* progress = (*frame)->findChild<QProgressBar*>(QStringLiteral("downloadProgress"));
            if (progress && progress->isVisible() && progress->value() > 0) {
                save(**frame, QStringLiteral("download-in-progress"));
                *step = Step::WaitForEnd;
            }
            // A small installer on a quick machine may finish between two looks.
            auto* status = (*frame)->findChild<QLabel*>(QStringLiteral("downloadStatus"));
            if (status && status->text().contains(QStringLiteral("complete")))
                *step = Step::WaitForEnd;
            return;
        }
        case Step::WaitForEnd: {
            auto* status = (*frame)->findChild<QLabel*>(QStringLiteral("downloadStatus"));
            if (!status || !status->text().contains(QStringLiteral("complete")))
                return;
            pause(200);
            save(**frame, QStringLiteral("download-finished"));
            const QString installer = (*frame)
                                          ->findChild<QWidget*>(QStringLiteral("download"))
                                          ->property("path")
                                          .toString();
            QProcess::execute(QStringLiteral("sh"), {installer});
            return finish();
        }
        }
    });
    poll->start(20);
}

QLabel* titleShowing(portal::screens::CourseListScreen& list, const QString& title) {
    for (QLabel* label : list.lblTitle)
        if (label->text() == title)
            return label;
    return nullptr;
}

void tourMenu(portal::screens::ProgramMenu& menu) {
    static int showings = 0;
    save(menu, ++showings == 1 ? QStringLiteral("menu") : QStringLiteral("menu-again"));
    if (showings > 1) {
        press(menu.picClose); // logs out and ends the portal
        return;
    }
    press(menu.picMenu[0]);
    saveCourseWindow(QStringLiteral("Zentrova_2"), QStringLiteral("sample-course"));
    photographNextDownloadWindow(QStringLiteral("download-window-full-page"));
    press(menu.picMenu[4]); // two versions behind: the full page, then the course
    press(menu.picMenu[2]);
}

void tourCourseList(portal::screens::CourseListScreen& list) {
    pause(200);
    save(list, QStringLiteral("course-list"));
    if (QLabel* missing = titleShowing(list, QStringLiteral("Writing Workshop"))) {
        downloadInstallerInNextWindow();
        press(missing);
        saveCourseWindow(QStringLiteral("Writing_2016_2"),
                         QStringLiteral("sample-course-after-install"));
    }
    if (QLabel* behind = titleShowing(list, QStringLiteral("Speaking_2016"))) {
        photographNextDownloadWindow(QStringLiteral("download-window-patch-page"));
        press(behind);
        saveCourseWindow(QStringLiteral("Speaking_2016_2"),
                         QStringLiteral("sample-course-after-patch"));
    }
    press(list.picClose);
}

void tourUpdateManager(portal::screens::UpdateManagerScreen& updates) {
    pause(200);
    save(updates, QStringLiteral("update-manager"));
    // The wait picture is photographed while the refresh lets the screen paint.
    QTimer::singleShot(0, &updates,
                       [&updates] { save(updates, QStringLiteral("update-manager-refreshing")); });
    press(updates.PicFresh);
    pause(200);
    save(updates, QStringLiteral("update-manager-refreshed"));
    press(updates.picDel[0]); // the question is photographed and answered No
    for (int page = 2; updates.picDown->isVisible(); ++page) {
        press(updates.picDown);
        pause(100);
        save(updates, QStringLiteral("update-manager-page-%1").arg(page));
    }
    press(updates.picBack);
}

void tourHelp(portal::screens::HelpMenu& help) {
    pause(200);
    save(help, QStringLiteral("help-menu"));
    press(help.picMenu[6]); // the server's version, photographed as a message
    press(help.picSupport); // the support report, into the tour's folder; its message photographed
    press(help.picMenu[4]); // the audio check
}

// The audio check menu is shown three times: for the speaker test, for the
// recording test, and on the way back to the login screen.
void tourAudioMenu(portal::screens::AudioMenu& menu) {
    static int showings = 0;
    switch (++showings) {
    case 1:
        save(menu, QStringLiteral("audio-menu"));
        press(menu.picAudio[0]);
        break;
    case 2:
        press(menu.picAudio[1]);
        break;
    default:
        press(menu.picBack);
    }
}

void tourSpeakerTest(portal::screens::SpeakerTest& test) {
    save(test, QStringLiteral("speaker-test"));
    press(test.picB[0]); // the tune, then the sound settings
    press(test.picBack);
}

void tourRecordingTest(portal::screens::RecordingTest& test) {
    save(test, QStringLiteral("recording-test"));
    press(test.picRecord); // the cue, then recording with the counter running
    pause(1200);
    save(test, QStringLiteral("recording-test-counter"));
    press(test.picPlay);
    pause(1500);
    press(test.picBack);
}

// The login screen's tour waits for its update check to end: the check lets
// the window system run between its rows, and a tour started inside it
// would stop it half-way.
void waitForUpdateCheck(portal::screens::LoginScreen& login) {
    static bool first = true;
    if (std::exchange(first, false))
        QTimer::singleShot(200, &login, [&login] { photographFirstLogin(login); });
    auto* poll = new QTimer(&login);
    QObject::connect(poll, &QTimer::timeout, &login, [poll, &login] {
        if (!login.lblUpdateNo->text().contains(QLatin1Char('(')))
            return;
        poll->stop();
        poll->deleteLater();
        tourLogin(login);
    });
    poll->start(100);
}

void onScreen(portal::ScreenId, QDialog& screen) {
    if (auto* login = dynamic_cast<portal::screens::LoginScreen*>(&screen)) {
        waitForUpdateCheck(*login);
        return;
    }
    QTimer::singleShot(200, &screen, [&screen] {
        if (auto* audio = dynamic_cast<portal::screens::AudioMenu*>(&screen))
            tourAudioMenu(*audio);
        else if (auto* speaker = dynamic_cast<portal::screens::SpeakerTest*>(&screen))
            tourSpeakerTest(*speaker);
        else if (auto* recording = dynamic_cast<portal::screens::RecordingTest*>(&screen))
            tourRecordingTest(*recording);
        else if (auto* menu = dynamic_cast<portal::screens::ProgramMenu*>(&screen))
            tourMenu(*menu);
        else if (auto* list = dynamic_cast<portal::screens::CourseListScreen*>(&screen))
            tourCourseList(*list);
        else if (auto* updates = dynamic_cast<portal::screens::UpdateManagerScreen*>(&screen))
            tourUpdateManager(*updates);
        else if (auto* help = dynamic_cast<portal::screens::HelpMenu*>(&screen))
            tourHelp(*help);
        else
            screen.reject();
    });
}

} // namespace

int main(int argc, char** argv) {
    QDir().mkpath(courseOutput());
    // The support report goes beside the pictures, not onto a desktop.
    if (qEnvironmentVariableIsEmpty("ZENTROVA_DESKTOP_DIR"))
        qputenv("ZENTROVA_DESKTOP_DIR", QDir(tourFolder()).absolutePath().toLocal8Bit());
    qputenv("ZENTROVA_SAMPLE_COURSE_OUTPUT", courseOutput().toLocal8Bit());
    TourMessages messages;
    portal::app::PortalHooks hooks;
    hooks.messages = &messages;
    hooks.onScreenShown = onScreen;
    return portal::app::runPortal(argc, argv, hooks);
}
