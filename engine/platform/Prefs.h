#pragma once
// The preference store: integers under text keys in an SQLite database (a store made in memory
// on purpose keeps them in a map: nobody else can see it, so it needs no database).
//
// Every write is its own committed transaction before the call returns, so a write that has
// returned survives the process being killed (and, with synchronous=FULL, a power loss). A damaged
// database file (not a database, or corrupt) is moved aside with one error line in the log and the
// store starts empty. A file that is only unwritable (read-only, in a read-only folder, another
// user's, locked past the wait) is never moved or reset: what it holds is read into memory, play
// goes on there, and saveProblem() says that nothing lasts. The same when a write fails later (a
// full disk): from then on the store lives in memory, holding what the file held and every write
// since, and the file keeps its last committed state. No failure ever escapes as an exception.
// Thread-safe.
//
// One process at a time keeps a store: the first to open it takes a lock on `<file>.lock` (an
// advisory lock the system drops when the process ends, however it ends), and a second process
// opening it meanwhile reads what it holds and writes nothing, as for an unwritable file, its
// saveProblem() saying that another copy of the game has it open. Within a process every store
// opened on the file, and every Claim, shares the lock; it goes when the last of them goes.
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
public:
    /// Opens or creates the store in `file`, creating its folder, waiting a bounded time for a
    /// lock held by another copy of the game. A damaged file is renamed to
    /// `<file>.damaged-<YYYYMMDD-HHMMSS>` and the store starts empty; an unwritable one is read
    /// into a store in memory (saveProblem() says why). Always returns a working store; one error
    /// line in the log says what went wrong.
    static std::unique_ptr<Prefs> Open(const std::filesystem::path& file);
    /// A store that lasts as long as the object (tests, headless runs).
    static std::unique_ptr<Prefs> InMemory();
    /// Takes the lock of the store in `file` for this process, for as long as the handle lives,
    /// so that the stores it opens on the file meanwhile are its own even between them (the
    /// window's game and its editor). Null when another process holds it, or it cannot be made
    /// (the store's Open then says why).
    static std::shared_ptr<void> Claim(const std::filesystem::path& file);

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// Committed when it returns. A failed write is logged and the store goes on in memory:
    /// later reads see the value all the same, and nothing more reaches the file.
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Nothing to do: every write is already committed. Kept for callers that save at checkpoints.
    void Save();
    /// Every entry, sorted by key (byte order).
    std::vector<std::pair<std::string, int>> All() const;

    /// Why what is written is not being kept although a file was asked for (Open), for the
    /// player: the file is read-only, in a read-only folder, another user's, locked, or cannot be
    /// made (it is then left as it is, and the store lives in memory), or a write has failed.
    /// Empty while every write has reached the file, and for stores made in memory on purpose.
    std::string saveProblem() const;
    /// Whether the save problem is that another process keeps the store (see above).
    bool keptByAnotherCopy() const;
    /// False until some store has had a save problem: lets a per-frame check stay lock-free.
    static bool AnySaveProblem() { return AnyProblem().load(std::memory_order_acquire); }

    /// The process's store; without one installed, a lazily created in-memory store.
    static Prefs& Current();
    /// Installs the process's store (not owned; must outlive its use). nullptr goes back to the
    /// in-memory fallback.
    static void SetCurrent(Prefs* prefs);

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    struct Opened;

    enum class Mode { ReadWrite, ReadOnly, Immutable };

    explicit Prefs(Opened&& opened);
    static Opened OpenDatabase(const std::string& name, Mode mode);
    /// A store in memory holding `entries`, that says `reason` when asked why nothing is saved.
    static std::unique_ptr<Prefs> NotSaving(
        const std::string& reason, const std::vector<std::pair<std::string, int>>& entries);
    static std::unique_ptr<Prefs> OnFile(Opened&& opened);
    bool RunWrite(sqlite3_stmt* stmt, const std::string& what);
    /// After a failed write: the store holds what the file holds, in memory, from now on.
    void GoOnInMemory();
    std::vector<std::pair<std::string, int>> AllLocked() const;
    void NoteSaveProblem(const std::string& why);
    void SetSaveProblem(const std::string& why);
    static std::atomic<bool>& AnyProblem();

    mutable std::mutex mutex_;
    // Declared before the statements so that they are finalized before it closes.
    Database db_;
    Statement get_, set_, delete_, deleteAll_, all_;
    bool onFile_ = false;                // opened on a file that takes writes
    bool inMemory_ = false;              // made in memory, or gone on there after a failure
    std::map<std::string, int> memory_;  // the entries of a store in memory
    std::string saveProblem_;
    std::shared_ptr<void> lock_;  // this process's lock of the file, while the store is on it
    bool keptByAnother_ = false;
};

}  // namespace engine
