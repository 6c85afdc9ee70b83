// Settings store stand-in. A store is a folder holding:
//   settings      the settings, replaced whole on every change (temporary file, fsync, rename)
//   events        the current event values, replaced the same way
//   events.log    the journal: one line per post, appended with a single write
//   update.lock   serialises the read-modify-write of settings and events across processes
//   clients.lock  the advisory read and write locks that clients take
// The two files of values share one format: a header line, then one escaped "key=value" line per entry.
//   pxctx-<settings or events> 1 <entries> <body bytes> <crc32 of the body, 8 hex digits>
// In a key or a value a backslash and a line feed are written as \\ and \n, and '=' in a key as \=. A file
// whose header does not describe its body exactly, or whose body does not decode, is damaged. Journal lines
// escape a backslash and a line feed the same way, and a tab in the event name as \t, so a post stays one line.

#include "pxctx.h"
#include "pxctx_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

// ---- file format

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::string_view data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// extra is the one further character the field must not show raw: '=' in a key, '\t' in a journal name.
void append_escaped(std::string &out, std::string_view text, char extra) {
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t' && extra == '\t')
            out += "\\t";
        else if (c == '=' && extra == '=')
            out += "\\=";
        else
            out += c;
    }
}

// Decodes text up to the first raw stop character (or the end). Returns where it stopped, or npos for a bad
// escape or a NUL byte, neither of which a store ever writes.
std::size_t unescape(std::string_view text, char stop, std::string &out) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (c == stop) return at;
        if (c == '\0') return std::string_view::npos;
        if (c == '\\') {
            if (++at == text.size()) return std::string_view::npos;
            switch (text[at]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '=': out += '='; break;
            default: return std::string_view::npos;
            }
        } else {
            out += c;
        }
    }
    return text.size();
}

std::string header_line(std::string_view kind, std::size_t entries, std::string_view body) {
    char header[96];
    std::snprintf(header, sizeof header, "pxctx-%.*s 1 %zu %zu %08x", static_cast<int>(kind.size()), kind.data(),
                  entries, body.size(), static_cast<unsigned>(crc32(body)));
    return header;
}

std::string encode(std::string_view kind, const Values &values) {
    std::string body;
    for (const auto &[key, value] : values) {
        append_escaped(body, key, '=');
        body += '=';
        append_escaped(body, value, '\0');
        body += '\n';
    }
    return header_line(kind, values.size(), body) + '\n' + body;
}

std::optional<Values> decode(std::string_view kind, std::string_view image) {
    const std::size_t eol = image.find('\n');
    if (eol == std::string_view::npos) return std::nullopt;
    std::string_view body = image.substr(eol + 1);
    if (!body.empty() && body.back() != '\n') return std::nullopt;
    std::size_t entries = 0;
    for (char c : body) entries += c == '\n';
    if (image.substr(0, eol) != header_line(kind, entries, body)) return std::nullopt;
    Values values;
    while (!body.empty()) {
        const std::string_view line = body.substr(0, body.find('\n'));
        body.remove_prefix(line.size() + 1);
        std::string key, value;
        const std::size_t separator = unescape(line, '=', key);
        if (separator >= line.size() || key.empty()) return std::nullopt;
        if (unescape(line.substr(separator + 1), '\0', value) == std::string_view::npos) return std::nullopt;
        if (!values.emplace(std::move(key), std::move(value)).second) return std::nullopt;
    }
    return values;
}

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

