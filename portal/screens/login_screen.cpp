#include "portal/screens/login_screen.h"

#include "common/ui/input_pause.h"
#include "common/ui/picture_button.h"
#include "portal/base/logout.h"
#include "portal/base/portal_context.h"
#include "portal/base/screen_theme.h"
#include "portal/base/startup.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/launch.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>

namespace zentrova::portal::screens {
namespace {

// Colour of the text in a fresh box, until makeBlack changes it.
const QColor kHintGrey(0xC0, 0xC0, 0xC0);

// Masks the password with "*" on every platform style.
class StarMaskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLineEdit* makeBox(QWidget* parent, const QRect& place) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(place);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    QFont font = box->font();
    font.setPixelSize(20);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, kHintGrey);
    box->setPalette(palette);
    return box;
}

// Accepts both the main Return key and the keypad's Enter. Key releases are left out, so one
// stroke acts once, and the type test has to come before the cast.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

LoginScreen::LoginScreen(PortalContext& context, const catalog::CourseTable& courses,
                         QWidget* parent)
    : ui::Screen(QSize(1000, 700), parent), context_(context), courses_(courses) {
    setScreenName(QStringLiteral("Login"));
    setCloseAction([this] { exitPortal(); });
    // build comes first because load starts the timer and resets the hover state, which rely on
    // the connections and buttons made there.
    build();
    load();
}

namespace {

struct ButtonPlace {
    // A pointer to member lets one table say which field a button is stored in. build assigns
    // through it, while the static picturesShownFirst reads the same table without having a
    // screen.
    ui::PictureButton* LoginScreen::*member;
    int x, y;
    const char* normal;
    const char* hover;
};

// Both names are written out because the bottom row forms its hover name differently: "login1.jpg"
// pairs with "login2.jpg", but "first1.jpg" with "first1_2.jpg".
constexpr ButtonPlace kButtons[] = {
    {&LoginScreen::picGo, 650, 270, "login1.jpg", "login2.jpg"},
    {&LoginScreen::picClose, 880, 20, "m_exit1.jpg", "m_exit2.jpg"},
    {&LoginScreen::picHelp, 770, 20, "help1.jpg", "help2.jpg"},
    {&LoginScreen::picUpdate, 60, 560, "first1.jpg", "first1_2.jpg"},
    {&LoginScreen::PicWe, 290, 560, "first2.jpg", "first2_2.jpg"},
    {&LoginScreen::picManager, 520, 560, "first3.jpg", "first3_2.jpg"},
    {&LoginScreen::PicPrep, 750, 560, "first4.jpg", "first4_2.jpg"},
};

QString buttonPicture(const PortalContext& context, const char* name) {
    return context.installPath(QStringLiteral("\\button\\") + QLatin1String(name));
}

// The background: the screen-theme picture when it is installed, else the default.
QString backgroundPicture(const PortalContext& context, const QString& themeName) {
    return screenThemePicture(context, themeName)
        .value_or(context.installPath(QStringLiteral("\\interface\\main.jpg")));
}

} // namespace

QStringList LoginScreen::picturesShownFirst(const PortalContext& context) {
    // Picks the background by the same function and setting as load, so the picture loaded early
    // is the one shown, provided the setting does not change in between. Hover pictures are left
    // out because a fresh screen shows the normal ones.
    QStringList paths{backgroundPicture(context, context.settings.read(keys::ScreenTheme))};
    for (const ButtonPlace& place : kButtons)
        paths << buttonPicture(context, place.normal);
    return paths;
}

