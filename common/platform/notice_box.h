#pragma once

#include <QString>

namespace zentrova::platform {

enum class NoticeIcon { None, Error, Information, Question };
enum class NoticeButtons { Ok, YesNo };

// A modal box of the system, for programs that have no Qt windows of their
// own (the batch tools): it returns when the user has closed it, true for OK
// or Yes. Windows shows its own message box. Elsewhere a small helper
// program beside this one shows it, so that the program itself never loads
// Qt's windowing for a box that is rarely seen. Where no desktop can show a
// box (no display, Qt's offscreen platform) nothing is shown and it gives
// false.
bool showNoticeBox(const QString& title, const QString& text, NoticeIcon icon,
                   NoticeButtons buttons);

} // namespace zentrova::platform
