// Walks through the demo portal as a user would and saves a picture of
// every screen and message it meets, for people without a display.
// The folder for the pictures is ZENTROVA_TOUR_DIR.
#include "common/ui/backdrop.h"
#include "common/ui/message_boxes.h"
#include "portal/app/portal_main.h"
#include "portal/session/login_screen.h"
#include "portal/startup/portal_context.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>

using namespace zentrova;

namespace {

QString tourFolder() {
    return qEnvironmentVariable("ZENTROVA_TOUR_DIR", QStringLiteral("tour"));
}

int& pictureCount() {
    static int count = 0;
    return count;
}

void save(QWidget& widget, const QString& name) {
    QDir().mkpath(tourFolder());
    const QString path = QDir(tourFolder()).filePath(
        QStringLiteral("%1-%2.png").arg(++pictureCount(), 2, 10, QLatin1Char('0')).arg(name));
    widget.grab().save(path);
    std::printf("%s\n", qPrintable(path));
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
class TourMessages final : public ui::MessageBoxes {
public:
    void show(const QString& text, const QString& title, ui::Icon icon) override {
        photograph(text, title, icon, QMessageBox::Ok);
    }
    bool askYesNo(const QString& text, const QString& title, ui::Icon icon) override {
        photograph(text, title, icon, QMessageBox::Yes | QMessageBox::No);
        return false;
    }

private:
    void photograph(const QString& text, const QString& title, ui::Icon icon,
                    QMessageBox::StandardButtons buttons) {
        const QMessageBox::Icon qtIcon = icon == ui::Icon::Question      ? QMessageBox::Question
                                         : icon == ui::Icon::Information ? QMessageBox::Information
                                         : icon == ui::Icon::None        ? QMessageBox::NoIcon
                                                                         : QMessageBox::Critical;
        QMessageBox box(qtIcon, title.isEmpty() ? QStringLiteral("Zentrova_2022_2") : title, text,
                        buttons);
        box.show();
        pause(300);
        save(box, QStringLiteral("message-") + slug(title.isEmpty() ? text : title));
    }
};

void tourLogin(portal::LoginScreen& login) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* backdrop = dynamic_cast<ui::Backdrop*>(widget))
            save(*backdrop, QStringLiteral("backdrop"));
    pause(50);
    save(login, QStringLiteral("login"));
    // The update check starts on the timer's third tick.
    for (int waited = 0; !login.lblUpdateNo->text().contains(QLatin1Char('(')) && waited < 10000;
         waited += 100)
        pause(100);
    pause(200);
    save(login, QStringLiteral("login-after-update-check"));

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

void onScreen(portal::ScreenId id, QDialog& screen) {
    QTimer::singleShot(200, &screen, [id, &screen] {
        switch (id) {
        case portal::ScreenId::Login:
            tourLogin(dynamic_cast<portal::LoginScreen&>(screen));
            break;
        default:
            save(screen, QStringLiteral("screen"));
            screen.reject();
            break;
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    TourMessages messages;
    portal::PortalHooks hooks;
    hooks.messages = &messages;
    hooks.onScreenShown = onScreen;
    return portal::runPortal(argc, argv, hooks);
}
