#pragma once

#include "common/core/message_boxes.h"
#include "common/platform/tool_window.h"

#include <QStringList>

namespace zentrova::test {

// Stands in for the tools' notice boxes: writes down each box ("title | text")
// and whether the hourglass was gone when it came. The tools never ask.
class RecordedNotices final : public MessageBoxes {
public:
    void show(const QString& text, const QString& title, Icon icon) override {
        shown << title + QStringLiteral(" | ") + text;
        icons << icon;
        pointerWasDefault = !platform::waitPointerShown();
    }
    bool askYesNo(const QString& text, const QString&, Icon) override {
        asked << text;
        return false;
    }

    QStringList shown;
    QList<Icon> icons;
    QStringList asked;
    bool pointerWasDefault = false;
};

} // namespace zentrova::test
