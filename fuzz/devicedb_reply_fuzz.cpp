// The device database server's replies as the client reads them: a list of nodes or a refusal.
#include <cstddef>
#include <cstdint>

#include "protocol.hpp"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    for (bool list : {false, true}) {
        devdb::Reply reply;
        std::size_t used = 0;
        if (devdb::parse_reply(bytes, list, reply, &used) != devdb::Parse::complete) continue;
        if (used == 0 || used > bytes.size() || bytes[used - 1] != '\n' || reply.code < 0 ||
            reply.elements.size() > devdb::kMaxNodes || (!list && !reply.elements.empty()))
            __builtin_trap();
    }
    return 0;
}
