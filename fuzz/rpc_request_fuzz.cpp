// axmord's reading of a request body: the JSON-RPC envelope, batches, method names and the conversion of
// named params into a call's arguments (nothing is called).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char *>(data), size);
    axctl::CallOptions options;
    options.text_size = 64;  // the buffers are made, not filled
    const axmord::Request request = axmord::parse_request(body, options);
    for (const axmord::Call &call : request.calls)
        if (call.error) (void)axmord::error_response(call.id, *call.error).dump();
    return 0;
}
