/*
 * Tasks here are handles to a mutex-guarded state block, which a TaskSource ends and Task reads.
 * Work travels through the pool's queue: Run or ContinueWith wraps a function so that its result
 * or exception ends a new task, and ending that task queues the continuations stored on it. Each
 * task's state has its own lock, separate from the pool's, and neither is held while user code
 * runs.
 */
#include "engine/services/Task.h"

#include <algorithm>
#include <exception>

namespace engine {

// Holds its pool by reference, so the pool must still exist when a continuation is added or the
// task ends with some stored. The list grows only while the status is Running.
struct Task::State {
    explicit State(TaskPool& p) : pool(p) {}
    TaskPool& pool;
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    TaskStatus status = TaskStatus::Running;
    int value = 0;
    std::string error;
    std::vector<std::function<void()>> continuations;
};

TaskStatus Task::status() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->status;
}

std::string Task::error() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->error;
}

int Task::value() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->value;
}

Task Task::ContinueWith(std::function<void(const Task&)> fn) const {
    TaskSource next(state_->pool);
    Task self = *this;
    auto run = [self, fn = std::move(fn), next]() mutable {
        try {
            fn(self);
            next.Complete();
        } catch (const std::exception& e) {
            next.Fault(e.what());
        } catch (...) {
            next.Fault("unknown error");
        }
    };
    {
        // Checking the status and storing the continuation under one lock means End either finds
        // it in the list or has already ended the task, so it is neither lost nor run twice.
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->status == TaskStatus::Running) {
            state_->continuations.push_back(std::move(run));
            return next.task();
        }
    }
    // Called with the state unlocked: in the browser build this may run `fn` at once, and `fn` may
    // read the task, which takes the same lock.
    state_->pool.Enqueue(std::move(run));
    return next.task();
}

bool Task::Wait(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->ended.wait_for(lock, timeout,
                                  [this] { return state_->status != TaskStatus::Running; });
}

TaskSource::TaskSource(TaskPool& pool) : state_(std::make_shared<Task::State>(pool)) {}

void TaskSource::Complete(int value) { End(TaskStatus::Completed, value, {}); }
void TaskSource::Fault(std::string error) { End(TaskStatus::Faulted, 0, std::move(error)); }
void TaskSource::Cancel() { End(TaskStatus::Canceled, 0, {}); }

// The first ending wins: Complete(3) followed by Fault("x") leaves the task completed with value 3
// and no error.
void TaskSource::End(TaskStatus status, int value, std::string error) {
    std::vector<std::function<void()>> continuations;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->status != TaskStatus::Running) return;  // a task ends once
        state_->status = status;
        state_->value = value;
        state_->error = std::move(error);
        continuations.swap(state_->continuations);
    }
    // A waiter may return before the continuations below are queued.
    state_->ended.notify_all();
    for (auto& fn : continuations) state_->pool.Enqueue(std::move(fn));
}

TaskPool::TaskPool(int workers) {
#ifdef __EMSCRIPTEN__
    (void)workers;  // one thread: work runs on the caller's as it is queued (Enqueue)
#else
    // A count of 0 or less still gives one thread, as queued work would otherwise never run.
    for (int i = 0; i < std::max(workers, 1); ++i) threads_.emplace_back([this] { Loop(); });
#endif
}

TaskPool::~TaskPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

Task TaskPool::Run(std::function<int()> work) {
    TaskSource source(*this);
    Enqueue([source, work = std::move(work)]() mutable {
        try {
            source.Complete(work());
        } catch (const std::exception& e) {
            source.Fault(e.what());
        } catch (...) {
            source.Fault("unknown error");
        }
    });
    return source.task();
}

void TaskPool::Enqueue(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(fn));
        // Counted before the lock is released, so no worker can take the work and subtract it
        // first.
        outstanding_.fetch_add(1, std::memory_order_relaxed);
#ifdef __EMSCRIPTEN__
        if (busy_ > 0) return;  // queued by work that is running: it runs right after it
#endif
    }
#ifdef __EMSCRIPTEN__
    RunQueued();
#else
    wake_.notify_one();
#endif
}

// Runs the first queued work, without the lock while it runs. The lock is held on entry and exit.
void TaskPool::RunFirst(std::unique_lock<std::mutex>& lock) {
    auto fn = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    fn();
    // Destroys the captures while unlocked and before the work counts as done, since their
    // destructors may run code of their own.
    fn = nullptr;
    lock.lock();
    --busy_;
    outstanding_.fetch_sub(1, std::memory_order_release);
}

#ifdef __EMSCRIPTEN__
void TaskPool::RunQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty()) RunFirst(lock);
}
#endif

// Not for use inside pool work, which counts as busy and would wait for itself.
void TaskPool::WaitIdle() {
    // Nothing queued or running: what the work did is already visible (released by the worker).
    if (outstanding_.load(std::memory_order_acquire) == 0) return;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

bool TaskPool::OnWorker() const {
#ifdef __EMSCRIPTEN__
    return busy_ > 0;
#endif
    for (auto& t : threads_)
        if (t.get_id() == std::this_thread::get_id()) return true;
    return false;
}

// Workers drain the queue before they stop, so work queued by work still runs.
void TaskPool::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        RunFirst(lock);
        // With two workers, the first to finish may see busy_ at 1; the last one sees 0 and wakes
        // the waiters.
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

}  // namespace engine
