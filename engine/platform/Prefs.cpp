#include "engine/platform/Prefs.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <sqlite3.h>

#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another instance's write, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 500;
// How long opening waits for another copy of the game that is creating or checking the store.
constexpr std::chrono::milliseconds kOpenWait{3000};

// Result codes that say the file itself is unusable. Anything else (busy, disk full, read-only,
// cannot open) is a condition of the file's place or moment, and moving a good file aside for it
// would lose the player's data.
bool IsDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return true;
        default:
            return false;
    }
}

bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// A file name as the path of a file: URI, with every byte outside the unreserved set escaped.
std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Message(sqlite3* db, int code) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Resets a statement when the call that used it ends, so the next call starts clean.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        // sqlite3_reset repeats the error of the last step, which the caller has already reported;
        // sqlite3_clear_bindings always succeeds.
        (void)sqlite3_reset(stmt_);
        (void)sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

bool BindKey(sqlite3_stmt* stmt, const std::string& key) {
    if (key.size() > static_cast<size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool FitsInt(sqlite3_int64 v) { return v >= INT_MIN && v <= INT_MAX; }

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

fs::path AsidePath(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "unknown-time";
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path aside = WithSuffix(file, std::string(".damaged-") + stamp);
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
        aside = WithSuffix(file, std::string(".damaged-") + stamp + "-" + std::to_string(n));
    return aside;
}

// SQLite keeps a database in up to three files; the companions must travel with the main file, or
// a fresh database would pick up the damaged one's write-ahead log.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::error_code MoveAside(const fs::path& file, const fs::path& aside) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) return ec;
    for (const char* suffix : kCompanions) {
        fs::path from = WithSuffix(file, suffix);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) return ec;
    }
    return {};
}

// What keeps the store from being written, in the player's words.
std::string WriteProblem(const fs::path& file, bool busy, const std::string& error) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && ::access(file.c_str(), W_OK) != 0)
        return file.string() +
               (st.st_uid != ::geteuid() ? " belongs to another user and is" : " is") +
               " read-only";
    if (::access(dir.c_str(), W_OK) != 0) return "the folder " + dir.string() + " is read-only";
    if (busy) return file.string() + " is locked by another program";
    return "cannot write " + file.string() + " (" + error + ")";
}

