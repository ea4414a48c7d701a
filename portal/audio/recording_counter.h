#pragma once

#include <QString>

namespace zentrova::portal::audio {

// The recording test's time display after a number of timer ticks since
// Record: "hh:mm:ss" in form, but each field counts ticks of the 10 ms timer
// (sixty ticks make a "minute"), as the academies' users know it.
// The left field has no upper limit.
QString recordingCounterText(quint64 ticks);

} // namespace zentrova::portal::audio
