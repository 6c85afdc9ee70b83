// The HTTP side: the local socket and the optional TCP port, served by libmicrohttpd with a thread per
// connection (a bounded number), the checks every request passes, the web page's files and the event stream.
#pragma once

#include <string>

#include "config.hpp"
#include "service.hpp"

struct MHD_Daemon;

namespace axmord {

class HttpServer {
public:
    HttpServer(const Config &config, Service &service, std::string www) : config(config), service(service), www(std::move(www)) {}
    ~HttpServer() { stop(); }
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds and serves. Returns an empty text, or what failed.
    std::string start();
    // Closes every connection and removes the socket file.
    void stop();
    // "127.0.0.1:8080" as bound (a port 0 given becomes the one the kernel chose); empty without one.
    const std::string &tcp_address() const { return bound_address; }

    // For the callbacks of libmicrohttpd.
    const Config &config;
    Service &service;
    const std::string www;

private:
    MHD_Daemon *local = nullptr;
    MHD_Daemon *tcp = nullptr;
    bool socket_made = false;
    std::string bound_address;
};

}  // namespace axmord
