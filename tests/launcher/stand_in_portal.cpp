// Stands in for the portal wherever the launcher starts it in tests and
// benchmarks. It writes started.txt in its working folder: the number of
// arguments it got, the moment it started (microseconds of the system clock)
// and the working folder.

#include <chrono>
#include <filesystem>
#include <fstream>

int main(int argc, char**) {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::ofstream out("started.txt");
    out << argc - 1 << '\n'
        << now.count() << '\n'
        << std::filesystem::current_path().string() << '\n';
    return out ? 0 : 1;
}
