#pragma once

namespace zentrova::ui {

// The hourglass for the life of the object. Message boxes call releaseAll()
// first, so the pointer is normal whenever the user is asked something; a
// guard released that way does not restore the pointer a second time.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Back to the normal pointer before the guard ends.
    void release();
    static void releaseAll();
    static bool active();

private:
    bool held_ = false;
    unsigned generation_ = 0;
};

} // namespace zentrova::ui
