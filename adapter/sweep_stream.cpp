/*
 * Runs the adapter reader on a thread of its own. read() asks the framer for one whole sweep at a
 * time and, under the mutex, queues it with the time it was read and the registers its last byte
 * left. take() gives the window's thread the oldest queued sweep and keeps the old buffer as a
 * spare for the reader to refill. The reader ends when stop() sets stop_, or by itself when the
 * framer finds the adapter silent or its bytes framing no sweep; those two cases record why in
 * end_ and wake wait().
 */
#include "adapter/sweep_stream.h"

#include <utility>

namespace ktr {

SweepStream::SweepStream(PortIo& io, PortRegisters ports, CaptureLimits limits, std::size_t max_bytes)
    : io_(io), ports_(ports), framer_([&] {
          // The framer's waits watch stop_, so stop() can end a next_sweep that is still waiting
          // on the port.
          limits.waiting.stop = &stop_;
          return limits;
      }()),
      max_bytes_(max_bytes)
{
}

SweepStream::~SweepStream()
{
    stop();
}

void SweepStream::start()
{
    // A start while the reader runs does nothing; the queue is left as it is.
    if (thread_.joinable()) return;
    stop_.store(false);
    {
        const std::lock_guard lock(mutex_);
        end_ = End::reading;
        handed_over_ = 0;
    }
    framer_.restart();
    thread_ = std::thread([this] { read(); });
}

void SweepStream::stop()
{
    if (!thread_.joinable()) return;
    stop_.store(true);
    thread_.join();
}

void SweepStream::read()
{
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const SweepFramer::Next next = framer_.next_sweep(io_, ports_, bytes);
        // Taken before the lock, so time spent waiting for take() or clear() is not counted into
        // the sweep's read time.
        const auto read_at = SimClock::now();
        const std::lock_guard lock(mutex_);
        switch (next) {
        case SweepFramer::Next::sweep: break;
        // A stop leaves end_ at reading, so end() tells only of endings the reader came to by
        // itself.
        case SweepFramer::Next::stopped: return;
        case SweepFramer::Next::adapter_silent:
            end_ = End::adapter_silent;
            changed_.notify_all();
            return;
        case SweepFramer::Next::no_sweeps:
            end_ = End::no_sweeps;
            changed_.notify_all();
            return;
        }
        queued_bytes_ += bytes.size();
        ++handed_over_;
        queue_.push_back({std::move(bytes), read_at, framer_.last_byte()});
        // The newest always stays; the oldest go when the window is behind.
        while (queued_bytes_ > max_bytes_ && queue_.size() > 1) {
            queued_bytes_ -= queue_.front().bytes.size();
            queue_.pop_front();
            ++dropped_;
        }
        bytes.clear();
        // Reuses a buffer that take() gave back, so steady reading need not allocate.
        if (!spare_.empty()) {
            bytes = std::move(spare_.back());
            spare_.pop_back();
        }
        changed_.notify_all();
    }
}

bool SweepStream::take(Sweep& into)
{
    const std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    // At most four spare buffers are kept; any more are freed with the sweep that replaces them.
    if (spare_.size() < 4) spare_.push_back(std::move(into.bytes));
    into = std::move(queue_.front());
    queue_.pop_front();
    queued_bytes_ -= into.bytes.size();
    return true;
}

void SweepStream::clear()
{
    const std::lock_guard lock(mutex_);
    queue_.clear();
    queued_bytes_ = 0;
}

std::uint64_t SweepStream::handed_over() const
{
    const std::lock_guard lock(mutex_);
    return handed_over_;
}

SweepStream::End SweepStream::end() const
{
    const std::lock_guard lock(mutex_);
    return end_;
}

std::uint64_t SweepStream::dropped() const
{
    const std::lock_guard lock(mutex_);
    return dropped_;
}

bool SweepStream::wait(std::chrono::nanoseconds limit)
{
    // Stopped (by the same thread that waits), nothing will come.
    if (!thread_.joinable()) {
        const std::lock_guard lock(mutex_);
        return !queue_.empty() || end_ != End::reading;
    }
    std::unique_lock lock(mutex_);
    // The predicate's value is returned, so this is false only when the limit passed with nothing
    // queued and the reader still running.
    return changed_.wait_for(lock, limit, [this] { return !queue_.empty() || end_ != End::reading; });
}

}  // namespace ktr
