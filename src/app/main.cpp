#include "core/General.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {
// Opening a large document faults in every page of its tree and its diagram; on this kind of
// host a fault costs more than the work on the page, and one fault per 2 MB instead of per 4 KB
// takes a large share off the start (docs/document-core.md, "Open and draw, and memory"). Where
// the system gives huge pages only on request, malloc asks for them when its tunable is set,
// and it reads the tunable only when a process starts: the program starts itself again once,
// with it set. A tunable set by the user (to 0 as well) is left alone.
void startWithHugePages(char** argv) {
#ifdef __linux__
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
    std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    if (!std::getline(modes, line) || line.find("[madvise]") == std::string::npos) return;
    const std::string previous = tunables ? tunables : "";
    const std::string value = (previous.empty() ? std::string() : previous + ':') + "glibc.malloc.hugetlb=1";
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Not started again: the program goes on as it is, and what it starts sees the old value.
    if (tunables)
        setenv("GLIBC_TUNABLES", previous.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#else
    (void)argv;
#endif
}
}  // namespace

int main(int argc, char** argv) {
    startWithHugePages(argv);
    return General::Main(argc, argv);
}