void LoginScreen::build() {
    txtName = makeBox(this, QRect(340, 256, 280, 32));
    // Set before textChanged is connected further down; otherwise this call would already turn the
    // hint black.
    txtName->setText(QStringLiteral("Type ID"));
    txtPass = makeBox(this, QRect(340, 316, 280, 32));
    txtPass->setEchoMode(QLineEdit::Password);
    auto* mask = new StarMaskStyle;
    // setStyle does not take ownership of the style, so the box is made its parent and deletes it.
    mask->setParent(txtPass);
    txtPass->setStyle(mask);

    for (const ButtonPlace& place : kButtons)
        this->*place.member =
            addPictureButton(place.x, place.y, buttonPicture(context_, place.normal),
                             buttonPicture(context_, place.hover));

    // Hidden, yet click() still works on it. That gives picGo and the Enter key in the password
    // box a single way into runLogin.
    cmdGo = new QPushButton(QStringLiteral("OK"), this);
    cmdGo->hide();
    cmdNext = new QPushButton(QStringLiteral("Program Check"), this);
    cmdNext->hide();

    // Parent of the bar and the text, so hiding it hides both.
    picWait = new QWidget(this);
    picWait->setGeometry(350, 400, 300, 64);
    picWait->setAutoFillBackground(true);
    picBar = new QLabel(picWait);
    picBar->setTextFormat(Qt::PlainText);
    picBar->setGeometry(0, 0, 300, 24);
    lblShow = new QLabel(QStringLiteral("Please Wait..."), picWait);
    lblShow->setTextFormat(Qt::PlainText); // shows program names from the server
    lblShow->setGeometry(4, 28, 292, 32);
    lblShow->setAlignment(Qt::AlignCenter);
    picWait->hide();

    lblUpdateNo = new QLabel(QStringLiteral("Updated Program No"), this);
    lblUpdateNo->setTextFormat(Qt::PlainText);
    lblUpdateNo->setGeometry(60, 520, 400, 28);
    QPalette white = lblUpdateNo->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblUpdateNo->setPalette(white);

    // Three ticks of 100 ms delay the update check by about 0.3 seconds, which gives the screen
    // time to appear first.
    Timer1.setInterval(100);
    txtName->installEventFilter(this);
    txtPass->installEventFilter(this);
    // Reacts to typing and to setName alike, so a name filled in by code also turns black.
    connect(txtName, &QLineEdit::textChanged, this, [this] { makeBlack(txtName); });
    connect(cmdGo, &QPushButton::clicked, this, &LoginScreen::runLogin);
    connect(cmdNext, &QPushButton::clicked, this, &LoginScreen::runUpdateCheck);
    connect(&Timer1, &QTimer::timeout, this, &LoginScreen::tick);
    connect(picGo, &ui::PictureButton::clicked, cmdGo, &QPushButton::click);
    connect(picClose, &ui::PictureButton::clicked, this, &LoginScreen::exitPortal);
    connect(picUpdate, &ui::PictureButton::clicked, this,
            [this] { context_.services.navigator.showOnTop(ScreenId::UpdateManager); });
    connect(picHelp, &ui::PictureButton::clicked, this, [this] {
        context_.services.navigator.showNext(ScreenId::Help);
        accept();
    });
    connect(PicWe, &ui::PictureButton::clicked, this, [this] {
        catalog::launchProgram(context_, courses_, catalog::ProgramButton::LoginSibling);
    });
    connect(picManager, &ui::PictureButton::clicked, this, [this] {
        catalog::launchProgram(context_, courses_, catalog::ProgramButton::LoginManager);
    });
    connect(PicPrep, &ui::PictureButton::clicked, this, [this] {
        catalog::launchProgram(context_, courses_, catalog::ProgramButton::LoginPrep);
    });
    connectHover();
}

void LoginScreen::load() {
    context_.ComputerNo = computerNumberOfThisPc(context_);
    // Written only when empty, so a value that is already stored is kept.
    if (context_.settings.read(keys::UpdateGo).isEmpty())
        context_.settings.write(keys::UpdateGo, QStringLiteral("YES"));
    setBackground(backgroundPicture(context_, context_.settings.read(keys::ScreenTheme)));
    ticks_ = 0;
    Timer1.start();
    hover_.reset();
}

void LoginScreen::tick() {
    // A timeout that arrives after the timer was stopped is ignored.
    if (!Timer1.isActive())
        return;
    ++ticks_;
    // The first two ticks only count; the third starts the check. The timer is stopped before the
    // click because the check lets events through while it runs, and further ticks could otherwise
    // start it again.
    if (ticks_ > 2) {
        Timer1.stop();
        cmdNext->click();
    }
}

void LoginScreen::runUpdateCheck() {
    // The check lets the screen paint between courses; a click meanwhile
    // would start a login or a launch inside the list's open transaction.
    const ui::InputPause pause(this);
    try {
        catalog::runLoginUpdateCheck(context_, courses_, *this);
    } catch (const std::exception& error) {
        // The exception may have left the wait panel visible, so it is hidden before the failure
        // is reported.
        showWait(false);
        reportServerFailure(context_, error);
        focusName();
    }
}

void LoginScreen::runLogin() {
    // Any other outcome leaves the screen open for another attempt. The boxes are read and changed
    // through the LoginBoxes functions below.
    if (session::verifyLogin(context_, *this) == session::LoginOutcome::LoggedIn)
        accept();
}

