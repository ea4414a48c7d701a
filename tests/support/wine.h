#pragma once

namespace zentrova::test {

// Whether the Windows tests run on wine rather than on Windows. A few of
// wine's parts work unlike Windows' own (its TLS certificate check, its ODBC
// bridge to the Linux drivers); the tests that meet them skip there.
bool underWine();

} // namespace zentrova::test