// A lock of a store that this process holds: an open description of `<file>.lock` with an
// exclusive flock on it, shared by every store and claim of the process on that file.
struct HeldLock {
    HeldLock(int fd, dev_t device, ino_t inode) : fd(fd), device(device), inode(inode) {}
    ~HeldLock() { ::close(fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    const int fd;
    const dev_t device;
    const ino_t inode;
};

std::mutex& LocksMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::weak_ptr<HeldLock>>& Locks() {
    static std::vector<std::weak_ptr<HeldLock>> locks;
    return locks;
}

enum class LockState { Taken, HeldElsewhere, Unavailable };

// Whether the file open on `fd` is still in a folder: a removed one's inode may be reused by a
// new file, which the lock of the removed one does not lock.
bool Linked(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// This process's lock of the store in `file`: the one it holds already, or a new one. A lock
// file that cannot be made or opened (a read-only folder, a link) leaves the store unlocked:
// whether it can be written is then the database's to say.
std::shared_ptr<HeldLock> TakeLock(const fs::path& file, LockState& state) {
    const fs::path path = WithSuffix(file, ".lock");
    state = LockState::Unavailable;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(LocksMutex());
    auto& locks = Locks();
    for (auto it = locks.begin(); it != locks.end();) {
        std::shared_ptr<HeldLock> held = it->lock();
        if (!held) {
            it = locks.erase(it);
        } else if (held->device == st.st_dev && held->inode == st.st_ino && Linked(held->fd)) {
            ::close(fd);  // a second description: closing it leaves the flock of the first
            state = LockState::Taken;
            return held;
        } else {
            ++it;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) state = LockState::HeldElsewhere;
        ::close(fd);
        return nullptr;
    }
    auto held = std::make_shared<HeldLock>(fd, st.st_dev, st.st_ino);
    locks.push_back(held);
    state = LockState::Taken;
    return held;
}

std::mutex& CurrentMutex() {
    static std::mutex m;
    return m;
}
Prefs*& Installed() {
    static Prefs* p = nullptr;
    return p;
}
// Function-local, so it is destroyed before the log it may write to on close.
std::unique_ptr<Prefs>& Fallback() {
    static std::unique_ptr<Prefs> p;
    return p;
}

}  // namespace

void Prefs::DatabaseCloser::operator()(sqlite3* db) const {
    int rc = sqlite3_close(db);
    if (rc != SQLITE_OK)
        Log::Error(std::string("prefs: closing the database failed: ") + sqlite3_errstr(rc));
}

void Prefs::StatementFinalizer::operator()(sqlite3_stmt* stmt) const {
    // Returns the error of the statement's last step, already reported when it happened.
    (void)sqlite3_finalize(stmt);
}

struct Prefs::Opened {
    Database db;
    Statement get, set, del, delAll, all;
    bool damaged = false;  // the file is not a usable store: move it aside
    bool busy = false;     // another connection held a lock past the wait
    std::string error;
};

Prefs::Opened Prefs::OpenDatabase(const std::string& name, Mode mode) {
    Opened o;
    // Closes everything (the caller may rename the file next) and hands the failure back.
    auto fail = [&o](int rc, const std::string& step, bool damaged,
                     const std::string& detail = {}) -> Opened&& {
        o.error = step + ": " + (detail.empty() ? Message(o.db.get(), rc) : detail);
        o.damaged = damaged;
        o.busy = IsBusy(rc);
        o.get.reset(), o.set.reset(), o.del.reset(), o.delAll.reset(), o.all.reset();
        o.db.reset();
        return std::move(o);
    };
    auto prepare = [&o](const char* sql, Statement& out) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(o.db.get(), sql, -1, &raw, nullptr);
        out.reset(raw);
        return rc;
    };
    // Runs one statement to its end; `firstText` gets the first column of its first row.
    auto run = [&prepare](const char* sql, std::string* firstText = nullptr) {
        Statement stmt;
        int rc = prepare(sql, stmt);
        if (rc != SQLITE_OK) return rc;
        bool first = true;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            if (first && firstText) {
                const unsigned char* t = sqlite3_column_text(stmt.get(), 0);
                *firstText = t ? reinterpret_cast<const char*>(t) : "";
            }
            first = false;
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };

    const bool writable = mode == Mode::ReadWrite;
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string target = name;
    if (writable) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READONLY;
        if (mode == Mode::Immutable) {
            // No locks and no -shm file: a WAL store in a folder we may not write can only be
            // read this way. Nothing else writes it meanwhile that we could wait for anyway.
            flags |= SQLITE_OPEN_URI;
            target = "file:" + UriPath(name) + "?immutable=1";
        }
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
    o.db.reset(raw);  // a handle comes back even on failure and must be closed
    if (rc != SQLITE_OK) return fail(rc, "open", IsDamage(rc));
    if ((rc = sqlite3_extended_result_codes(o.db.get(), 1)) != SQLITE_OK)
        return fail(rc, "setup", IsDamage(rc));
    if ((rc = sqlite3_busy_timeout(o.db.get(), kBusyTimeoutMs)) != SQLITE_OK)
        return fail(rc, "setup", IsDamage(rc));
    if (mode == Mode::ReadWrite) {
        // SQLite opens a file it may not write read-only without a word.
        if (sqlite3_db_readonly(o.db.get(), "main") == 1)
            return fail(SQLITE_READONLY, "open", false);
        // Durability: each write below is its own autocommit transaction, and SQLite returns from a
        // commit only after the log (WAL) or the database (rollback journal) holds it, so a killed
        // process loses nothing that returned. FULL also syncs each commit to the disk, covering
        // power loss; writes are rare, so the cost does not matter. The journal mode is whatever
        // the pragma achieves: some file systems cannot do WAL, and the rollback journal with
        // FULL is just as durable.
        if ((rc = run("PRAGMA journal_mode=WAL")) != SQLITE_OK)
            return fail(rc, "journal mode", IsDamage(rc));
        if ((rc = run("PRAGMA synchronous=FULL")) != SQLITE_OK)
            return fail(rc, "synchronous", IsDamage(rc));
    }
    // A readable header says little about the pages behind it; the store is small, so check all.
    std::string check;
    if ((rc = run("PRAGMA quick_check", &check)) != SQLITE_OK)
        return fail(rc, "integrity check", IsDamage(rc));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check", true, check);
    if (writable) {
        // One write transaction, taken before anything is read: a snapshot read first goes stale
        // when another copy of the game creates the table meanwhile, and SQLite then answers busy
        // at once instead of waiting. The probe row proves that a write reaches the disk (a
        // read-only folder lets the file open and then fails every write).
        if ((rc = run("BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc, "lock", IsDamage(rc));
        rc =
            run("CREATE TABLE IF NOT EXISTS prefs ("
                "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID");
        if (rc == SQLITE_OK && mode == Mode::ReadWrite) {
            rc = run("INSERT INTO prefs (key, value) VALUES (char(1) || 'probe', 0)");
            if (rc == SQLITE_OK) rc = run("DELETE FROM prefs WHERE key = char(1) || 'probe'");
        }
        if (rc == SQLITE_OK) rc = run("COMMIT");
        if (rc != SQLITE_OK) {
            // Taken before the rollback, which leaves "not an error" in its place.
            const std::string why = Message(o.db.get(), rc);
            (void)run("ROLLBACK");  // fails harmlessly when SQLite has already rolled back
            // A plain error here means the file holds some other "prefs" table: not ours to use.
            return fail(rc, "create table", IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR, why);
        }
    }

    std::vector<std::pair<const char*, Statement*>> statements = {
        {"SELECT value FROM prefs WHERE key = ?1", &o.get},
        {"SELECT key, value FROM prefs ORDER BY key", &o.all},
    };
    if (writable) {
        statements.push_back(
            {"INSERT INTO prefs (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
             &o.set});
        statements.push_back({"DELETE FROM prefs WHERE key = ?1", &o.del});
        statements.push_back({"DELETE FROM prefs", &o.delAll});
    }
    for (auto& [sql, stmt] : statements) {
        if ((rc = prepare(sql, *stmt)) != SQLITE_OK)
            return fail(rc, "prepare", IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR);
    }
    return o;
}

Prefs::Prefs(Opened&& opened)
    : db_(std::move(opened.db)),
      get_(std::move(opened.get)),
      set_(std::move(opened.set)),
      delete_(std::move(opened.del)),
      deleteAll_(std::move(opened.delAll)),
      all_(std::move(opened.all)) {}

Prefs::~Prefs() = default;

std::unique_ptr<Prefs> Prefs::InMemory() {
    std::unique_ptr<Prefs> prefs(new Prefs(Opened{}));
    prefs->inMemory_ = true;
    return prefs;
}

std::unique_ptr<Prefs> Prefs::NotSaving(const std::string& reason,
                                        const std::vector<std::pair<std::string, int>>& entries) {
    Log::Error("prefs: progress is not being saved: " + reason);
    std::unique_ptr<Prefs> prefs = InMemory();
    for (auto& [key, value] : entries) prefs->memory_[key] = value;
    prefs->SetSaveProblem(reason);
    return prefs;
}

std::unique_ptr<Prefs> Prefs::OnFile(Opened&& opened) {
    std::unique_ptr<Prefs> prefs(new Prefs(std::move(opened)));
    prefs->onFile_ = true;
    return prefs;
}

// Called with the mutex held, by the write that failed.
void Prefs::NoteSaveProblem(const std::string& why) {
    if (onFile_ && saveProblem_.empty()) SetSaveProblem(why);
}

void Prefs::SetSaveProblem(const std::string& why) {
    saveProblem_ = why;
    if (!why.empty()) AnyProblem().store(true, std::memory_order_release);
}

std::atomic<bool>& Prefs::AnyProblem() {
    static std::atomic<bool> any{false};
    return any;
}

std::unique_ptr<Prefs> Prefs::Open(const fs::path& file) {
    const std::string shown = file.string();
    std::error_code ec;
    const fs::path dir = file.parent_path();
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec)
            return NotSaving("cannot create the folder " + dir.string() + " (" + ec.message() + ")",
                             {});
    }
    if (fs::file_status st = fs::status(file, ec); fs::exists(st) && !fs::is_regular_file(st))
        return NotSaving(shown + " is not a file", {});

    // Not ours to change: keep the file as it is and show what it holds.
    auto readOnly = [&](const std::string& reason) {
        if (!fs::exists(file, ec)) return NotSaving(reason, {});
        Opened ro = OpenDatabase(shown, Mode::ReadOnly);
        if (!ro.db && !ro.damaged) ro = OpenDatabase(shown, Mode::Immutable);
        if (!ro.db)
            return NotSaving(reason + "; its progress cannot be read either (" + ro.error + ")",
                             {});
        Prefs reader(std::move(ro));
        return NotSaving(reason, reader.All());
    };
    LockState lockState;
    std::shared_ptr<HeldLock> lock = TakeLock(file, lockState);
    if (lockState == LockState::HeldElsewhere) {
        std::unique_ptr<Prefs> prefs =
            readOnly("another copy of the game has " + shown +
                     " open: this one shows the progress kept there and saves nothing");
        prefs->keptByAnother_ = true;
        return prefs;
    }
    auto onFile = [&lock](Opened&& opened) {
        std::unique_ptr<Prefs> prefs = OnFile(std::move(opened));
        prefs->lock_ = lock;
        return prefs;
    };

    // Another copy of the game may be creating or checking the same store: each busy answer is
    // a lock someone else holds briefly, so try again until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + kOpenWait;
    Opened o = OpenDatabase(shown, Mode::ReadWrite);
    while (!o.db && o.busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        o = OpenDatabase(shown, Mode::ReadWrite);
    }
    if (o.db) return onFile(std::move(o));

    if (!o.damaged) return readOnly(WriteProblem(file, o.busy, o.error));

    const std::string reason = o.error;
    const fs::path aside = AsidePath(file);
    if (std::error_code moveError = MoveAside(file, aside))
        return NotSaving(shown + " is damaged (" + reason + ") and cannot be moved aside (" +
                             moveError.message() + ")",
                         {});
    Opened fresh = OpenDatabase(shown, Mode::ReadWrite);
    if (!fresh.db)
        return NotSaving(shown + " was damaged (" + reason + "), moved it to " + aside.string() +
                             ", but cannot create a new one (" + fresh.error + ")",
                         {});
    Log::Error("prefs: " + shown + " was damaged (" + reason + "); moved it to " + aside.string() +
               " and started from defaults");
    return onFile(std::move(fresh));
}

std::shared_ptr<void> Prefs::Claim(const fs::path& file) {
    LockState state;
    return TakeLock(file, state);
}

bool Prefs::keptByAnotherCopy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptByAnother_;
}

bool Prefs::RunWrite(sqlite3_stmt* stmt, const std::string& what) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        DataDir::Committed();
        return true;
    }
    const std::string why = "prefs: cannot " + what + " (" + Message(db_.get(), rc) + ")";
    Log::Error(why);
    NoteSaveProblem(why);
    return false;
}

