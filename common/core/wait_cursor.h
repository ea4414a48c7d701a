#pragma once

namespace zentrova {

// The hourglass for the life of the object. Message boxes call releaseAll()
// first, so the pointer is normal whenever the user is asked something; a
// guard released that way does not restore the pointer a second time.
// Flows without windows hold it too: the pointer itself is set by the
// program's window system part (installWaitPointer in common/ui), and
// without one the guard only counts.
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

    // What shows and restores the pointer; set once by the program.
    struct Pointer {
        void (*show)() = nullptr;
        void (*restore)() = nullptr;
    };
    static void setPointer(Pointer pointer);

private:
    bool held_ = false;
    unsigned generation_ = 0;
};

// Lets WaitCursor show the hourglass over the program's own system windows
// (platform::ToolWindow); the programs without Qt windows call it once at
// start, as the others call installWaitPointer.
void installToolWindowPointer();

} // namespace zentrova
