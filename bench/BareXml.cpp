// pugixml alone on a file, the yardstick of the whole-process figures (bench/startup-process.sh):
// bare-xml <file> prints "cold_parse_ms parse_ms print_ms tree_MB": the first parse, the median
// of five more, the median print of the tree into memory, and the heap the tree holds.

#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
double median(F&& run) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        t.push_back(msSince(start));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return 1;

    const size_t before = heapInUse();
    auto start = std::chrono::steady_clock::now();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) return 1;
    const double cold = msSince(start);
    const size_t tree = heapInUse() - before;

    const double parse = median([&] {
        pugi::xml_document d;
        d.load_buffer(bytes.data(), bytes.size());
    });
    const double print = median([&] {
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
    });
    std::printf("%.1f %.1f %.1f %.1f\n", cold, parse, print, double(tree) / 1e6);
    return 0;
}