void Prefs::GoOnInMemory() {
    // What the file holds can still be read when it can no longer be written; the failed
    // statement has been reset, so the read sees the last committed state.
    std::vector<std::pair<std::string, int>> entries = AllLocked();
    memory_ = {entries.begin(), entries.end()};
    inMemory_ = true;
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inMemory_) {
        auto it = memory_.find(key);
        return it == memory_.end() ? defaultValue : it->second;
    }
    if (!get_) return defaultValue;
    StatementUse use(get_.get());
    if (!BindKey(get_.get(), key)) {
        Log::Error("prefs: cannot read '" + key + "' (" + Message(db_.get(), SQLITE_TOOBIG) + ")");
        return defaultValue;
    }
    int rc = sqlite3_step(get_.get());
    if (rc == SQLITE_ROW) {
        sqlite3_int64 v = sqlite3_column_int64(get_.get(), 0);
        return FitsInt(v) ? static_cast<int>(v) : defaultValue;
    }
    if (rc != SQLITE_DONE)
        Log::Error("prefs: cannot read '" + key + "' (" + Message(db_.get(), rc) + ")");
    return defaultValue;
}

bool Prefs::HasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inMemory_) return memory_.count(key) > 0;
    if (!get_) return false;
    StatementUse use(get_.get());
    if (!BindKey(get_.get(), key)) return false;
    int rc = sqlite3_step(get_.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("prefs: cannot read '" + key + "' (" + Message(db_.get(), rc) + ")");
    return rc == SQLITE_ROW;
}

