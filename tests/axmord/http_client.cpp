/*
 * Speaks as much HTTP/1.1 as the tests need, over a Unix or a TCP socket. Requests go out through
 * send_raw; what comes back is gathered by fill() in one buffer, from which lines, heads and
 * bodies are cut, so bytes received beyond one answer are kept for the next on the same
 * connection. An event stream has to be opened with get_head, which sets the chunked mode that
 * read_line depends on. A failed connect leaves fd at -1, and sending and filling then return
 * false.
 */
#include "http_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace axtest {

HttpConnection::HttpConnection(const std::string &where) {
    const auto colon = where.rfind(':');
    if (where.find('/') == std::string::npos && colon != std::string::npos) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(std::stoi(where.substr(colon + 1))));
        ::inet_pton(AF_INET, where.substr(0, colon).c_str(), &address.sin_addr);
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
        }
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into a zeroed struct, so the path stays terminated.
    std::strncpy(address.sun_path, where.c_str(), sizeof address.sun_path - 1);
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        fd = -1;
    }
}

HttpConnection::~HttpConnection() {
    if (fd >= 0) ::close(fd);
}

bool HttpConnection::send_raw(const std::string &bytes) {
    std::size_t sent = 0;
    while (fd >= 0 && sent < bytes.size()) {
        // With MSG_NOSIGNAL a connection the daemon has closed gives an error here; SIGPIPE would
        // end the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return fd >= 0;
}

bool HttpConnection::fill(int wait_ms) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout, an error and the peer's end all give false. The wait applies to each fill, so an
    // answer that trickles in may take longer in total.
    if (::poll(&p, 1, wait_ms) <= 0) return false;
    char chunk[16384];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> HttpConnection::take_line(int wait_ms) {
    std::size_t nl;
    while ((nl = buffer.find('\n')) == std::string::npos)
        if (!fill(wait_ms)) return std::nullopt;
    std::string line = buffer.substr(0, nl);
    buffer.erase(0, nl + 1);
    // Without its CR the blank line that ends a head comes out empty, which is what read_head
    // looks for.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool HttpConnection::read_head(HttpResponse &r, int wait_ms) {
    const auto status_line = take_line(wait_ms);
    // "HTTP/1.1 200" has 12 characters, and the code starts at offset 9.
    if (!status_line || status_line->size() < 12) return false;
    r.status = std::atoi(status_line->c_str() + 9);
    for (;;) {
        const auto line = take_line(wait_ms);
        if (!line) return false;
        if (line->empty()) return true;
        const auto colon = line->find(':');
        if (colon == std::string::npos) continue;
        std::string name = line->substr(0, colon);
        // Header names ignore case, so they are stored in lower case and looked up that way.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        r.headers[name] = line->substr(line->find_first_not_of(' ', colon + 1));
    }
}

HttpResponse HttpConnection::read_response(int wait_ms) {
    HttpResponse r;
    if (!read_head(r, wait_ms)) return {};
    if (r.headers["transfer-encoding"] == "chunked") {
        for (;;) {
            const auto size_line = take_line(wait_ms);
            if (!size_line) return {};
            const std::size_t size = std::stoul(*size_line, nullptr, 16);
            // The 2 is the CRLF after the data: "5", then "hello", needs 7 bytes in the buffer.
            // The chunk of size 0 ends the body.
            while (buffer.size() < size + 2)
                if (!fill(wait_ms)) return {};
            r.body += buffer.substr(0, size);
            buffer.erase(0, size + 2);
            if (size == 0) return r;
        }
    }
    const std::size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
    while (buffer.size() < length)
        if (!fill(wait_ms)) return {};
    r.body = buffer.substr(0, length);
    buffer.erase(0, length);
    return r;
}

std::optional<std::string> HttpConnection::read_line(int wait_ms) {
    // A stream comes chunked: the chunk sizes are taken out, the lines of the data given back.
    std::string line;
    for (;;) {
        if (chunked_stream && chunk_left == 0) {
            auto size_line = take_line(wait_ms);
            // The CRLF that closes the previous chunk is still in the buffer and reads as an empty
            // line before the next size.
            if (size_line && size_line->empty()) size_line = take_line(wait_ms);
            if (!size_line) return std::nullopt;
            chunk_left = std::stoul(*size_line, nullptr, 16);
            if (chunk_left == 0) return std::nullopt;
        }
        while (buffer.empty())
            if (!fill(wait_ms)) return std::nullopt;
        // Takes no more than the current chunk holds and stops after a newline. With 12 bytes left
        // and a newline at index 4, 5 are taken and 7 remain; a line split over two chunks is
        // joined in line.
        std::size_t n = chunked_stream ? std::min(chunk_left, buffer.size()) : buffer.size();
        const std::size_t nl = buffer.substr(0, n).find('\n');
        if (nl != std::string::npos) n = nl + 1;
        line += buffer.substr(0, n);
        buffer.erase(0, n);
        if (chunked_stream) chunk_left -= n;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return line;
        }
    }
}

bool HttpConnection::closed_by_server(int wait_ms) {
    // Drains what still arrives until fill() fails, by timeout or by the end of the connection.
    while (fill(wait_ms)) {
    }
    pollfd p{fd, POLLIN, 0};
    // Tells the two apart: a closed socket is readable at once and recv gives 0 or an error, while
    // a silent open one is not readable.
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, 0) <= 0;
}

namespace {

std::string request(const std::string &method, const std::string &path, const std::string &body,
                    const std::map<std::string, std::string> &headers) {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: router.test\r\n";
    for (const auto &[name, value] : headers) text += name + ": " + value + "\r\n";
    if (method == "POST") text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

}  // namespace

HttpResponse HttpConnection::post(const std::string &path, const std::string &body,
                                  const std::map<std::string, std::string> &headers) {
    if (!send_raw(request("POST", path, body, headers))) return {};
    return read_response();
}

HttpResponse HttpConnection::get(const std::string &path, const std::map<std::string, std::string> &headers) {
    if (!send_raw(request("GET", path, "", headers))) return {};
    return read_response();
}

HttpResponse HttpConnection::get_head(const std::string &path, const std::map<std::string, std::string> &headers) {
    HttpResponse r;
    if (!send_raw(request("GET", path, "", headers)) || !read_head(r, 20000)) return {};
    // Remembered for read_line, which must then strip the chunk sizes.
    chunked_stream = r.headers["transfer-encoding"] == "chunked";
    return r;
}

}  // namespace axtest
