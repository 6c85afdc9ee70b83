// One test body for the plain per-radio accessors of every wireless family: each row names the key a radio's
// value lives in and adapts the accessor so that values travel as text, whatever their C type.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/fixture.hpp"

namespace wltest {

using Events = std::vector<std::string>;

// Every radio index of the interface, and indices outside it.
inline const std::vector<uint32_t> kRadios = {0, 1, 2, 3, 4, 5, 6};
inline const std::vector<uint32_t> kOutsideRadios = {7, UINT32_MAX};

inline std::string prefix_of(uint32_t radio) {
    static const char *const prefixes[] = {"wl0", "wl1", "wl2", "wl3", "wl0_guest", "wl1_guest", "wl3_guest"};
    return prefixes[radio];
}

// "<prefix>_<name>", except where a radio keeps the setting under a key of its own.
inline std::function<std::string(uint32_t)> keyed(std::string name, std::map<uint32_t, std::string> own = {}) {
    return [name, own](uint32_t radio) {
        auto special = own.find(radio);
        return special != own.end() ? special->second : prefix_of(radio) + "_" + name;
    };
}

struct Sample {
    std::string value;   // the client's value, as text
    std::string stored;  // the setting's text for it
};

struct Accessor {
    std::string function;
    std::function<std::string(uint32_t)> key;
    std::function<int(PXCTX *, uint32_t, const std::string &)> set;  // empty for a read-only setting
    std::function<int(PXCTX *, uint32_t, std::string &)> get;
    Sample written;             // what the setter is given
    Sample read;                // what the getter finds stored
    std::string untouched;      // what the getter leaves when it must not write its out value
    std::set<uint32_t> live{};  // radios whose getter reads live state instead (tested on their own)
};

using TextSet = int (*)(PXCTX *, uint32_t, const char *);
using TextGet = int (*)(PXCTX *, uint32_t, char *, size_t);
using IntSet = int (*)(PXCTX *, uint32_t, int);
using IntGet = int (*)(PXCTX *, uint32_t, int32_t *);
using FlagGet = int (*)(PXCTX *, uint32_t, bool *);

inline Accessor text(std::string function, std::function<std::string(uint32_t)> key, TextSet set, TextGet get) {
    Accessor a{function, key, nullptr, nullptr, {"Home 5G", "Home 5G"}, {"Attic (2)", "Attic (2)"}, "untouched"};
    if (set) a.set = [set](PXCTX *ctx, uint32_t radio, const std::string &v) { return set(ctx, radio, v.c_str()); };
    a.get = [get](PXCTX *ctx, uint32_t radio, std::string &out) {
        char buf[128] = "untouched";
        int rc = get(ctx, radio, buf, sizeof buf);
        out = buf;
        return rc;
    };
    return a;
}

inline Accessor number(std::string function, std::function<std::string(uint32_t)> key, IntSet set, IntGet get,
                       Sample written, Sample read) {
    Accessor a{function, key, nullptr, nullptr, written, read, "777"};
    if (set) a.set = [set](PXCTX *ctx, uint32_t radio, const std::string &v) { return set(ctx, radio, std::stoi(v)); };
    a.get = [get](PXCTX *ctx, uint32_t radio, std::string &out) {
        int32_t value = 777;
        int rc = get(ctx, radio, &value);
        out = std::to_string(value);
        return rc;
    };
    return a;
}

// A two-state text: 1 stores "enabled", anything else "disabled"; "enabled" reads as 1 in any case, and the
// getter clears its flag before reading.
inline Accessor two_state(std::string function, std::function<std::string(uint32_t)> key, IntSet set, FlagGet get) {
    Accessor a{function, key, nullptr, nullptr, {"0", "disabled"}, {"1", "Enabled"}, "0"};
    a.set = [set](PXCTX *ctx, uint32_t radio, const std::string &v) { return set(ctx, radio, std::stoi(v)); };
    a.get = [get](PXCTX *ctx, uint32_t radio, std::string &out) {
        bool flag = true;
        int rc = get(ctx, radio, &flag);
        out = flag ? "1" : "0";
        return rc;
    };
    return a;
}

class PerRadio : public axtest::Env {
protected:
    std::vector<std::string> settings() {
        size_t len = 1 << 20;
        std::vector<char> all(len);
        EXPECT_NE(PXCTX_GetAll(ctx, all.data(), &len), 0);
        std::vector<std::string> entries;
        for (size_t at = 0; at < len; at += std::strlen(all.data() + at) + 1) entries.emplace_back(all.data() + at);
        return entries;
    }

    // For every radio: the getter reads the radio's key, the setter writes it and posts "wifi_config_changed"
    // only when the value changed. Outside the radio table both refuse with 6, touching nothing.
    void check(const Accessor &a) {
        for (uint32_t radio : kRadios) {
            const std::string key = a.key(radio);
            SCOPED_TRACE(a.function + ", radio " + std::to_string(radio) + ", key " + key);
            std::string value;
            if (!a.live.count(radio)) {
                put(key, a.read.stored);
                EXPECT_EQ(a.get(ctx, radio, value), AX_OK);
                EXPECT_EQ(value, a.read.value);
            }
            if (!a.set) continue;
            clear_events();
            EXPECT_EQ(a.set(ctx, radio, a.written.value), AX_OK);
            EXPECT_EQ(get(key), a.written.stored);
            EXPECT_EQ(events(), Events{"wifi_config_changed"});
            clear_events();
            EXPECT_EQ(a.set(ctx, radio, a.written.value), AX_OK);
            EXPECT_EQ(events(), Events{});
        }
        for (uint32_t radio : kOutsideRadios) {
            SCOPED_TRACE(a.function + ", radio " + std::to_string(radio));
            const std::vector<std::string> before = settings();
            clear_events();
            if (a.set) {
                EXPECT_EQ(a.set(ctx, radio, a.written.value), AX_ERR_NULL_ARG);
            }
            std::string value;
            EXPECT_EQ(a.get(ctx, radio, value), AX_ERR_NULL_ARG);
            EXPECT_EQ(value, a.untouched);
            EXPECT_EQ(settings(), before);
            EXPECT_EQ(events(), Events{});
        }
    }
};

}  // namespace wltest