void LoginScreen::exitPortal() {
    leavePortal(context_, PortalExit::LoginScreen);
}

void LoginScreen::connectHover() {
    // Copies the button pointers, so it must run after build has created the buttons.
    hover_ = ui::HoverSwap({picClose, picHelp, picGo, picUpdate, PicWe, picManager, PicPrep});
    connect(this, &ui::Screen::backgroundHovered, this, [this] { hover_.overBackground(); });
    for (ui::PictureButton* guarded : {picGo, picClose})
        connect(guarded, &ui::PictureButton::hovered, this,
                [this, guarded] { hover_.overGuarded(guarded); });
    connect(PicWe, &ui::PictureButton::hovered, this, [this] {
        hover_.overGuarded(PicWe, {picManager, PicPrep, picUpdate});
    });
    // Local to this function, so the lambda below captures a copy; a reference would dangle once
    // connectHover returns.
    const std::vector<ui::PictureButton*> bottomRow{picUpdate, PicWe, picManager, PicPrep};
    connect(picHelp, &ui::PictureButton::hovered, this,
            [this, bottomRow] { hover_.overUnguarded(picHelp, bottomRow); });
    for (ui::PictureButton* unguarded : {picManager, PicPrep, picUpdate}) {
        // The rest of the bottom row without the button itself: for picManager that is picUpdate,
        // PicWe and PicPrep. Each connection keeps its own copy.
        std::vector<ui::PictureButton*> others;
        for (ui::PictureButton* b : bottomRow)
            if (b != unguarded)
                others.push_back(b);
        connect(unguarded, &ui::PictureButton::hovered, this,
                [this, unguarded, others] { hover_.overUnguarded(unguarded, others); });
    }
}

namespace {

// A left click that ends over the box (a right click opens the box's menu
// and leaves its text alone).
bool isClick(const QWidget* box, QEvent* event) {
    // The type is tested first, so the cast is reached only for a mouse event.
    return event->type() == QEvent::MouseButtonRelease &&
           ui::isClickRelease(box, static_cast<QMouseEvent*>(event));
}

} // namespace

bool LoginScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtName) {
        // Enter moves on to an empty password box. Returning true ends the key press here, so
        // neither the box nor the screen acts on it as well.
        if (isEnter(event)) {
            makeBlack(txtName);
            txtPass->clear();
            makeBlack(txtPass);
            txtPass->setFocus();
            return true;
        }
        // Clicking the box empties it, the hint included. The event still goes on to the base
        // class below, so the box finishes its own handling of the release.
        if (isClick(txtName, event)) {
            txtName->clear();
            // Needed even with textChanged connected: clearing a box that is already empty emits
            // no signal.
            makeBlack(txtName);
        }
    } else if (watched == txtPass) {
        if (isEnter(event)) {
            cmdGo->click();
            return true;
        }
        if (isClick(txtPass, event)) {
            txtPass->clear();
            // txtPass has no textChanged connection, so its colour changes here and when Enter is
            // pressed in the name box.
            makeBlack(txtPass);
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

// Works one way: nothing in this class turns a box grey again.
void LoginScreen::makeBlack(QLineEdit* box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
}

QString LoginScreen::name() const {
    return txtName->text();
}

void LoginScreen::setName(const QString& text) {
    // Emits textChanged when the text differs, which also blackens the box.
    txtName->setText(text);
}

QString LoginScreen::password() const {
    return txtPass->text();
}

void LoginScreen::setPassword(const QString& text) {
    txtPass->setText(text);
}

void LoginScreen::focusName() {
    // Selects the old name so that typing replaces it. focusPassword makes no selection; callers
    // that want one use selectWholePassword.
    txtName->selectAll();
    txtName->setFocus();
}

void LoginScreen::focusPassword() {
    txtPass->setFocus();
}

void LoginScreen::selectWholePassword() {
    txtPass->selectAll();
}

void LoginScreen::showWait(bool visible) {
    picWait->setVisible(visible);
}

// Changes the contents of the wait panel but not its visibility, so the panel is seen only after
// showWait(true).
void LoginScreen::showProgress(const QString& barPicturePath, const QString& text) {
    picBar->setPixmap(ui::loadPicture(barPicturePath));
    lblShow->setText(text);
}

void LoginScreen::showUpdateCount(const QString& text) {
    // This label lies outside the wait panel, so the count stays visible after the panel is
    // hidden.
    lblUpdateNo->setText(text);
}

} // namespace zentrova::portal::screens
