#pragma once

#include <QString>

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::session {

// The two text boxes of the login screen, as the verification uses them.
class LoginBoxes {
public:
    virtual ~LoginBoxes() = default;
    virtual QString name() const = 0;
    virtual void setName(const QString& text) = 0;
    virtual QString password() const = 0;
    virtual void setPassword(const QString& text) = 0;
    virtual void focusName() = 0;
    virtual void focusPassword() = 0;
    virtual void selectWholePassword() = 0;
};

enum class LoginOutcome {
    Refused,      // a message told why; the login screen stays open
    ProgramEnded, // the second-PC question ended the program
    LoggedIn,     // the program menu comes next
};

// The login: version gate, teacher fill-in, the checks of the two boxes,
// the user check, the session values, the academy's tables, the purge of old
// rows and the session row. A lost server refuses the login with a message
// and leaves nothing half-done that blocks the next attempt.
LoginOutcome verifyLogin(PortalContext& context, LoginBoxes& boxes);

} // namespace zentrova::portal::session
