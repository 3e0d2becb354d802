#include "engine/storage/file_writer.h"

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

// In a browser page files live in memory (a write costs no flush to disk)
// and a worker's file calls are run by the page's main thread, which must
// never wait for that worker: writes happen at once there.
#if defined(__EMSCRIPTEN__)
#define REWILD_WRITES_INLINE 1
#else
#define REWILD_WRITES_INLINE 0
#endif

namespace rw::files {

namespace fs = std::filesystem;

namespace {

// The writer's own writes go straight on: they are the ones being waited for.
thread_local bool t_on_writer_thread = false;

// One spelling per file, so "a/../b.cfg" and "b.cfg" wait for each other.
std::string file_key(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal().string();
}

void write_one(const fs::path& path, const std::string& data, WriteReport report) {
    if (report == WriteReport::Quiet) {
        LogQuiet quiet;
        write_atomic(path, data);
    } else {
        write_atomic(path, data);
    }
}

// The queue and its thread, started by the first queued write.
class FileWriter {
public:
    static FileWriter& instance() {
        static FileWriter writer;
        return writer;
    }

    ~FileWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
        if (thread_.joinable()) {
            thread_.join(); // drains the queue first
        }
    }

    void push(const fs::path& path, std::string data, WriteReport report) {
        std::string key = file_key(path);
        {
            std::lock_guard lock(mutex_);
            // Two saves of one file in a row: only the newer needs writing;
            // the order against other files stays as it was asked.
            if (!queue_.empty() && queue_.back().key == key && queue_.back().started == false) {
                queue_.back().data = std::move(data);
                queue_.back().report = report;
                return;
            }
            queue_.push_back({path, std::move(key), std::move(data), report, false});
            ++pending_[queue_.back().key];
            pending_count_.fetch_add(1, std::memory_order_release);
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { run(); });
            }
        }
        queued_.notify_one();
    }

    void flush() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return queue_.empty(); });
    }

    void wait_for(const fs::path& path) {
        if (t_on_writer_thread || pending_count_.load(std::memory_order_acquire) == 0) {
            return;
        }
        std::string key = file_key(path);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return !pending_.contains(key); });
    }

private:
    struct Request {
        fs::path path;
        std::string key;
        std::string data;
        WriteReport report;
        bool started;
    };

    void run() {
        t_on_writer_thread = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, and nothing left to write
            }
            Request& next = queue_.front();
            next.started = true;
            // The request stays at the front while it is written: pushes
            // append behind it and never touch a started one.
            fs::path path = next.path;
            std::string data = std::move(next.data);
            WriteReport report = next.report;
            lock.unlock();
            write_one(path, data, report);
            lock.lock();
            std::string key = std::move(queue_.front().key);
            queue_.pop_front();
            if (auto it = pending_.find(key); it != pending_.end() && --it->second == 0) {
                pending_.erase(it);
            }
            pending_count_.fetch_sub(1, std::memory_order_release);
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::deque<Request> queue_;
    // Queued or under way, by file.
    std::map<std::string, int> pending_;
    std::atomic<int> pending_count_{0};
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace

void write_atomic_later(const fs::path& path, std::string data, WriteReport report) {
    if (REWILD_WRITES_INLINE) {
        write_one(path, data, report);
        return;
    }
    FileWriter::instance().push(path, std::move(data), report);
}

void flush_writes() {
    if (!REWILD_WRITES_INLINE) {
        FileWriter::instance().flush();
    }
}

void wait_for_writes_of(const fs::path& path) {
    if (!REWILD_WRITES_INLINE) {
        FileWriter::instance().wait_for(path);
    }
}

} // namespace rw::files
