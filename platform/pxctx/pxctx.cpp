// Settings store stand-in on SQLite. A store is a folder holding:
//   settings      the settings: a SQLite database in WAL mode with synchronous=FULL, so a write that returned is
//                 on disk and survives a crash of the process or of the machine
//   events        the current event values: the same layout, never flushed (volatile values that every process
//                 sees, but no settings: they are not in the dump and a crash of the machine may lose them)
//   events.log    the journal: one line per post, appended with a single write
//   store.state   three counters mapped by every context (below); its byte locks serialise the writers of each
//                 database and setting a damaged database aside
//   clients.lock  the advisory read and write locks that clients take
// Each database keeps SQLite's -wal and -shm files beside it. A context keeps what it read of a database until
// any process writes to it: a writer makes the database's counter odd before its commit and even again after,
// so a reader knows without a system call whether its copy still holds. The generation counter grows when a
// damaged database is set aside; a context that sees it grow opens the databases again. Changes made to the
// databases by other programs than this store are not noticed by those copies.
// A file that SQLite does not read as a sound database of this layout is damaged; a settings file of the
// store's former text format is such a file, and is set aside like any other.

#include "pxctx.h"
#include "pxctx_test.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// ---- files and locks

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd &operator=(Fd &&other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Fd() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

Fd open_file(const std::string &path, int flags, mode_t mode = 0600) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return Fd(fd);
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool read_all(int fd, std::string &out) {
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

bool make_dirs(const std::string &path) {
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const bool last = at == std::string::npos;
        const std::string part = last ? path : path.substr(0, at);
        if (::mkdir(part.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST) return false;
        if (last) break;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool rename_if_there(const std::string &from, const std::string &to) {
    return ::rename(from.c_str(), to.c_str()) == 0 || errno == ENOENT;
}

bool unlink_if_there(const std::string &path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

// A byte range of a file; length 0 reaches to the end of the file, however long it grows.
struct Range {
    off_t start = 0;
    off_t length = 0;
};

bool set_ofd_lock(int fd, short type, Range range) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = range.start;
    lock.l_len = range.length;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Polls rather than blocks so that the wait has a bound.
bool lock_within(int fd, short type, Range range, int wait_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (set_ofd_lock(fd, type, range)) return true;
        if (errno != EAGAIN && errno != EACCES) return false;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
}

// An exclusive lock on a range, held for one operation of the store and released by the kernel if its holder
// dies.
class RangeLock {
public:
    RangeLock(int fd, Range range) : fd_(fd), range_(range), held_(lock_within(fd, F_WRLCK, range, PXCTX_LOCK_WAIT_MS)) {}
    ~RangeLock() {
        if (held_) set_ofd_lock(fd_, F_UNLCK, range_);
    }
    RangeLock(const RangeLock &) = delete;
    RangeLock &operator=(const RangeLock &) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    Range range_;
    bool held_;
};

// ---- the counters every context shares

enum Counter { kSettingsVersion, kEventsVersion, kGeneration, kCounters };

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free, "the counters are shared between processes");

class SharedState {
public:
    SharedState() = default;
    SharedState(const SharedState &) = delete;
    SharedState &operator=(const SharedState &) = delete;
    ~SharedState() {
        if (counters_) ::munmap(counters_, kSize);
    }

    bool open(const std::string &path) {
        fd_ = open_file(path, O_RDWR | O_CREAT);
        struct stat st;
        if (!fd_ || ::fstat(fd_.get(), &st) != 0) return false;
        // Only ever grown: a process that maps the file never sees it shrink under the mapping.
        if (st.st_size < static_cast<off_t>(kSize) && ::ftruncate(fd_.get(), kSize) != 0) return false;
        void *map = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), 0);
        if (map == MAP_FAILED) return false;
        counters_ = static_cast<std::uint32_t *>(map);
        return true;
    }

    std::atomic_ref<std::uint32_t> counter(Counter which) const { return std::atomic_ref(counters_[which]); }
    int fd() const { return fd_.get(); }

private:
    static constexpr std::size_t kSize = 64;
    static_assert(kCounters * sizeof(std::uint32_t) <= kSize);
    Fd fd_;
    std::uint32_t *counters_ = nullptr;
};

// The lock byte of each database's writers in store.state; setting aside takes all of them.
Range writer_range(Counter version) { return {static_cast<off_t>(version), 1}; }
constexpr Range kEveryWriter{0, 2};

// ---- one database of keys and values

struct CloseDb {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Runs a prepared statement with texts bound to its parameters in order, and resets it when done: a statement
// left unreset would keep its read transaction, and with it an old view of the database.
class Query {
public:
    Query(sqlite3_stmt *statement, std::initializer_list<std::string_view> params) : statement_(statement) {
        int n = 0;
        for (std::string_view param : params)
            // A null pointer would bind SQL NULL: an empty text is a zero-length blob.
            if (sqlite3_bind_blob64(statement_, ++n, param.empty() ? "" : param.data(), param.size(), SQLITE_STATIC) !=
                SQLITE_OK)
                bound_ = false;
    }
    ~Query() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    int step() { return bound_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    // For a statement that gives no rows.
    static int run(sqlite3_stmt *statement, std::initializer_list<std::string_view> params) {
        return Query(statement, params).step();
    }
    std::string_view column(int n) const {
        const void *data = sqlite3_column_blob(statement_, n);
        return data ? std::string_view(static_cast<const char *>(data),
                                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, n)))
                    : std::string_view();
    }

private:
    sqlite3_stmt *statement_;
    bool bound_ = true;
};

enum class Open { ok, damaged, failed };

Open open_result(int code) {
    const int primary = code & 0xFF;
    if (primary == SQLITE_OK) return Open::ok;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Open::damaged : Open::failed;
}

off_t file_size(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The value of a key as read: absent, or its text.
struct Entry {
    bool found = false;
    std::string_view text;
};

// A database holding one table of the same name, key to value, with its statements prepared once and the
// entries read since the last write of any process.
class Table {
public:
    Table(const SharedState &state, std::string dir, const char *name, Counter version, bool durable)
        : state_(state), name_(name), path_(std::move(dir) + '/' + name), version_(version), durable_(durable) {}

    const std::string &path() const { return path_; }

    Open open() {
        close();
        // An empty database file beside a log of frames lost its pages: SQLite alone would drop the log.
        // Settings hold secrets; SQLite gives its -wal and -shm files the mode of the database.
        if (file_size(path_) < 0) open_file(path_, O_RDWR | O_CREAT | O_EXCL);
        sqlite3 *db = nullptr;
        const int opened =
            sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        db_.reset(db);
        if (opened != SQLITE_OK) return open_result(opened);
        if (const Open file = check_file(); file != Open::ok) return file;
        sqlite3_busy_timeout(db, PXCTX_LOCK_WAIT_MS);
        // A kept log is never removed by name, so a context still open on a database that was set aside cannot
        // remove the log of the new one; it is cut to nothing when the last context closes instead.
        int keep_log = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep_log);
        const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA journal_size_limit=0; ") +
                                  (durable_ ? "PRAGMA synchronous=FULL; " : "PRAGMA synchronous=OFF; ") +
                                  "CREATE TABLE IF NOT EXISTS " + name_ +
                                  "(key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
        if (const Open setup_result = open_result(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr));
            setup_result != Open::ok)
            return setup_result;
        if (const Open checked = check(); checked != Open::ok) return checked;
        // A table of this name but of another shape is no store of ours.
        if (!prepare(select_, "SELECT value FROM " + name_ + " WHERE key = ?1") ||
            !prepare(upsert_, "INSERT INTO " + name_ + " VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET "
                              "value = excluded.value WHERE value IS NOT excluded.value") ||
            !prepare(remove_, "DELETE FROM " + name_ + " WHERE key = ?1") ||
            !prepare(all_, "SELECT key, value FROM " + name_ + " ORDER BY key"))
            return Open::damaged;
        return Open::ok;
    }

    void close() {
        cache_.clear();
        for (Statement *statement : {&select_, &upsert_, &remove_, &all_}) statement->reset();
        db_.reset();
    }

    // The entry is valid until the next call on the table.
    bool read(const std::string &key, Entry &out) {
        auto counter = state_.counter(version_);
        const std::uint32_t before = counter.load();
        if (before != cached_version_) {
            cache_.clear();
            cached_version_ = before;
        } else if (const auto hit = cache_.find(key); hit != cache_.end()) {
            out = {hit->second.has_value(), hit->second ? std::string_view(*hit->second) : std::string_view()};
            return true;
        }
        Query query(select_.get(), {key});
        const int step = query.step();
        if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
        std::optional<std::string> value;
        if (step == SQLITE_ROW) value.emplace(query.column(0));
        // Kept only when no writer was busy from before the read to after it.
        if (before % 2 != 0 || counter.load() != before) {
            scratch_ = std::move(value);
            out = {scratch_.has_value(), scratch_ ? std::string_view(*scratch_) : std::string_view()};
            return true;
        }
        const auto &kept = cache_.insert_or_assign(key, std::move(value)).first->second;
        out = {kept.has_value(), kept ? std::string_view(*kept) : std::string_view()};
        return true;
    }

    // One process writes to a database at a time, while a Writer is valid. The database's counter is odd
    // meanwhile; a writer that dies leaves it odd, which only stops readers from keeping copies until the next
    // writer finishes. A writer is valid only while the context's databases are the store's current ones.
    class Writer {
    public:
        Writer(Table &table, std::uint32_t generation)
            : table_(table), counter_(table.state_.counter(table.version_)),
              lock_(table.state_.fd(), writer_range(table.version_)) {
            if (!lock_.held() || table.state_.counter(kGeneration).load() != generation) return;
            before_ = counter_.load();
            counter_.store(before_ | 1U);
            valid_ = true;
        }
        ~Writer() {
            if (!valid_) return;
            const std::uint32_t finished = (before_ | 1U) + 1;
            counter_.store(finished);
            // Nobody else wrote since the copies were made: they stay true but for the key just written.
            if (before_ % 2 != 0 || table_.cached_version_ != before_) table_.cache_.clear();
            table_.cached_version_ = finished;
            if (written_) table_.cache_.insert_or_assign(written_->first, written_->second);
        }
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;

        // A value of nullopt removes the key. changed tells whether the stored entry changed.
        bool store(const std::string &key, const std::optional<std::string> &value, bool &changed) {
            if (!valid_) return false;
            const int step = value ? Query::run(table_.upsert_.get(), {key, *value})
                                   : Query::run(table_.remove_.get(), {key});
            if (step != SQLITE_DONE) return false;
            changed = sqlite3_changes(table_.db_.get()) > 0;
            written_.emplace(key, value);
            return true;
        }

    private:
        Table &table_;
        std::atomic_ref<std::uint32_t> counter_;
        RangeLock lock_;
        std::uint32_t before_ = 0;
        bool valid_ = false;
        std::optional<std::pair<std::string, std::optional<std::string>>> written_;
    };

    // Calls each(key, value) for every entry in key order, until it returns false.
    template <typename Each>
    bool for_each(Each each) {
        Query query(all_.get(), {});
        int step;
        while ((step = query.step()) == SQLITE_ROW)
            if (!each(query.column(0), query.column(1))) return false;
        return step == SQLITE_DONE;
    }

private:
    bool prepare(Statement &statement, const std::string &sql) {
        sqlite3_stmt *prepared = nullptr;
        const int code = sqlite3_prepare_v3(db_.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return code == SQLITE_OK;
    }

    // The file itself must be a database, whatever its log holds: SQLite would read the pages from the log and
    // write them over the file at its next checkpoint, and an empty file would make it drop the log. Read
    // through SQLite's own descriptor: closing one of ours would drop the locks this process holds on the file.
    Open check_file() {
        sqlite3_file *file = nullptr;
        sqlite3_int64 size = 0;
        if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
            return Open::failed;
        if (size == 0) return file_size(path_ + "-wal") > 0 ? Open::damaged : Open::ok;
        static constexpr char kMagic[] = "SQLite format 3";  // with its NUL, the 16 bytes every database starts with
        char header[sizeof kMagic];
        const int read = file->pMethods->xRead(file, header, sizeof header, 0);
        if (read == SQLITE_IOERR_SHORT_READ) return Open::damaged;
        if (read != SQLITE_OK) return Open::failed;
        return std::equal(header, header + sizeof header, kMagic) ? Open::ok : Open::damaged;
    }

    // Every page must read back sound: a cut or overwritten file is refused here rather than at some later read.
    Open check() {
        Statement statement;
        if (!prepare(statement, "PRAGMA quick_check")) return open_result(sqlite3_errcode(db_.get()));
        Query query(statement.get(), {});
        const int step = query.step();
        if (step != SQLITE_ROW) return step == SQLITE_DONE ? Open::damaged : open_result(step);
        return query.column(0) == "ok" ? Open::ok : Open::damaged;
    }

    const SharedState &state_;
    std::string name_;
    std::string path_;
    Counter version_;
    bool durable_;
    std::unique_ptr<sqlite3, CloseDb> db_;
    Statement select_, upsert_, remove_, all_;
    std::unordered_map<std::string, std::optional<std::string>> cache_;
    std::uint32_t cached_version_ = 1;  // odd: nothing kept yet
    std::optional<std::string> scratch_;
};

// Moves a damaged database with its log out of the way; its index of the log is only rebuilt from the log.
bool set_aside(const std::string &path) {
    const std::string aside = path + ".damaged";
    return unlink_if_there(aside + "-wal") && unlink_if_there(aside + "-shm") && rename_if_there(path, aside) &&
           rename_if_there(path + "-wal", aside + "-wal") && unlink_if_there(path + "-shm");
}

// ---- injected failures (process-global, for tests)

struct Failure {
    PXCTX_TestOp op;
    std::optional<std::string> key;  // none: every key
    int count;                       // negative: until cleared
};

std::mutex failures_mutex;
std::vector<Failure> failures;

// key is null for calls that have none (locks, dump); those match only failures for every key.
bool injected_failure(PXCTX_TestOp op, const char *key) {
    std::lock_guard guard(failures_mutex);
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (it->op != op || (it->key && (!key || *it->key != key))) continue;
        if (it->count > 0 && --it->count == 0) failures.erase(it);
        return true;
    }
    return false;
}

// ---- folder

std::string tmp_fallback_dir() { return "/tmp/pxctx-" + std::to_string(::geteuid()); }

std::string default_dir() {
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/pxctx";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/' && home[1] != '\0') return std::string(home) + "/.local/state/pxctx";
    return tmp_fallback_dir();
}

std::string store_dir() {
    const char *dir = std::getenv("PXCTX_DIR");
    return dir && *dir ? std::string(dir) : default_dir();
}

// Anyone can create a folder in /tmp first: use it only when it is a real folder of our own.
bool usable_store_dir(const std::string &dir) {
    if (!make_dirs(dir)) return false;
    if (dir != tmp_fallback_dir()) return true;
    struct stat st;
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string journal_path() { return store_dir() + "/events.log"; }

std::string full_key(const char *ns, const char *name) {
    return ns ? std::string(ns) + "::" + name : std::string(name);
}

bool copy_out(std::string_view value, char *buf, std::size_t size) {
    const std::size_t n = std::min(value.size(), size - 1);
    std::copy_n(value.data(), n, buf);
    buf[n] = '\0';
    return true;
}

// A backslash and a line feed are written as \\ and \n, and a tab as \t where the field must not show one.
void append_escaped(std::string &out, std::string_view text, bool escape_tab) {
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t' && escape_tab)
            out += "\\t";
        else
            out += c;
    }
}

// No exception crosses the C interface: a failed allocation is a failed call.
template <typename Body>
int guarded(Body body) {
    try {
        return body() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

struct PXCTX {
    PXCTX(const std::string &folder, bool strict_opening)
        : dir(folder), strict(strict_opening), settings(state, folder, "settings", kSettingsVersion, true),
          events(state, folder, "events", kEventsVersion, false) {}

    // Opens both databases; a damaged one is refused when strict, else set aside under every writer's lock
    // once it is found still damaged there (another context may have just set it aside and begun anew).
    bool open_tables() {
        opened = false;
        generation = state.counter(kGeneration).load();
        for (Table *table : {&settings, &events}) {
            Open result = table->open();
            if (result == Open::damaged && !strict) {
                table->close();
                RangeLock lock(state.fd(), kEveryWriter);
                if (!lock.held()) return false;
                result = table->open();
                if (result == Open::damaged) {
                    table->close();
                    if (!set_aside(table->path())) return false;
                    generation = state.counter(kGeneration).fetch_add(1) + 1;
                    result = table->open();
                }
            }
            if (result != Open::ok) return false;
        }
        return opened = true;
    }

    // Follows the store when some context has set a damaged database aside since this one opened.
    bool current() { return (opened && state.counter(kGeneration).load() == generation) || open_tables(); }

    std::string dir;
    bool strict;
    SharedState state;
    std::uint32_t generation = 0;
    bool opened = false;
    Table settings;
    Table events;
    Fd client_lock;
    short client_lock_type = F_UNLCK;
};

namespace {

int open_store(PXCTX **out, bool strict) {
    return guarded([&] {
        if (!out) return false;
        *out = nullptr;
        auto ctx = std::make_unique<PXCTX>(store_dir(), strict);
        if (!usable_store_dir(ctx->dir) || !ctx->state.open(ctx->dir + "/store.state") || !ctx->open_tables())
            return false;
        *out = ctx.release();
        return true;
    });
}

// Writes only when the stored entry differs, so an unchanged write costs a read.
bool update_setting(PXCTX &ctx, const std::string &key, const std::optional<std::string> &value, bool &changed) {
    Entry now;
    if (!ctx.current() || !ctx.settings.read(key, now)) return false;
    if (now.found == value.has_value() && (!value || now.text == *value)) {
        changed = false;
        return true;
    }
    Table::Writer writer(ctx.settings, ctx.generation);
    return writer.store(key, value, changed);
}

bool append_journal(const PXCTX &ctx, const char *name, const char *value) {
    std::string line;
    append_escaped(line, name, true);
    if (value) {
        line += '\t';
        append_escaped(line, value, false);
    }
    line += '\n';
    Fd fd = open_file(ctx.dir + "/events.log", O_WRONLY | O_APPEND | O_CREAT);
    return fd && write_all(fd.get(), line);
}

bool read_entry(PXCTX &ctx, Table &table, const std::string &key, char *buf, std::size_t size) {
    Entry entry;
    return ctx.current() && table.read(key, entry) && copy_out(entry.text, buf, size);
}

int take_client_lock(PXCTX *ctx, short type, PXCTX_TestOp op) {
    return guarded([&] {
        if (!ctx || injected_failure(op, nullptr)) return false;
        // A write lock already covers a read lock; a read lock is upgraded in place.
        if (ctx->client_lock_type == F_WRLCK || ctx->client_lock_type == type) return true;
        if (!ctx->client_lock) ctx->client_lock = open_file(ctx->dir + "/clients.lock", O_RDWR | O_CREAT);
        if (!ctx->client_lock || !lock_within(ctx->client_lock.get(), type, Range{}, PXCTX_LOCK_WAIT_MS)) return false;
        ctx->client_lock_type = type;
        return true;
    });
}

}  // namespace

extern "C" {

int PXCTX_InitStrict(PXCTX **ctx) { return open_store(ctx, true); }

int PXCTX_InitNoStrict(PXCTX **ctx) { return open_store(ctx, false); }

int PXCTX_Free(PXCTX *ctx) {
    if (!ctx) return 0;
    delete ctx;
    return 1;
}

int PXCTX_ReadLock(PXCTX *ctx) { return take_client_lock(ctx, F_RDLCK, PXCTX_OP_READ_LOCK); }

int PXCTX_WriteLock(PXCTX *ctx) { return take_client_lock(ctx, F_WRLCK, PXCTX_OP_WRITE_LOCK); }

int PXCTX_Get(PXCTX *ctx, const char *ns, const char *name, char *buf, size_t size, int *) {
    return guarded([&] {
        if (!ctx || !name || !buf || size == 0) return false;
        const std::string key = full_key(ns, name);
        return !injected_failure(PXCTX_OP_GET, key.c_str()) && read_entry(*ctx, ctx->settings, key, buf, size);
    });
}

int PXCTX_Set(PXCTX *ctx, const char *ns, const char *name, const char *value, int *changed) {
    return guarded([&] {
        if (!ctx || !name || !value) return false;
        const std::string key = full_key(ns, name);
        if (key.empty() || injected_failure(PXCTX_OP_SET, key.c_str())) return false;
        bool differs = false;
        if (!update_setting(*ctx, key, std::string(value), differs)) return false;
        if (changed) *changed = differs;
        return true;
    });
}

int PXCTX_Unset(PXCTX *ctx, const char *ns, const char *name, int *changed) {
    return guarded([&] {
        if (!ctx || !name) return false;
        const std::string key = full_key(ns, name);
        if (key.empty() || injected_failure(PXCTX_OP_UNSET, key.c_str())) return false;
        bool removed = false;
        if (!update_setting(*ctx, key, std::nullopt, removed)) return false;
        if (changed) *changed = removed;
        return true;
    });
}

// An empty value (or none) is kept as no entry at all: both read back as an empty text. The journal line is
// written under the events' writer lock, so the journal's order is the order in which values were stored.
int PXCTX_SetEvent(PXCTX *ctx, const char *name, const char *value) {
    return guarded([&] {
        if (!ctx || !name || !*name || injected_failure(PXCTX_OP_SET_EVENT, name) || !ctx->current()) return false;
        std::optional<std::string> stored;
        if (value && *value) stored = value;
        Table::Writer writer(ctx->events, ctx->generation);
        bool changed = false;
        return writer.store(name, stored, changed) && append_journal(*ctx, name, value);
    });
}

int PXCTX_GetEvent(PXCTX *ctx, const char *name, char *buf, size_t size, int *) {
    return guarded([&] {
        if (!ctx || !name || !buf || size == 0 || injected_failure(PXCTX_OP_GET_EVENT, name)) return false;
        return read_entry(*ctx, ctx->events, name, buf, size);
    });
}

int PXCTX_GetAll(PXCTX *ctx, char *buf, size_t *len) {
    return guarded([&] {
        if (!ctx || !buf || !len || injected_failure(PXCTX_OP_GET_ALL, nullptr) || !ctx->current()) return false;
        const std::size_t capacity = *len;
        std::size_t used = 0;
        const bool fitted = ctx->settings.for_each([&](std::string_view key, std::string_view value) {
            const std::size_t entry = key.size() + value.size() + 2;
            if (entry > capacity - used) return false;
            char *at = std::copy(key.begin(), key.end(), buf + used);
            *at++ = '=';
            at = std::copy(value.begin(), value.end(), at);
            *at = '\0';
            used += entry;
            return true;
        });
        if (fitted) *len = used;
        return fitted;
    });
}

// Valid until the next call in the same thread.
const char *PXCTX_DefaultDir(void) {
    thread_local std::string dir;
    try {
        dir = default_dir();
    } catch (...) {
        dir.clear();
    }
    return dir.c_str();
}

void PXCTX_TestFail(PXCTX_TestOp op, const char *key, int count) {
    if (count == 0) return;
    try {
        std::lock_guard guard(failures_mutex);
        failures.push_back({op, key ? std::optional<std::string>(key) : std::nullopt, count});
    } catch (...) {
    }
}

void PXCTX_TestClearFailures(void) {
    std::lock_guard guard(failures_mutex);
    failures.clear();
}

int PXCTX_TestReadJournal(char *buf, size_t *len) {
    return guarded([&] {
        if (!len || (!buf && *len != 0)) return false;
        std::string journal;
        if (Fd fd = open_file(journal_path(), O_RDONLY)) {
            if (!read_all(fd.get(), journal)) return false;
        } else if (errno != ENOENT) {
            return false;
        }
        const std::size_t capacity = *len;
        *len = journal.size();
        if (capacity > 0) copy_out(journal, buf, capacity);
        return journal.size() < capacity;
    });
}

int PXCTX_TestClearJournal(void) {
    return guarded([] {
        // Truncated in place: posters hold no descriptor, and a follower (tail -f) keeps the same file.
        return open_file(journal_path(), O_WRONLY | O_TRUNC) || errno == ENOENT;
    });
}

}  // extern "C"
