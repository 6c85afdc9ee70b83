// devicedb-server SOCKET [NODE...]: serves the node list at SOCKET until it is ended (SIGINT or SIGTERM).
// Prints "ready" once it accepts connections, so that whoever starts it can wait for that line.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include "devicedb_server.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SOCKET [NODE...]\n", argv[0]);
        return 64;
    }
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);  // before the server's thread starts, so that it inherits it
    DevDbServer *server = DevDbServer_Start(argv[1], argv + 2, static_cast<size_t>(argc - 2));
    if (server == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    DevDbServer_Stop(server);
    return 0;
}
