#include "common/core/notice_boxes.h"

#include "common/core/activity_log.h"
#include "common/core/wait_cursor.h"
#include "common/platform/notice_box.h"

namespace zentrova::ui {
namespace {

platform::NoticeIcon noticeIcon(Icon icon) {
    switch (icon) {
    case Icon::Error:
    case Icon::Critical:
        return platform::NoticeIcon::Error;
    case Icon::Information:
        return platform::NoticeIcon::Information;
    case Icon::Question:
        return platform::NoticeIcon::Question;
    case Icon::None:
        break;
    }
    return platform::NoticeIcon::None;
}

} // namespace

NoticeBoxes::NoticeBoxes(QString defaultTitle) : defaultTitle_(std::move(defaultTitle)) {}

void NoticeBoxes::show(const QString& text, const QString& title, Icon icon) {
    WaitCursor::releaseAll();
    const QString shownTitle = title.isEmpty() ? defaultTitle_ : title;
    activity_log::message(shownTitle, text);
    platform::showNoticeBox(shownTitle, text, noticeIcon(icon), platform::NoticeButtons::Ok);
}

bool NoticeBoxes::askYesNo(const QString& text, const QString& title, Icon icon) {
    WaitCursor::releaseAll();
    const QString shownTitle = title.isEmpty() ? defaultTitle_ : title;
    activity_log::message(shownTitle, text);
    return platform::showNoticeBox(shownTitle, text, noticeIcon(icon),
                                   platform::NoticeButtons::YesNo);
}

} // namespace zentrova::ui
