#pragma once
// A disk that fills up on demand, under SQLite: a file system over the default one whose writes
// fail as they do on a full disk (SQLITE_FULL) while full() is set. It is the default file
// system while it lives, so a store opened meanwhile goes through it; such a store must be
// closed before it goes. Tests of what a full disk does to play need no root and no small
// file system this way.
#include <atomic>

#include <gtest/gtest.h>
#include <sqlite3.h>

class FullDisk {
public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "inkguard-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool full() const { return full_; }
    void setFull(bool full) { full_ = full; }
    /// Writes refused since the disk was made.
    int refused() const { return refused_; }

private:
    // SQLite's file object with the real one's right behind it.
    struct File {
        sqlite3_file base;
        FullDisk* disk;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }
    static bool Refuse(sqlite3_file* f) {
        FullDisk* disk = reinterpret_cast<File*>(f)->disk;
        if (!disk->full_) return false;
        ++disk->refused_;
        return true;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags,
                    int* outFlags) {
        auto* disk = static_cast<FullDisk*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->disk = disk;
        int rc = disk->real_->xOpen(disk->real_, name, file->real(), flags, outFlags);
        // SQLite closes a file whose methods are set, even when opening it failed.
        file->base.pMethods = file->real()->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static const sqlite3_io_methods* M(sqlite3_file* f) { return Real(f)->pMethods; }

    static constexpr sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) { return M(f)->xClose(Real(f)); },
        [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            return M(f)->xRead(Real(f), out, n, at);
        },
        [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
            return Refuse(f) ? SQLITE_FULL : M(f)->xWrite(Real(f), in, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            return Refuse(f) ? SQLITE_FULL : M(f)->xTruncate(Real(f), size);
        },
        [](sqlite3_file* f, int flags) { return M(f)->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return M(f)->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return M(f)->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return M(f)->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return M(f)->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return M(f)->xShmMap(Real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return M(f)->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { M(f)->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return M(f)->xShmUnmap(Real(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return M(f)->xFetch(Real(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return M(f)->xUnfetch(Real(f), at, p); },
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::atomic<bool> full_{false};
    std::atomic<int> refused_{0};
};
