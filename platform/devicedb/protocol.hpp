// The wire form of the device database (PROTOCOL.md), shared by the client library and the server.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace devdb {

constexpr std::size_t kMaxLine = 1024;   // a line with its line feed
constexpr std::size_t kMaxNodes = 4096;  // elements of one list

constexpr std::string_view kReadLock = "READLOCK";
constexpr std::string_view kReadUnlock = "READUNLOCK";
constexpr std::string_view kSlaves = "SLAVES";

struct Element {
    int type = 0;  // DEVDB_PROP_STRING or DEVDB_PROP_INTEGER
    std::string text;
    long long number = 0;
};

struct Reply {
    int code = 0;  // 0: "OK"; else the code of an "ERR" line
    std::string message;
    std::vector<Element> elements;  // of a list reply
};

enum class Parse { complete, incomplete, malformed };

// One reply at the start of bytes; a list reply ("OK <count>" and its elements) when list is set. On
// complete, *used is the length of the reply. Throws only std::bad_alloc.
Parse parse_reply(std::string_view bytes, bool list, Reply &reply, std::size_t *used);

// The server's lines, each with its line feed. Texts with a line feed or longer than a line cannot be sent.
std::string ok_line();
std::string error_line(int code, std::string_view message);
std::string list_header(std::size_t count);
bool element_line(const Element &element, std::string &out);

}  // namespace devdb
