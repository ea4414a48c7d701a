#include "portal/session/login_verification.h"

#include "common/core/activity_log.h"
#include "common/core/message_boxes.h"
#include "common/core/program_names.h"
#include "common/core/wait_cursor.h"
#include "common/db/connection.h"
#include "portal/base/portal_context.h"
#include "portal/base/startup.h"
#include "portal/catalog/installed_versions.h"
#include "portal/session/session_start.h"

#include <QDir>
#include <algorithm>
#include <optional>

namespace zentrova::portal::session {
namespace {

const QString kApostropheHint =
    QStringLiteral("Apostrophe (') Mark는 사용할 수 없습니다.  글자와 숫자만을 사용하십시오.");
const QString kControlCharacterHint =
    QStringLiteral("제어 문자는 사용할 수 없습니다.  글자와 숫자만을 사용하십시오.");

// The portal's installed version: the newest row of its version file. A
// file that is missing or has no row gives the empty version, which the
// server does not list, so the user is sent to update.
struct PortalVersionGate {
    bool listed = false;
    QString damagedFile; // a version file that is there but cannot be read
};

PortalVersionGate checkPortalVersion(const PortalContext& context) {
    WaitCursor hourglass;
    const QString file = context.installPath(programs::PortalVersionFile);
    const catalog::VersionFileState installed =
        catalog::inspectVersionFile(file, catalog::VersionRow::Last);
    auto brev = context.open(Role::brev);
    const bool listed =
        !brev.query(QStringLiteral(
                        "select * from Brev_p_updateversion where product = ? and version = ?"),
                    {QStringLiteral("Zentrova_Main"),
                     installed.row ? installed.row->version : QString()})
             .empty();
    return {listed, installed.damaged ? file : QString()};
}

void tellPortalOutdated(PortalContext& context, const PortalVersionGate& gate) {
    QString text = QStringLiteral(
        "프로그램이 업데이트 되었습니다.\r\n\r\n현재 창을 종료하고 업데이트를 하십시오.");
    // The update page repairs a damaged file too; support needs to know which.
    // "Cannot be read" rather than "damaged": an installer may be holding it.
    if (!gate.damagedFile.isEmpty())
        text += QStringLiteral("\r\n\r\nThe version file %1 cannot be read.")
                    .arg(QDir::toNativeSeparators(gate.damagedFile));
    context.services.messages.show(text, QString(), Icon::None);
}

void fillInTeacher(PortalContext& context, LoginBoxes& boxes) {
    const QString tutorCom = context.settings.read(keys::TutorCom);
    const QString fillInWord = context.config.text(QStringLiteral("Login/TeacherFillInWord"));
    const bool askedFor =
        boxes.name().isEmpty() || (!fillInWord.isEmpty() && boxes.password() == fillInWord);
    if (tutorCom.isEmpty() || !askedFor)
        return;
    auto korea = context.open(Role::KestraKorea);
    const db::Result tutors =
        korea.query(QStringLiteral("select * from rptutor where comno = ?"), {tutorCom});
    if (tutors.empty())
        return;
    boxes.setName(tutors.first().text(QStringLiteral("UserName")));
    boxes.setPassword(tutors.first().text(QStringLiteral("Password")));
}

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The checks of the two boxes that need no server; false after a refusal.
// A control character would be cut off or changed on the way to the server
// (the SQLite driver ends a text at NUL), so it is refused like an apostrophe.
bool boxesAcceptable(PortalContext& context, LoginBoxes& boxes) {
    MessageBoxes& messages = context.services.messages;
    if (boxes.name().isEmpty()) {
        messages.show(QStringLiteral("Type Name."), QStringLiteral("Type Name"), Icon::Error);
        boxes.focusName();
        return false;
    }
    if (boxes.password().isEmpty()) {
        messages.show(QStringLiteral("Type Password."), QStringLiteral("Type Password"),
                      Icon::Error);
        boxes.focusPassword();
        return false;
    }
    const QChar apostrophe = QLatin1Char('\'');
    const bool nameApostrophe = boxes.name().contains(apostrophe);
    if (nameApostrophe || hasControlCharacter(boxes.name())) {
        messages.show(QStringLiteral("사용할 수 없는 이름입니다.\r\n\r\n") +
                          (nameApostrophe ? kApostropheHint : kControlCharacterHint),
                      QStringLiteral("Try Different User Name"), Icon::Error);
        boxes.setName(QString());
        boxes.focusName();
        return false;
    }
    const bool passwordApostrophe = boxes.password().contains(apostrophe);
    if (passwordApostrophe || hasControlCharacter(boxes.password())) {
        messages.show(QStringLiteral("사용할 수 없는 기호입니다.\r\n\r\n") +
                          (passwordApostrophe ? kApostropheHint : kControlCharacterHint),
                      QStringLiteral("Try Different Password"), Icon::Error);
        boxes.setPassword(QString());
        boxes.focusPassword();
        return false;
    }
    return true;
}

// What a login writes after the user check. When a later step fails, the
// attempt is undone: the session values and the hand-over keys are as they
// were before it, so nothing acts for a user who is not logged in (an exit
// would otherwise free another PC's seat in this user's name).
class LoginAttempt {
public:
    explicit LoginAttempt(PortalContext& context)
        : context_(context), session_(context.session),
          userId_(context.settings.read(keys::BrevantaUserID)),
          userName_(context.settings.read(keys::BrevantaUserName)),
          cctvOn_(context.settings.read(keys::CctvOn)) {}
    LoginAttempt(const LoginAttempt&) = delete;
    LoginAttempt& operator=(const LoginAttempt&) = delete;
    ~LoginAttempt() {
        if (kept_)
            return;
        context_.session = session_;
        context_.settings.write(keys::BrevantaUserID, userId_);
        context_.settings.write(keys::BrevantaUserName, userName_);
        context_.settings.write(keys::CctvOn, cctvOn_);
    }
    void keep() { kept_ = true; }

private:
    PortalContext& context_;
    SessionValues session_;
    QString userId_, userName_, cctvOn_;
    bool kept_ = false;
};

// A number the server holds for the academy: its tables are named after it
// and the course programs receive it, so it must be a positive whole number.
std::optional<qint64> academyNumber(const db::Row& academy) {
    const QString autono = QStringLiteral("autono");
    if (academy.isNull(autono))
        return std::nullopt;
    bool ok = false;
    const qint64 number = academy.text(autono).trimmed().toLongLong(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    return number;
}

LoginOutcome signIn(PortalContext& context, LoginBoxes& boxes) {
    WaitCursor hourglass;
    auto korea = context.open(Role::KestraKorea);
    const ServerDate serverDate = takeServerDate(context, korea);

    const db::Result users = korea.query(
        QStringLiteral("select * from rpuser where username = ? and password = ? and active = ?"),
        {boxes.name(), boxes.password(), QStringLiteral("YES")});
    if (users.empty()) {
        hourglass.release();
        context.services.messages.show(QStringLiteral("등록된 사용자의 정보를 확인할 수 없습니다."),
                                       QStringLiteral("Error"), Icon::Error);
        boxes.selectWholePassword();
        boxes.focusPassword();
        return LoginOutcome::Refused;
    }
    LoginAttempt attempt(context);
    SessionValues& session = context.session;
    const db::Row& user = users.first();
    session.AcademyName = user.text(QStringLiteral("academy"));
    session.StudentNo = user.text(QStringLiteral("userno"));
    session.UserDisplayName = user.text(QStringLiteral("name"));
    session.UserKind = user.text(QStringLiteral("rpmonitor"));

    context.settings.write(keys::BrevantaUserID, session.StudentNo);
    context.settings.write(keys::BrevantaUserName, boxes.name());

    bool purge = false;
    const db::Result academies = korea.query(
        QStringLiteral("select * from rpacademy where name = ?"), {session.AcademyName});
    if (!academies.empty()) {
        const db::Row& academy = academies.first();
        const std::optional<qint64> number = academyNumber(academy);
        if (!number) {
            hourglass.release();
            context.services.messages.show(
                QStringLiteral("The academy \"%1\" has no valid number on the server.\r\n\r\n"
                               "Please contact Kestrasoft.")
                    .arg(session.AcademyName),
                QStringLiteral("Error"), Icon::Error);
            return LoginOutcome::Refused;
        }
        context.settings.write(keys::CctvOn, academy.text(QStringLiteral("cctv_on")));
        session.AcademyNo = *number;
        purge = prepareAcademyTables(context, korea, academy);
    }
    if (purge)
        purgeOldRows(context, korea, serverDate);
    const SeatOutcome seat = claimSessionRow(context, korea);
    attempt.keep();
    if (seat == SeatOutcome::ProgramEnded)
        return LoginOutcome::ProgramEnded;

    hourglass.release();
    context.services.navigator.showNext(ScreenId::Menu);
    return LoginOutcome::LoggedIn;
}

} // namespace

LoginOutcome verifyLogin(PortalContext& context, LoginBoxes& boxes) {
    try {
        const PortalVersionGate gate = checkPortalVersion(context);
        if (!gate.listed) {
            tellPortalOutdated(context, gate);
            return LoginOutcome::Refused;
        }
        fillInTeacher(context, boxes);
        if (!boxesAcceptable(context, boxes))
            return LoginOutcome::Refused;
        return signIn(context, boxes);
    } catch (const std::exception& error) {
        reportServerFailure(context, error);
        return LoginOutcome::Refused;
    }
}

} // namespace zentrova::portal::session
