#pragma once

#include "common/core/message_boxes.h"

#include <QString>

class QWidget;

namespace zentrova::ui {

// Real message boxes, drawn by Qt.
class QtMessageBoxes final : public ShownBoxes {
public:
    using ShownBoxes::ShownBoxes;

private:
    bool present(const QString& text, const QString& title, Icon icon, bool yesNo) override;
};

} // namespace zentrova::ui