void Prefs::SetInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inMemory_) {
        memory_[key] = value;
        return;
    }
    const std::string what = "set '" + key + "'";
    if (!set_) {
        Log::Error("prefs: cannot " + what + " (no database)");
        return;
    }
    {
        StatementUse use(set_.get());
        if (!BindKey(set_.get(), key) || sqlite3_bind_int(set_.get(), 2, value) != SQLITE_OK) {
            Log::Error("prefs: cannot " + what + " (" + Message(db_.get(), SQLITE_TOOBIG) + ")");
            return;
        }
        if (RunWrite(set_.get(), what)) return;
    }
    GoOnInMemory();
    memory_[key] = value;
}

void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inMemory_) {
        memory_.erase(key);
        return;
    }
    const std::string what = "delete '" + key + "'";
    if (!delete_) {
        Log::Error("prefs: cannot " + what + " (no database)");
        return;
    }
    {
        StatementUse use(delete_.get());
        if (!BindKey(delete_.get(), key)) {
            Log::Error("prefs: cannot " + what + " (" + Message(db_.get(), SQLITE_TOOBIG) + ")");
            return;
        }
        if (RunWrite(delete_.get(), what)) return;
    }
    GoOnInMemory();
    memory_.erase(key);
}

void Prefs::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inMemory_) {
        memory_.clear();
        return;
    }
    if (!deleteAll_) {
        Log::Error("prefs: cannot delete all keys (no database)");
        return;
    }
    {
        StatementUse use(deleteAll_.get());
        if (RunWrite(deleteAll_.get(), "delete all keys")) return;
    }
    GoOnInMemory();
    memory_.clear();
}

