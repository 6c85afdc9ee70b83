// axmord: the library's functions as JSON-RPC 2.0 over HTTP on a local socket and, when configured, a
// TCP port, with logins, roles, the event journal as a stream, and the web page's files.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "access.hpp"
#include "config.hpp"
#include "http.hpp"
#include "service.hpp"

namespace {

constexpr int kExitUsage = 64;        // sysexits' EX_USAGE
constexpr int kExitUnavailable = 69;  // EX_UNAVAILABLE: a socket cannot be served
constexpr int kExitConfig = 78;       // EX_CONFIG: the access file is wrong

constexpr char kUsage[] =
    "usage: axmord [--config FILE] [--socket PATH] [--listen ADDR:PORT] [--access FILE] [--www DIR]\n"
    "              [--store DIR] [--KEY VALUE ...]\n"
    "Every key of the configuration file is also an option, its underscores written as dashes\n"
    "(--max-body 65536); options win over the file.\n";

int fail(int status, const std::string &message) {
    std::fprintf(stderr, "axmord: %s\n", message.c_str());
    return status;
}

bool is_folder(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "-h" || std::string(argv[i]) == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    axmord::Config config;
    if (const std::string error = axmord::read_options(config, argc, argv); !error.empty()) {
        std::fputs(kUsage, stderr);
        return fail(kExitUsage, error);
    }
    if (config.socket.empty() && config.listen.empty()) return fail(kExitUsage, "neither a socket nor a port to serve");
    if (!config.store.empty()) ::setenv("PXCTX_DIR", config.store.c_str(), 1);
    std::string www = config.www;
    if (www.empty()) www = is_folder(AXMORD_WWW_DIR) ? AXMORD_WWW_DIR : AXMORD_SOURCE_WWW_DIR;

    axmord::AccessList access;
    if (const std::string error = access.load(config.access); !error.empty()) return fail(kExitConfig, error);

    // The stop pipe wakes every waiting event reader at once; it is never read.
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC) != 0) return fail(kExitUnavailable, "no pipe");
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    // Blocked before any thread starts, so that only the wait below takes them.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    int status = 0;
    {
        axmord::Service service(config, std::move(access), stop[0]);
        axmord::HttpServer server(config, service, www);
        if (const std::string error = server.start(); !error.empty()) {
            status = fail(kExitUnavailable, error);
        } else {
            std::string where = config.socket;
            if (!server.tcp_address().empty()) where += (where.empty() ? "" : " and ") + server.tcp_address();
            std::printf("axmord: listening on %s\n", where.c_str());
            std::fflush(stdout);
            int signal = 0;
            while (sigwait(&ending, &signal) != 0) {
            }
            std::fprintf(stderr, "axmord: ending on signal %d\n", signal);
        }
        if (::write(stop[1], "x", 1) < 0) {
            // Nothing waits on an event then; the stop proceeds in any case.
        }
        server.stop();
    }
    ::close(stop[0]);
    ::close(stop[1]);
    return status;
}
