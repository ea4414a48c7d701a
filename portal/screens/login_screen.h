#pragma once

#include "common/ui/hover_swap.h"
#include "common/ui/screen.h"
#include "portal/catalog/update_check.h"
#include "portal/session/login_verification.h"

#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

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

// The login screen (frmFirst): name and password, the update check that
// starts on the third tick of its timer, and the buttons that lead to the
// update manager, the help menu and the programs that run without a login.
class LoginScreen final : public ui::Screen,
                          public session::LoginBoxes,
                          public catalog::UpdateCheckView {
    Q_OBJECT
public:
    LoginScreen(PortalContext& context, const catalog::CourseTable& courses,
                QWidget* parent = nullptr);

    // LoginBoxes
    QString name() const override;
    void setName(const QString& text) override;
    QString password() const override;
    void setPassword(const QString& text) override;
    void focusName() override;
    void focusPassword() override;
    void selectWholePassword() override;

    // UpdateCheckView
    void showWait(bool visible) override;
    void showProgress(const QString& barPicturePath, const QString& text) override;
    void showUpdateCount(const QString& text) override;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtPass = nullptr;
    ui::PictureButton* picGo = nullptr;
    ui::PictureButton* picClose = nullptr;
    ui::PictureButton* picHelp = nullptr;
    ui::PictureButton* picUpdate = nullptr;
    ui::PictureButton* PicWe = nullptr;
    ui::PictureButton* picManager = nullptr;
    ui::PictureButton* PicPrep = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdNext = nullptr;
    QTimer Timer1;
    QWidget* picWait = nullptr;
    QLabel* picBar = nullptr;
    QLabel* lblShow = nullptr;
    QLabel* lblUpdateNo = nullptr;

    // The pictures a fresh login screen shows, so start-up can load them
    // while it waits for the server.
    static QStringList picturesShownFirst(const PortalContext& context);

    ui::HoverSwap& hover() { return hover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void tick();
    void runUpdateCheck();
    void runLogin();
    void exitPortal();
    void connectHover();
    void makeBlack(QLineEdit* box);

    PortalContext& context_;
    const catalog::CourseTable& courses_;
    ui::HoverSwap hover_;
    qint16 ticks_ = 0;
};

} // namespace zentrova::portal::screens
