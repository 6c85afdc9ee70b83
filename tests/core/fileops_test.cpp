/*
 * Exercises the ax file helpers on real files inside a directory tree that the fixture provides.
 * The helpers are given router paths such as "/tmp/old", while direct std::filesystem and POSIX
 * calls need path() to turn those into host paths; mixing the two would look at the wrong file. A
 * test sets up files, links or locks, calls a helper, then checks both the result and what lies
 * outside the helper's reach, such as link targets under /outside. The tests that change
 * process-wide state, namely the file size limit, signal handling and umask, put it back before
 * checking files.
 */
#include "core/fileops.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace {

using FileOps = axtest::Env;

using axtest::Adopter;

TEST_F(FileOps, CreateNewFileReplacesWhateverHadTheNameWithoutFollowingIt) {
    write_file("/outside/victim", "untouched");
    for (const std::string name : {"/tmp/link", "/tmp/dangling", "/tmp/old"}) {
        SCOPED_TRACE(name);
        if (name == "/tmp/link") fs::create_symlink(path("/outside/victim"), path(name));
        if (name == "/tmp/dangling") fs::create_symlink(path("/outside/ghost"), path(name));
        // The old file starts with a wider mode than 0600, so merely truncating it would leave
        // extra permission bits and fail the check below.
        if (name == "/tmp/old") write_file(name, "old content", 0666);
        ASSERT_EQ(ax::write_new_file(name, "fresh", 0600), AX_OK);
        EXPECT_FALSE(fs::is_symlink(path(name)));
        EXPECT_EQ(read_file(name), "fresh");
        EXPECT_EQ(fs::status(path(name)).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    // Following the first link would have overwritten the victim, and following the dangling one
    // would have created the ghost.
    EXPECT_EQ(read_file("/outside/victim"), "untouched");
    EXPECT_FALSE(exists("/outside/ghost"));
}

TEST_F(FileOps, CreateNewFileFailsOnADirectoryAndLeavesItAlone) {
    fs::create_directories(path("/tmp/dir/inner"));
    EXPECT_FALSE(ax::create_new_file("/tmp/dir", 0600));
    EXPECT_EQ(ax::write_new_file("/tmp/dir", "x", 0600), AX_ERR_INVALID);
    EXPECT_TRUE(fs::is_directory(path("/tmp/dir/inner")));
    // A missing parent folder gives the same error as a directory in the way.
    EXPECT_EQ(ax::write_new_file("/no/such/folder/file", "x", 0600), AX_ERR_INVALID);
}

TEST_F(FileOps, WriteAllGoesOnUntilTheFileTakesNoMore) {
    ax::Fd fd = ax::create_new_file("/tmp/limited", 0600);
    ASSERT_TRUE(fd);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored, it
    // lets write() fail with EFBIG instead.
    void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    // Lowering the soft limit alone keeps the hard limit, so the saved value can be restored
    // without privileges.
    struct rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string data(100, 'x');
    // Of 100 bytes the file accepts 10, and the next write fails; the return value is the bytes
    // written, not an error code.
    const std::size_t written = ax::write_all(fd, data.data(), data.size());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(fd.close());
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(read_file("/tmp/limited"), std::string(10, 'x'));
}

TEST_F(FileOps, RemoveOnExitRemovesEveryNamedFile) {
    write_file("/tmp/a", "1");
    write_file("/tmp/b", "2");
    { ax::RemoveOnExit gone{"/tmp/a", "/tmp/b", "/tmp/never-there"}; }
    EXPECT_FALSE(exists("/tmp/a"));
    EXPECT_FALSE(exists("/tmp/b"));
}

TEST_F(FileOps, ClearTreeAsksForRouterPathsAndKeepsWhatIsKept) {
    write_file("/var/config/drop", "x");
    write_file("/var/config/keep", "x");
    write_file("/var/config/sub/drop", "x");
    write_file("/var/config/sub/keep", "x");
    write_file("/var/config/gone/deeper/file", "x");
    write_file("/var/config/kept-dir/file", "x");
    std::set<std::string> asked;
    const std::set<std::string> kept = {"/var/config/keep", "/var/config/sub/keep", "/var/config/kept-dir"};
    ax::clear_tree("/var/config", [&](std::string_view router_path) noexcept {
        asked.insert(std::string(router_path));
        return kept.count(std::string(router_path)) > 0;
    });
    // The set lacks "/var/config/kept-dir/file": keeping a folder stops the walk from entering it.
    // The top folder is not asked about either.
    EXPECT_EQ(asked, (std::set<std::string>{"/var/config/drop", "/var/config/keep", "/var/config/sub",
                                            "/var/config/sub/drop", "/var/config/sub/keep", "/var/config/gone",
                                            "/var/config/gone/deeper", "/var/config/gone/deeper/file",
                                            "/var/config/kept-dir"}));
    EXPECT_TRUE(exists("/var/config/keep"));
    EXPECT_TRUE(exists("/var/config/sub/keep"));
    EXPECT_TRUE(exists("/var/config/kept-dir/file"));
    EXPECT_FALSE(exists("/var/config/drop"));
    EXPECT_FALSE(exists("/var/config/sub/drop"));
    // Once its contents are gone, a folder that is not kept goes too.
    EXPECT_FALSE(exists("/var/config/gone"));
}

TEST_F(FileOps, ClearTreeNeverFollowsALinkAndRemovesAnEmptiedTop) {
    write_file("/outside/dir/precious", "x");
    write_file("/outside/file", "x");
    write_file("/var/config/file", "x");
    fs::create_symlink(path("/outside/dir"), path("/var/config/dirlink"));
    fs::create_symlink(path("/outside/file"), path("/var/config/filelink"));
    // This callback keeps nothing, so the links survive because of clear_tree itself.
    ax::clear_tree("/var/config", [](std::string_view) noexcept { return false; });
    EXPECT_TRUE(exists("/outside/dir/precious"));
    EXPECT_TRUE(exists("/outside/file"));
    EXPECT_TRUE(fs::is_symlink(path("/var/config/dirlink")));  // links are left as they are
    EXPECT_FALSE(exists("/var/config/file"));

    // The links were what held the top folder; without them the second call can remove it.
    fs::remove(path("/var/config/dirlink"));
    fs::remove(path("/var/config/filelink"));
    ax::clear_tree("/var/config", [](std::string_view) noexcept { return false; });
    EXPECT_FALSE(exists("/var/config"));
}

TEST_F(FileOps, ClearTreeLeavesWhatLiesDeeperThanItsLimit) {
    std::string deep = "/var/config";
    // With a limit of 2 the file would be /var/config/d/d/file, inside the folder at the limit.
    for (int level = 1; level <= ax::kMaxTreeDepth; ++level) deep += "/d";
    write_file(deep + "/file", "x");
    write_file("/var/config/shallow", "x");
    ax::clear_tree("/var/config", [](std::string_view) noexcept { return false; });
    EXPECT_TRUE(exists(deep + "/file"));
    EXPECT_FALSE(exists("/var/config/shallow"));
}

// Descriptors this process holds now.
std::size_t open_descriptors() {
    // Iterating the directory opens a descriptor of its own, which is counted in both readings and
    // so cancels out.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(FileOps, ClearTreeClosesEveryFolderItWalks) {
    write_file("/var/config/a/b/c/file", "x");
    // The kept file prevents c, b, a and the top from being removed, so the count covers folders
    // that are walked but stay.
    write_file("/var/config/a/b/c/kept", "x");
    const std::size_t before = open_descriptors();
    ax::clear_tree("/var/config", [](std::string_view router_path) noexcept {
        return router_path == "/var/config/a/b/c/kept";
    });
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_FALSE(exists("/var/config/a/b/c/file"));
    EXPECT_TRUE(exists("/var/config/a/b/c/kept"));
}

TEST_F(FileOps, FileLockIsExclusiveAcrossProcessesAndTakenWithoutWaiting) {
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child leaves through _exit, which skips the test runner's exit handlers and buffered
    // output; the kernel drops its lock when it closes the descriptors.
    if (holder == 0) {
        ax::FileLock lock("/tmp/.lock", 0644);
        const char held = lock.held() ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        char go;
        if (::read(release[0], &go, 1) < 0) ::_exit(1);
        ::_exit(0);
    }
    char held = 0;
    // Waiting for this byte ensures that the child has tried for the lock before the parent does.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    {
        // A lock that waited would deadlock here, as the child holds on until the parent writes to
        // the release pipe.
        ax::FileLock second("/tmp/.lock", 0644);
        EXPECT_FALSE(second.held());
    }
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    ax::FileLock after("/tmp/.lock", 0644);
    EXPECT_TRUE(after.held());
}

TEST_F(FileOps, FileLockCreatesAMissingFileWithItsMode) {
    // A mask of 022 takes nothing from 0644, so the expected mode does not depend on the caller's
    // umask.
    const mode_t saved = ::umask(022);
    { EXPECT_TRUE(ax::FileLock("/tmp/.lock", 0644).held()); }
    ::umask(saved);
    EXPECT_EQ(fs::status(path("/tmp/.lock")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(FileOps, FileLockRefusesALinkAndWhatIsNoRegularFile) {
    fs::create_symlink(path("/outside/ghost"), path("/tmp/.link_lock"));
    EXPECT_FALSE(ax::FileLock("/tmp/.link_lock", 0644).held());
    EXPECT_FALSE(exists("/outside/ghost"));
    // Opening a FIFO for one direction normally blocks until the other end is opened, and nobody
    // opens this one.
    ASSERT_EQ(::mkfifo(path("/tmp/.fifo_lock").c_str(), 0644), 0);
    EXPECT_FALSE(ax::FileLock("/tmp/.fifo_lock", 0644).held());  // and does not hang on it
}


}  // namespace
