#include "platform/HeldFile.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {
bool closerGone = false;  // the program is ending: descriptors are closed where they are let go

// One thread for the whole program, started on first use; at the end of the program it
// closes what is left and ends.
class Closer {
public:
    static Closer& instance() {
        static Closer closer;
        return closer;
    }

    void hand(int fd) {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) {
                try {
                    thread_ = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    // No thread to be had: the caller pays for the close, as without one.
                    ::close(fd);
                    return;
                }
            }
            pending_.push_back(fd);
        }
        wake_.notify_all();
    }

    void waitForEmpty() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty() && !closing_; });
    }

    ~Closer() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        closerGone = true;
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return ending_ || !pending_.empty(); });
            if (pending_.empty()) return;
            const int fd = pending_.front();
            pending_.pop_front();
            closing_ = true;
            lock.unlock();
            ::close(fd);
            lock.lock();
            closing_ = false;
            if (pending_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<int> pending_;
    bool closing_ = false;
    bool ending_ = false;
    std::thread thread_;
};
}  // namespace

// O_PATH holds the file without opening it: no read permission needed, and a device or a pipe
// under the name is not woken.
HeldFile::HeldFile(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC)) {}

HeldFile::HeldFile(HeldFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

HeldFile::~HeldFile() {
    if (fd_ < 0) return;
    if (closerGone)
        ::close(fd_);
    else
        Closer::instance().hand(fd_);
}

void HeldFile::waitForReleased() {
    if (!closerGone) Closer::instance().waitForEmpty();
}
