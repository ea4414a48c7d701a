#pragma once

#include <functional>

namespace zentrova {

// Runs the thread's event loop until done() gives true, asking every few
// milliseconds: windows go on painting and timers firing while the work
// goes on on another thread. Input reaches the windows as well; where a
// click must not start a second flow inside the first, the caller keeps it
// away (ui::InputPause).
void runEventsUntil(const std::function<bool()>& done);

} // namespace zentrova
