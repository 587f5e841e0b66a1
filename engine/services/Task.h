#pragma once
// Asynchronous work of the platform services: tasks that end once (completed, faulted or
// canceled) and continuations that run on a worker thread of a TaskPool, never on the game's
// main thread. Continuations must not touch game state: they may call services and the log.
// The browser build has no threads: there work runs on the calling thread as it is queued,
// after the work that queued it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class TaskPool;

enum class TaskStatus { Running, Completed, Faulted, Canceled };

/// A shared handle to one piece of asynchronous work. Copies refer to the same task.
class Task {
public:
    TaskStatus status() const;
    bool IsEnded() const { return status() != TaskStatus::Running; }
    bool IsCompleted() const { return status() == TaskStatus::Completed; }
    bool IsFaulted() const { return status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return status() == TaskStatus::Canceled; }
    /// What a faulted task failed with (empty otherwise).
    std::string error() const;
    /// The integer a completed task produced (0 when it produced none).
    int value() const;

    /// Runs `fn` on a worker of the pool once this task has ended (at once when it has). The
    /// returned task ends after `fn`: faulted when it throws, completed otherwise.
    Task ContinueWith(std::function<void(const Task&)> fn) const;
    /// Blocks until the task has ended or the timeout passed; true when it has ended.
    bool Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    friend class TaskPool;
    friend class TaskSource;
    struct State;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

/// The side that ends a task.
class TaskSource {
public:
    explicit TaskSource(TaskPool& pool);
    Task task() const { return Task(state_); }
    void Complete(int value = 0);
    void Fault(std::string error);
    void Cancel();

private:
    void End(TaskStatus status, int value, std::string error);
    std::shared_ptr<Task::State> state_;
};

/// Worker threads for tasks and continuations. The destructor waits for the queued work to
/// finish, so a pool must outlive nothing that its work uses.
class TaskPool {
public:
    explicit TaskPool(int workers = 2);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    /// Runs `work` on a worker; the task faults with the exception's text when it throws.
    Task Run(std::function<int()> work);
    /// Blocks until no work is queued or running (headless runs use it to keep logs in order).
    void WaitIdle();
    /// Whether the calling thread is one of this pool's workers.
    bool OnWorker() const;

private:
    friend class Task;
    friend class TaskSource;
    void Enqueue(std::function<void()> fn);
    void Loop();
    void RunFirst(std::unique_lock<std::mutex>& lock);
#ifdef __EMSCRIPTEN__
    void RunQueued();
#endif

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    int busy_ = 0;
    std::atomic<int> outstanding_{0};  // queued or running, for a lock-free idle check
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
