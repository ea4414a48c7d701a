#pragma once

namespace zentrova::launcher::gate {

// The answer of one test of the gate. A test that cannot be evaluated,
// because a file or the server failed, counts as passed: the gate never stops
// on an error of its own, so at worst the portal starts unchecked.
enum class Check { Passed, NotPassed, Failed };

constexpr bool counts(Check check) {
    return check != Check::NotPassed;
}

constexpr Check checkOf(bool passed) {
    return passed ? Check::Passed : Check::NotPassed;
}

} // namespace zentrova::launcher::gate
