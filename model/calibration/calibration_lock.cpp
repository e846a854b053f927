// The calibration lock (see calibration_lock.h): a file created only when it
// does not exist, holding the owner's process id and command line.
#include "model/calibration/calibration_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/print_format.h"

namespace zorva {

namespace {

// The process id and the command line kept in an existing lock file; pid 0
// when the file cannot be read or holds no id.
struct lock_owner {
    long pid = 0;
    std::string what;
};

lock_owner read_owner() {
    lock_owner owner;
    std::ifstream in(calibration_lock_file);
    if (!(in >> owner.pid)) owner.pid = 0;
    in.ignore(1);
    std::getline(in, owner.what);
    return owner;
}

// A lock whose process no longer runs was left by a calibration that was
// killed: it blocks nothing. A lock without a readable id may be one that is
// being written this moment, so it counts as held.
bool owner_alive(const lock_owner& owner) {
    if (owner.pid <= 0) return true;
    return ::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno != ESRCH;
}

// Creates the lock file when it does not exist; true when this process made it.
bool create_lock(const std::string& what) {
    const int fd = ::open(calibration_lock_file, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    const std::string text = rt::format("%ld %s\n", static_cast<long>(::getpid()), what.c_str());
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (written) return true;
    std::remove(calibration_lock_file);
    return false;
}

}  // namespace

calibration_lock::calibration_lock(const std::string& what) {
    // Two tries: the second after a stale lock was removed.
    for (int attempt = 0; attempt < 2 && !held_; ++attempt) {
        held_ = create_lock(what);
        if (held_ || errno != EEXIST) break;
        const lock_owner owner = read_owner();
        if (owner_alive(owner)) {
            rt::print("Error: another calibration is running in this folder (process %ld: %s); it holds the lock "
                      "file %s. This calibration was not started: run it in another folder, or after the first "
                      "has ended.\n",
                      owner.pid, owner.what.empty() ? "its command line is not known" : owner.what.c_str(),
                      calibration_lock_file);
            return;
        }
        std::remove(calibration_lock_file);
    }
    if (!held_)
        rt::print("Error: the calibration lock file %s cannot be created in this folder; the calibration was not "
                  "started.\n",
                  calibration_lock_file);
}

calibration_lock::~calibration_lock() {
    if (held_) std::remove(calibration_lock_file);
}

}  // namespace zorva
