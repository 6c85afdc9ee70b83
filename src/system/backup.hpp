// The configuration backup file and its text form, shared by the backup family, its tests and the fuzz
// target.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.hpp"

namespace ax::system::backup {

constexpr uint32_t kMagic = 0xFEEDDADE;
constexpr uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 16;     // magic, length, version, checksum: little-endian 32-bit each
constexpr std::size_t kMaxContent = 32768;  // the store dump buffer
constexpr std::size_t kMaxEncrypted = 32768;
constexpr std::size_t kMaxText = 43692;     // base64 of kMaxEncrypted bytes

// CRC-32 table of 0xEDB88320 with the register starting at 0 and the result complemented:
// "abc" gives 0x359A672F, no bytes 0xFFFFFFFF.
uint32_t checksum(const void *data, std::size_t size) noexcept;

// The header of the plain backup file for this content.
std::array<unsigned char, kHeaderSize> make_header(std::string_view content) noexcept;

// Standard base64 with "=" padding and no line breaks, terminated, into out. False (out empty) when it does
// not fit capacity.
bool base64_encode(std::string_view bytes, char *out, std::size_t capacity) noexcept;

// Decodes a terminated base64 text of at most kMaxText characters (text must be readable that far plus the
// terminator). Groups of four up to the terminator; "=" only in a group's last two places. False, with the
// error "base64 decode error" logged and out empty, for any other character, a terminator inside a group,
// no terminator within kMaxText characters, or no memory for the result. An empty text decodes to nothing.
bool base64_decode(const char *text, Buffer &out) noexcept;

// Checks a decrypted backup file: header size, then magic, length, version and checksum in that order,
// logging the first mismatch (or the match) on the maintenance log. At most kMaxContent content bytes are
// read: the length and the checksum are those of the bytes read. 0 when everything matches, else 12.
int check_file(std::string_view file) noexcept;

}  // namespace ax::system::backup
