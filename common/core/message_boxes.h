#pragma once

#include "common/core/failure.h"

#include <QString>

namespace zentrova {

enum class Icon { None, Error, Critical, Information, Question };

// Every prompt of the programs goes through this, so that flows can be run
// by tests with scripted answers and so that each one is logged.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // An OK box. An empty title shows the program's default title.
    virtual void show(const QString& text, const QString& title, Icon icon) = 0;
    // A Yes/No box; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title, Icon icon) = 0;

    // A failure at a flow's edge: its user text and detail in one box, which
    // is also its one line in the support log.
    void showFailure(const Failure& failure, const QString& title, Icon icon) {
        show(failure.messageText(), title, icon);
    }
};

// Boxes a user sees: each releases the hourglass first and is logged, under
// the program's own title when none is given. Subclasses only draw the box.
class ShownBoxes : public MessageBoxes {
public:
    explicit ShownBoxes(QString defaultTitle) : defaultTitle_(std::move(defaultTitle)) {}
    void show(const QString& text, const QString& title, Icon icon) final;
    bool askYesNo(const QString& text, const QString& title, Icon icon) final;

protected:
    // Shows the box and waits for it; true when a Yes/No box was answered Yes.
    virtual bool present(const QString& text, const QString& title, Icon icon, bool yesNo) = 0;

private:
    bool prepareAndPresent(const QString& text, const QString& title, Icon icon, bool yesNo);

    QString defaultTitle_;
};

} // namespace zentrova
