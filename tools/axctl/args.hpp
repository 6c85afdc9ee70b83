// The arguments of one call: converted from words before anything is called, handed to the generated
// thunk as typed pointers and values, and read back as out values afterwards.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table.hpp"
#include "value.hpp"

typedef struct PXCTX PXCTX;

namespace axctl {

struct CallOptions {
    std::size_t text_size = 65536;  // bytes of every text out buffer
    std::size_t capacity = 64;      // elements of every caller-allocated out array
};

class Args {
public:
    explicit Args(const Function &function) : fn(&function), slots(function.param_count) {}
    Args(Args &&other) noexcept;
    Args &operator=(Args &&) = delete;
    Args(const Args &) = delete;
    ~Args();  // releases the library-allocated arrays

    // Converts the words into the slots. Returns an empty text, or what is wrong (nothing is called then).
    std::string prepare(std::span<const std::string> words, const CallOptions &options);
    // The same from one JSON object that names each argument after its parameter: a missing, unknown or
    // mistyped argument is an error. A record out may be preset by its name too.
    std::string prepare_named(const nlohmann::json &given, const CallOptions &options);

    // The out values after a successful call, by parameter name.
    Value outputs() const;

    const Function &function() const { return *fn; }
    PXCTX *context = nullptr;  // axctl's context, for Context parameters
    PXCTX *opened = nullptr;   // the context that a ContextOut function opened

    // For the thunks.
    PXCTX *ctx() const { return context; }
    PXCTX **ctx_out() { return &opened; }
    const char *text(std::size_t i) const { return slots[i].text.c_str(); }
    const char **texts(std::size_t i) { return slots[i].text_ptrs.data(); }
    std::size_t size(std::size_t i) const { return slots[i].size; }
    template <class T>
    T value(std::size_t i) const {
        T v;
        std::memcpy(&v, slots[i].bytes.data(), sizeof v);
        return v;
    }
    template <class T>
    T *ptr(std::size_t i) {
        return reinterpret_cast<T *>(slots[i].bytes.data());
    }
    template <class T>
    T *optional(std::size_t i) {
        return slots[i].null ? nullptr : ptr<T>(i);
    }

private:
    struct Slot {
        std::vector<unsigned char> bytes;  // a number, a record, an array, a text buffer, an array pointer
        std::string text;
        std::vector<std::string> texts;
        std::vector<const char *> text_ptrs;
        std::size_t size = 0;               // of a text out buffer
        bool null = false;                  // an OptionalIn given as null
        std::vector<unsigned char> target;  // where a PointerOut points before the call
    };

    std::string prepare_output(std::size_t i, const CallOptions &options);
    std::string take_json_array(const Param &p, const nlohmann::json &given, Slot &slot);
    std::string set_count(std::size_t count_index, std::size_t count);
    std::string take_record(const Param &p, std::span<const std::string> words, std::size_t &at, Slot &slot);
    std::string take_array(const Param &p, std::span<const std::string> words, std::size_t &at, Slot &slot);
    std::size_t count_value(std::size_t count_index) const;
    Value element_value(const Param &p, const unsigned char *at) const;

    const Function *fn;
    std::vector<Slot> slots;
};

// The name an out value is shown under: its parameter's, but a text buffer called buf is named after the
// function (Ax_GetWiFiSSID: "wifi_ssid"), as buf says nothing of what it holds.
std::string out_name(const Function &f, const Param &p);
// "WiFiSSIDPassphrase" as lower-case words joined by underscores: "wifi_ssid_passphrase".
std::string snake_case(std::string_view name);
// "SetWiFiSSID <radio:uint32_t> <ssid:text>": the words a function takes.
std::string usage_of(const Function &f);
// The function named, with or without the "Ax_" prefix; the case is ignored when that names only one.
const Function *find_function(const std::string &name);
// "AX_ERR_READ", or nullptr for a number that names no status.
const char *status_name(int status);
// "text_in", "number_out", ...: how a parameter is given, for list --json.
const char *kind_name(ParamKind kind);

}  // namespace axctl
