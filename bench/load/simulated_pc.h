#pragma once

#include <QString>

namespace zentrova::load {

// One PC of the class in a process of its own, as at an academy: the
// portal's start-up on the PC's own INI, settings store and drive C and the
// login screen's update check, then on "go" from the class the login (the
// user pressing Login) and the start of the main course (a stand-in:
// nothing is run), then on "logout" the program menu's exit. The PC says each step's outcome to the
// class as one JSON line on standard output.
int runSimulatedPc(const QString& pcFolder);

// The words between the class and its PCs.
inline constexpr char kGo[] = "go";
inline constexpr char kLogout[] = "logout";

} // namespace zentrova::load
