// Soak run of drawn watersheds: `watershed_soak FIRST COUNT FAILURES [JOBS
// [SECONDS]]` draws the projects of seeds FIRST .. FIRST + COUNT - 1, runs
// each (JOBS at a time), prints one line per project (seed, verdict, cards,
// first fault) and keeps each failing project with its console output in
// FAILURES/seed-N. Exit status 1 when any project fails.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/watersheds/watershed_project.h"

namespace fs = std::filesystem;

namespace {

// One seed's result. A default-constructed slot has done false, which tells the printing loop in
// main that this seed is still running.
struct outcome {
    bool done = false;
    bool pass = false;
    std::string line;
};

// Without a newline find gives npos, and substr then returns the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

outcome soak_one(std::uint64_t seed, const fs::path& failures, int seconds) {
    testing_support::TempDir dir;
    const watersheds::drawn_project p = watersheds::draw_watershed(seed, dir.path());
    const watersheds::verdict v = watersheds::judge_watershed(p, dir.path(), ZORVA_BIN, seconds);
    outcome o;
    o.done = true;
    o.pass = v.pass;
    o.line = "seed " + std::to_string(seed) + "  " + (v.pass ? "pass " : "FAIL ") + v.word + "  [" + p.cards + "]";
    if (!v.pass) {
        const fs::path keep = failures / ("seed-" + std::to_string(seed));
        // Clears what an earlier soak kept for this seed, so that old files do not mix with the
        // new copy.
        fs::remove_all(keep);
        fs::create_directories(keep);
        fs::copy(dir.path(), keep, fs::copy_options::recursive);
        testing_support::write_file(keep / "verdict.txt", v.word + "\n" + v.detail);
        o.line += "  " + first_line(v.detail);
    } else if (!v.detail.empty()) {
        o.line += "  " + first_line(v.detail);
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: watershed_soak FIRST COUNT FAILURES [JOBS [SECONDS]]\n");
        return 2;
    }
    const std::uint64_t first = std::stoull(argv[1]);
    const int count = std::stoi(argv[2]);
    const fs::path failures = fs::absolute(argv[3]);
    // At least one worker: with none, no project would run and the total would still report 0
    // failures.
    const int jobs = argc > 4 ? std::max(1, std::stoi(argv[4])) : 3;
    const int seconds = argc > 5 ? std::stoi(argv[5]) : 30;
    std::printf("Soak: %d drawn watersheds from seed %llu; failing projects are kept in %s\n", count,
                static_cast<unsigned long long>(first), failures.string().c_str());
    std::fflush(stdout);
    // Sized before the threads start; slot k belongs to seed first + k.
    std::vector<outcome> results(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::mutex print;
    int printed = 0, failed = 0;
    const auto work = [&] {
        // The atomic increment hands each index to one worker, and a worker ends once its index
        // reaches count.
        for (int k = next++; k < count; k = next++) {
            outcome o = soak_one(first + static_cast<std::uint64_t>(k), failures, seconds);
            // Taken only after the project has run, so runs overlap; it guards results, printed,
            // failed and the output.
            std::lock_guard<std::mutex> lock(print);
            results[static_cast<std::size_t>(k)] = o;
            // Lines in seed order.
            while (printed < count && results[static_cast<std::size_t>(printed)].done) {
                // With slots 0 and 2 done and 1 still running, only 0 is printed; the worker that
                // fills slot 1 then prints both 1 and 2.
                const outcome& r = results[static_cast<std::size_t>(printed++)];
                failed += !r.pass;
                std::printf("%s\n", r.line.c_str());
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j) pool.emplace_back(work);
    // After the joins no worker is left, so failed is read below without the lock.
    for (std::thread& t : pool) t.join();
    std::printf("Soak: %d of %d projects failed%s%s\n", failed, count, failed ? "; kept in " : "",
                failed ? failures.string().c_str() : "");
    return failed ? 1 : 0;
}
