#pragma once

#include "common/core/message_boxes.h"

namespace zentrova {

// Message boxes for programs without Qt windows (the batch tools): the
// system's own box (platform::showNoticeBox). Like the Qt boxes, each one
// releases the hourglass first and is logged.
class NoticeBoxes final : public ShownBoxes {
public:
    using ShownBoxes::ShownBoxes;

private:
    bool present(const QString& text, const QString& title, Icon icon, bool yesNo) override;
};

} // namespace zentrova
