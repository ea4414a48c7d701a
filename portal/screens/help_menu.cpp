/*
 * Builds the help screen, whose pictures lead to download pages, the audio check, the server
 * version message, the support report, the login screen or the way out. Most pictures come from
 * one table, and the texts are placed by the geometry of the pictures they explain, so pictures
 * are made before texts. The hover handling is set up last because it needs every button to exist.
 * Choosing another screen names it to the navigator and then closes this one.
 */
#include "portal/screens/help_menu.h"

#include "common/core/vendor_pages.h"
#include "common/ui/input_pause.h"
#include "common/ui/picture_button.h"
#include "portal/base/logout.h"
#include "portal/catalog/launch.h"
#include "portal/catalog/server_version_message.h"
#include "portal/diagnose/support_report.h"

#include <QLabel>
#include <algorithm>

namespace zentrova::portal::screens {
namespace {

// One row of the table that build turns into a picture with its caption.
struct MenuPlace {
    // The position in picMenu and lblCaption, not in the table: the rows use 0, 3, 4, 5 and 6, so
    // 1 and 2 get no button. Code that walks picMenu must allow for that.
    int index;
    int x, y;
    const char* picture; // the hover picture has 2 in place of 1
    const char* caption;
};

constexpr MenuPlace kMenus[] = {
    {0, 110, 190, "brev1.jpg", "Zentrova"}, {3, 330, 190, "Brev_manager1.jpg", "Manager Program"},
    {4, 560, 190, "fix1.jpg", "Audio"},     {5, 110, 420, "internet1.jpg", "Internet"},
    {6, 110, 560, "server1.jpg", "Server"},
};

// Changes the last 1 of the name, so "Brev_manager1.jpg" gives "Brev_manager2.jpg". The name must
// contain a 1, as each one in kMenus does.
QString hoverName(const char* normal) {
    QString name = QLatin1String(normal);
    return name.replace(name.lastIndexOf(QLatin1Char('1')), 1, QLatin1Char('2'));
}

// Makes a white label that wraps within its place. Captions and other single lines switch wrapping
// off afterwards. The parent owns the label.
QLabel* makeText(QWidget* parent, const QString& text, const QRect& place, int pixelSize) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

HelpMenu::HelpMenu(PortalContext& context, QWidget* parent)
    : ui::Screen(QSize(1000, 700), parent), context_(context) {
    setScreenName(QStringLiteral("Help"));
    setCloseAction([this] { exitPortal(); });
    build();
    // Must follow build, which replaces hover_ with the one that knows the buttons.
    hover_.reset();
}

void HelpMenu::build() {
    const auto picture = [this](const QString& name) {
        return context_.installPath(QStringLiteral("\\button\\") + name);
    };
    setBackground(context_.installPath(QStringLiteral("\\interface\\help.jpg")));
    for (const MenuPlace& place : kMenus) {
        auto* button = addPictureButton(place.x, place.y, picture(QLatin1String(place.picture)),
                                        picture(hoverName(place.picture)));
        picMenu[place.index] = button;
        // The caption sits 4 pixels below the picture and is at least 180 wide, so a narrow
        // picture does not cut off a long caption such as "Manager Program".
        QLabel* caption = makeText(
            this, QLatin1String(place.caption),
            QRect(place.x, place.y + button->height() + 4, std::max(button->width(), 180), 24), 16);
        caption->setWordWrap(false);
        lblCaption[place.index] = caption;
    }
    picBack = addPictureButton(770, 20, picture(QStringLiteral("goback1.jpg")),
                               picture(QStringLiteral("goback2.jpg")));
    PicExit = addPictureButton(880, 20, picture(QStringLiteral("m_exit1.jpg")),
                               picture(QStringLiteral("m_exit2.jpg")));
    // Both calls need the table's pictures or their own in place: addTexts reads the geometry of
    // 4, 5 and 6, and addSupportReport creates picSupport, which connectHover uses at the end of
    // build.
    addTexts();
    addSupportReport();

    connect(picMenu[0], &ui::PictureButton::clicked, this, [this] {
        catalog::showDownloadPage(context_,
                                  vendor_pages::fullInstallPage(QStringLiteral("Zentrova")));
    });
    connect(picMenu[3], &ui::PictureButton::clicked, this, [this] {
        catalog::showDownloadPage(context_,
                                  vendor_pages::fullInstallPage(QStringLiteral("Brev_Manager")));
    });
    connect(picMenu[4], &ui::PictureButton::clicked, this,
            [this] { handOver(ScreenId::AudioMenu); });
    connect(picMenu[5], &ui::PictureButton::clicked, this,
            [this] { catalog::showDownloadPage(context_, QString()); }); // the site's home page
    connect(picMenu[6], &ui::PictureButton::clicked, this,
            [this] { catalog::showServerVersionMessage(context_); });
    connect(picBack, &ui::PictureButton::clicked, this, [this] { handOver(ScreenId::Login); });
    connect(PicExit, &ui::PictureButton::clicked, this, &HelpMenu::exitPortal);
    connectHover();
}

void HelpMenu::addTexts() {
    makeText(this,
             QStringLiteral("프로그램 작동이 제대로 되지 않을 경우 아래의 해당 프로그램을 클릭하여 "
                            "재설치 하십시오"),
             QRect(110, 140, 800, 28), 17);
    const QRect audio = picMenu[4]->geometry();
    // The text fills the space from 20 pixels right of the picture up to x = 940. A picture 130
    // wide at 560 has right() = 689, so the text starts at 709 and is 231 wide.
    makeText(this,
             QStringLiteral("프로그램의 오디오가 들리지 않거나 녹음이 되지 않을 경우 왼편의 버튼을 "
                            "클릭하십시오"),
             QRect(audio.right() + 20, audio.top(), 940 - audio.right() - 20, audio.height()), 15);
    const QRect internet = picMenu[5]->geometry();
    makeText(this,
             QStringLiteral("Internet: 인터넷이 정상적으로 작동된다면 케스트라소프트 홈페이지가 "
                            "오픈됩니다"),
             QRect(internet.right() + 30, internet.top(), 700, internet.height()), 15);
    const QRect server = picMenu[6]->geometry();
    const QString serverLines[] = {
        QStringLiteral(
            "Server: 클릭하면 프로그램 버전 창이 나타납니다.  인터넷은 정상적으로 오픈되나 "),
        QStringLiteral("오류가 발생하여 프로그램 작동이 되지 않는 경우에는 지역 인터넷 회사에서"),
        QStringLiteral("바이러스 문제로 서버 연결을 막은 경우입니다.  인터넷 회사와 상담하십시오"),
    };
    // Three labels in place of one wrapped text keep the line breaks where they were written. They
    // start 0, 28 and 56 pixels below the picture's top, each 26 high.
    int top = server.top();
    for (const QString& line : serverLines) {
        makeText(this, line, QRect(server.right() + 30, top, 720, 26), 15)->setWordWrap(false);
        top += 28;
    }
}

// Beside the audio check, below its text: the picture, its caption under it
// as the other pictures have, and what it does to its left.
void HelpMenu::addSupportReport() {
    // These pictures come from the program's own resources, unlike the others, which are read from
    // the install folder.
    picSupport = addPictureButton(800, 300, QStringLiteral(":/menu/support1.png"),
                                  QStringLiteral(":/menu/support2.png"));
    const QRect place = picSupport->geometry();
    // QRect::bottom() is top + height - 1, so adding 5 gives the same 4 pixel gap that the other
    // captions have.
    lblSupport = makeText(this, QStringLiteral("Support Report"),
                          QRect(place.left(), place.bottom() + 5, 180, 24), 16);
    lblSupport->setWordWrap(false);
    // Runs from x = 560 to 20 pixels before the picture: 800 - 20 - 560 = 220 wide.
    makeText(this,
             QStringLiteral("문제가 계속되면 오른쪽 버튼을 클릭하십시오. 바탕 화면에 저장되는 "
                            "보고서를 상담 직원에게 보내 주십시오"),
             QRect(560, place.top() + 12, place.left() - 20 - 560, place.height() - 12), 14);
    connect(picSupport, &ui::PictureButton::clicked, this, &HelpMenu::makeSupportReport);
}

void HelpMenu::makeSupportReport() {
    // The report takes up to the checks' time limits; a click meanwhile
    // must not start a second one.
    const ui::InputPause paused(this);
    // Returns only when the report is finished, so the pause above lasts as long as the work.
    diagnose::makeSupportReport(context_, diagnose::ReportPlaces::ofThisUser());
}

// Both lists must name the same eight buttons: the first says which pictures are restored, the
// second which ones report the pointer. A new button belongs in both, and must have been created
// before this runs.
void HelpMenu::connectHover() {
    hover_ = ui::HoverSwap(
        {picMenu[0], picMenu[3], picMenu[4], picMenu[5], picMenu[6], picBack, PicExit, picSupport});
    connect(this, &ui::Screen::backgroundHovered, this, [this] { hover_.overBackground(); });
    for (ui::PictureButton* button :
         {picMenu[0], picMenu[3], picMenu[4], picMenu[5], picMenu[6], picBack, PicExit, picSupport})
        connect(button, &ui::PictureButton::hovered, this,
                [this, button] { hover_.overGuarded(button); });
}

void HelpMenu::handOver(ScreenId next) {
    context_.services.navigator.showNext(next);
    accept();
}

// Serves the exit picture and the screen's close action alike, so closing the window leaves the
// portal and does not return to the login screen.
void HelpMenu::exitPortal() {
    leavePortal(context_, PortalExit::HelpMenu);
}

} // namespace zentrova::portal::screens