bool set_ofd_lock(int fd, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Polls rather than blocks so that the wait has a bound.
bool lock_within(int fd, short type, int wait_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (set_ofd_lock(fd, type, false)) return true;
        if (errno != EAGAIN && errno != EACCES) return false;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
}

// Held only for one read-modify-write of our own, so it blocks without a bound; the kernel drops it when a
// holder dies.
class UpdateLock {
public:
    explicit UpdateLock(int fd) : fd_(fd), held_(set_ofd_lock(fd, F_WRLCK, true)) {}
    ~UpdateLock() {
        if (held_) set_ofd_lock(fd_, F_UNLCK, false);
    }
    UpdateLock(const UpdateLock &) = delete;
    UpdateLock &operator=(const UpdateLock &) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_;
};

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

enum class Load { ok, damaged, failed };

// One file of values with its parsed contents. The parsed file stays open: while it is, its inode number
// cannot be given to a replacement, so an unchanged identity really means an unchanged file.
class ValueFile {
public:
    ValueFile(std::string dir, std::string_view name) : dir_(std::move(dir)), kind_(name), path_(dir_ + '/') {
        path_ += name;
    }

    Values &values() { return values_; }

    Load refresh() {
        struct stat now;
        if (::stat(path_.c_str(), &now) != 0) {
            if (errno != ENOENT) return Load::failed;
            forget();
            return Load::ok;
        }
        if (held_ && same_file(now, identity_)) return Load::ok;
        forget();
        Fd fd = open_file(path_, O_RDONLY);
        if (!fd) return errno == ENOENT ? Load::ok : Load::failed;
        std::string image;
        if (::fstat(fd.get(), &now) != 0 || !read_all(fd.get(), image)) return Load::failed;
        std::optional<Values> parsed = decode(kind_, image);
        if (!parsed) return Load::damaged;
        values_ = std::move(*parsed);
        held_ = std::move(fd);
        identity_ = now;
        return Load::ok;
    }

    // Writes values() as the new file. On failure the cache is dropped, so the next read sees the disk again.
    bool save() {
        const std::string temporary = path_ + ".tmp";
        Fd fd = open_file(temporary, O_RDWR | O_CREAT | O_TRUNC);
        if (!fd || !write_all(fd.get(), encode(kind_, values_)) || ::fsync(fd.get()) != 0 ||
            ::rename(temporary.c_str(), path_.c_str()) != 0) {
            ::unlink(temporary.c_str());
            forget();
            return false;
        }
        // The rename is durable only once the folder is flushed; the write is already visible either way.
        if (Fd dir = open_file(dir_, O_RDONLY | O_DIRECTORY)) ::fsync(dir.get());
        if (::fstat(fd.get(), &identity_) == 0)
            held_ = std::move(fd);
        else
            forget();
        return true;
    }

    bool set_aside() {
        forget();
        return ::rename(path_.c_str(), (path_ + ".damaged").c_str()) == 0 || errno == ENOENT;
    }

private:
    void forget() {
        held_.reset();
        values_.clear();
    }

    std::string dir_;
    std::string kind_;
    std::string path_;
    Fd held_;
    struct stat identity_ {};
    Values values_;
};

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

// An entry that is not there reads as an empty text.
bool copy_entry(const Values &values, std::string_view key, char *buf, std::size_t size) {
    const auto it = values.find(key);
    return copy_out(it == values.end() ? std::string_view() : std::string_view(it->second), buf, size);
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
    explicit PXCTX(const std::string &folder)
        : dir(folder), settings(folder, "settings"), events(folder, "events") {}

    std::string dir;
    ValueFile settings;
    ValueFile events;
    Fd update_lock;
    Fd client_lock;
    short client_lock_type = F_UNLCK;
};

namespace {

// A damaged file is refused when strict, else moved aside under the update lock (a writer may have just
// replaced it with a sound one).
bool open_value_file(PXCTX &ctx, ValueFile &file, bool strict) {
    Load load = file.refresh();
    if (load == Load::damaged && !strict) {
        UpdateLock lock(ctx.update_lock.get());
        if (!lock.held()) return false;
        load = file.refresh();
        if (load == Load::damaged) load = file.set_aside() ? file.refresh() : Load::failed;
    }
    return load == Load::ok;
}

int open_store(PXCTX **out, bool strict) {
    return guarded([&] {
        if (!out) return false;
        *out = nullptr;
        auto ctx = std::make_unique<PXCTX>(store_dir());
        if (!usable_store_dir(ctx->dir)) return false;
        ctx->update_lock = open_file(ctx->dir + "/update.lock", O_RDWR | O_CREAT);
        if (!ctx->update_lock || !open_value_file(*ctx, ctx->settings, strict) ||
            !open_value_file(*ctx, ctx->events, strict))
            return false;
        *out = ctx.release();
        return true;
    });
}

// Read-modify-write of one entry, on the file as it is on disk now; the caller holds the update lock. A new
// value of nullopt removes the entry. changed tells whether the entry changed.
bool update_entry(const UpdateLock &lock, ValueFile &file, const std::string &key,
                  const std::optional<std::string> &value, bool &changed) {
    if (!lock.held() || file.refresh() != Load::ok) return false;
    Values &values = file.values();
    auto it = values.find(key);
    if (value) {
        changed = it == values.end() || it->second != *value;
        if (changed) values[key] = *value;
    } else {
        changed = it != values.end();
        if (changed) values.erase(it);
    }
    return !changed || file.save();
}

bool append_journal(const PXCTX &ctx, const char *name, const char *value) {
    std::string line;
    append_escaped(line, name, '\t');
    if (value) {
        line += '\t';
        append_escaped(line, value, '\0');
    }
    line += '\n';
    Fd fd = open_file(ctx.dir + "/events.log", O_WRONLY | O_APPEND | O_CREAT);
    return fd && write_all(fd.get(), line);
}

int take_client_lock(PXCTX *ctx, short type, PXCTX_TestOp op) {
    return guarded([&] {
        if (!ctx || injected_failure(op, nullptr)) return false;
        // A write lock already covers a read lock; a read lock is upgraded in place.
        if (ctx->client_lock_type == F_WRLCK || ctx->client_lock_type == type) return true;
        if (!ctx->client_lock) ctx->client_lock = open_file(ctx->dir + "/clients.lock", O_RDWR | O_CREAT);
        if (!ctx->client_lock || !lock_within(ctx->client_lock.get(), type, PXCTX_LOCK_WAIT_MS)) return false;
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
        if (injected_failure(PXCTX_OP_GET, key.c_str()) || ctx->settings.refresh() != Load::ok) return false;
        return copy_entry(ctx->settings.values(), key, buf, size);
    });
}

int PXCTX_Set(PXCTX *ctx, const char *ns, const char *name, const char *value, int *changed) {
    return guarded([&] {
        if (!ctx || !name || !value) return false;
        const std::string key = full_key(ns, name);
        if (key.empty() || injected_failure(PXCTX_OP_SET, key.c_str())) return false;
        UpdateLock lock(ctx->update_lock.get());
        bool differs = false;
        if (!update_entry(lock, ctx->settings, key, std::string(value), differs)) return false;
        if (changed) *changed = differs;
        return true;
    });
}

int PXCTX_Unset(PXCTX *ctx, const char *ns, const char *name, int *changed) {
    return guarded([&] {
        if (!ctx || !name) return false;
        const std::string key = full_key(ns, name);
        if (key.empty() || injected_failure(PXCTX_OP_UNSET, key.c_str())) return false;
        UpdateLock lock(ctx->update_lock.get());
        bool removed = false;
        if (!update_entry(lock, ctx->settings, key, std::nullopt, removed)) return false;
        if (changed) *changed = removed;
        return true;
    });
}

// An empty value (or none) is kept as no entry at all: both read back as an empty text. The journal line is
// written under the update lock, so the journal's order is the order in which values were stored.
int PXCTX_SetEvent(PXCTX *ctx, const char *name, const char *value) {
    return guarded([&] {
        if (!ctx || !name || !*name || injected_failure(PXCTX_OP_SET_EVENT, name)) return false;
        std::optional<std::string> stored;
        if (value && *value) stored = value;
        UpdateLock lock(ctx->update_lock.get());
        bool changed = false;
        return update_entry(lock, ctx->events, name, stored, changed) && append_journal(*ctx, name, value);
    });
}

int PXCTX_GetEvent(PXCTX *ctx, const char *name, char *buf, size_t size, int *) {
    return guarded([&] {
        if (!ctx || !name || !buf || size == 0 || injected_failure(PXCTX_OP_GET_EVENT, name) ||
            ctx->events.refresh() != Load::ok)
            return false;
        return copy_entry(ctx->events.values(), name, buf, size);
    });
}

int PXCTX_GetAll(PXCTX *ctx, char *buf, size_t *len) {
    return guarded([&] {
        if (!ctx || !buf || !len || injected_failure(PXCTX_OP_GET_ALL, nullptr) ||
            ctx->settings.refresh() != Load::ok)
            return false;
        std::size_t used = 0;
        for (const auto &[key, value] : ctx->settings.values()) used += key.size() + value.size() + 2;
        if (used > *len) return false;
        char *at = buf;
        for (const auto &[key, value] : ctx->settings.values()) {
            at = std::copy(key.begin(), key.end(), at);
            *at++ = '=';
            at = std::copy(value.begin(), value.end(), at);
            *at++ = '\0';
        }
        *len = used;
        return true;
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