void Prefs::Save() {}

std::string Prefs::saveProblem() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return saveProblem_;
}

std::vector<std::pair<std::string, int>> Prefs::All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return AllLocked();
}

std::vector<std::pair<std::string, int>> Prefs::AllLocked() const {
    std::vector<std::pair<std::string, int>> out;
    if (inMemory_) return {memory_.begin(), memory_.end()};
    if (!all_) return out;
    StatementUse use(all_.get());
    int rc;
    while ((rc = sqlite3_step(all_.get())) == SQLITE_ROW) {
        const void* text = sqlite3_column_blob(all_.get(), 0);
        int bytes = sqlite3_column_bytes(all_.get(), 0);
        sqlite3_int64 v = sqlite3_column_int64(all_.get(), 1);
        if (!FitsInt(v)) continue;
        out.emplace_back(text ? std::string(static_cast<const char*>(text), bytes) : std::string(),
                         static_cast<int>(v));
    }
    if (rc != SQLITE_DONE)
        Log::Error("prefs: cannot list the keys (" + Message(db_.get(), rc) + ")");
    return out;
}

Prefs& Prefs::Current() {
    std::lock_guard<std::mutex> lock(CurrentMutex());
    if (Installed()) return *Installed();
    if (!Fallback()) Fallback() = InMemory();
    return *Fallback();
}

void Prefs::SetCurrent(Prefs* prefs) {
    std::lock_guard<std::mutex> lock(CurrentMutex());
    Installed() = prefs;
}

}  // namespace engine
