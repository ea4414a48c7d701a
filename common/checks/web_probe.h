#pragma once

#include <QByteArray>
#include <QString>

namespace zentrova::checks::web_probe {

// The web client (libcurl and the TLS libraries beneath it) is a module of
// its own (web_probe/), loaded the first time a check asks a web site: a
// program that never checks one does not load it, and starts without it.

// What a web site answered to a request for its head.
struct HeadAnswer {
    bool reached = false;
    long status = 0; // the HTTP status, when reached
    QString problem; // why not, when not reached
};

// The module's file name without the platform's suffix.
inline constexpr char baseName[] = "zentrova_web_probe";
inline constexpr char headSymbol[] = "zentrova_web_probe_head";
// Follows redirects; gives up after limitMs. Both sides are built together
// with the same Qt; the answer comes back through a pointer, as a function
// of C linkage may not return a class.
using Head = void (*)(const QByteArray& address, long limitMs, HeadAnswer* answer);

} // namespace zentrova::checks::web_probe
