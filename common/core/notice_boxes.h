#pragma once

#include "common/core/message_boxes.h"

namespace zentrova::ui {

// Message boxes for programs without Qt windows (the batch tools): the
// system's own box (platform::showNoticeBox). Like the Qt boxes, each one
// releases the hourglass first and is logged.
class NoticeBoxes final : public MessageBoxes {
public:
    explicit NoticeBoxes(QString defaultTitle);
    void show(const QString& text, const QString& title, Icon icon) override;
    bool askYesNo(const QString& text, const QString& title, Icon icon) override;

private:
    QString defaultTitle_;
};

} // namespace zentrova::ui
