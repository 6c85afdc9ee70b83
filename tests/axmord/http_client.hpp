// A small HTTP/1.1 client over a local or TCP socket, for the tests and the benchmark of axmord: one
// connection, kept alive, requests written whole or in parts.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace axtest {

struct HttpResponse {
    int status = 0;  // 0: no response (the connection ended or the wait ran out)
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class HttpConnection {
public:
    // A local socket path, or "127.0.0.1:PORT".
    explicit HttpConnection(const std::string &where);
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    bool connected() const { return fd >= 0; }
    bool send_raw(const std::string &bytes);
    // Reads one response (Content-Length or chunked body); status 0 when none came within wait_ms.
    HttpResponse read_response(int wait_ms = 20000);
    // One line of a streamed body, without its line feed; nullopt at the end or after wait_ms.
    std::optional<std::string> read_line(int wait_ms = 20000);
    // True when the server closed the connection (within wait_ms).
    bool closed_by_server(int wait_ms = 20000);

    HttpResponse post(const std::string &path, const std::string &body,
                      const std::map<std::string, std::string> &headers = {});
    HttpResponse get(const std::string &path, const std::map<std::string, std::string> &headers = {});
    // Writes a GET request and reads only the response's head, for a stream.
    HttpResponse get_head(const std::string &path, const std::map<std::string, std::string> &headers = {});

private:
    bool fill(int wait_ms);  // reads more into buffer; false at the end or after wait_ms
    std::optional<std::string> take_line(int wait_ms);
    bool read_head(HttpResponse &r, int wait_ms);
    int fd = -1;
    std::string buffer;
    bool chunked_stream = false;
    std::size_t chunk_left = 0;
};

}  // namespace axtest
