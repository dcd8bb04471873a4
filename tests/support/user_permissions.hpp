#pragma once
// File modes as a player's own user meets them, for SQLite, while the object
// lives: laid over the default VFS, it refuses a file whose owner may not read
// it, a new file in a folder its owner may not write, and anything in a folder
// its owner may not enter, as the kernel does for everyone but root. The tests
// run as root in CI, where mode 000 alone stops nothing.
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

class UserPermissions {
  public:
    UserPermissions() {
        parent_ = sqlite3_vfs_find(nullptr);
        vfs_ = *parent_;
        vfs_.zName = "user-permissions";
        vfs_.xOpen = &UserPermissions::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~UserPermissions() { sqlite3_vfs_unregister(&vfs_); }
    UserPermissions(const UserPermissions&) = delete;
    UserPermissions& operator=(const UserPermissions&) = delete;

  private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        if (name) {
            const std::string path = name;
            const std::size_t slash = path.rfind('/');
            const std::string folder = slash == std::string::npos ? "."
                                       : slash == 0               ? "/"
                                                                  : path.substr(0, slash);
            struct stat st {};
            const bool folderKnown = ::stat(folder.c_str(), &st) == 0;
            const mode_t folderMode = st.st_mode;
            const bool exists = ::stat(path.c_str(), &st) == 0;
            bool refused = folderKnown && !(folderMode & S_IXUSR);
            if (exists && S_ISREG(st.st_mode)) refused = refused || !(st.st_mode & S_IRUSR);
            if (!exists && (flags & SQLITE_OPEN_CREATE))
                refused = refused || (folderKnown && !(folderMode & S_IWUSR));
            if (refused) {
                f->pMethods = nullptr;
                return SQLITE_CANTOPEN;
            }
        }
        return parent_->xOpen(parent_, name, f, flags, out);
    }
    static inline sqlite3_vfs* parent_ = nullptr;
    sqlite3_vfs vfs_{};
};
