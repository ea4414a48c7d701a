#pragma once

namespace zentrova::platform {

// The programs are windowed programs. One started from a console still
// prints its command-line output (--help, --version) there: on Windows it
// takes over the console of the program that started it, unless its output
// already goes somewhere (a file, a pipe).
void connectConsoleOutput();

} // namespace zentrova::platform
