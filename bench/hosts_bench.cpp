// Ax_GetLANHosts against the per-host way of asking the tools, for 10, 100 and 1000 hosts: one call asks each
// wireless interface's station list once and reads the neighbour table at most twice, where the per-host way
// lists the stations of every interface until it finds the host, and reads the table (and probes) for each
// host. Both run the same fake tools on the same files; the processes each starts are numbered by the kernel
// (bench::processes_per_call) and reported beside the time and their ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "axmor.h"
#include "bench_store.hpp"
#include "core/command.hpp"
#include "core/system.hpp"
#include "lan/hosts.hpp"
#include "pxctx.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUnreachableEvery = 10;  // one host in ten is not reachable at first and is probed
constexpr const char *kInterfaces[] = {"ath0", "ath1"};

void spill(const fs::path &file, const std::string &text, bool program = false) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    if (program) fs::permissions(file, fs::perms::owner_all);
}

std::string mac_of(int i) {
    char mac[18];
    std::snprintf(mac, sizeof mac, "02:00:00:%02x:%02x:%02x", (i >> 16) & 0xff, (i >> 8) & 0xff, i & 0xff);
    return mac;
}
std::string address_of(int i) { return "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 2); }

// A LAN of n leased hosts, every other one a station of ath1, under a sysroot of its own with fake tools
// first on PATH that print what the router's tools print.
class Lan {
public:
    explicit Lan(int n) : hosts_(n) {
        char pattern[] = "/tmp/axmor_hosts_bench.XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        top_ = pattern;
        std::string leases, neigh, stations = "ADDR               AID CHAN TXRATE RXRATE RSSI MINRSSI MAXRSSI IDLE\n";
        for (int i = 0; i < n; ++i) {
            leases += "1900000000 " + mac_of(i) + " " + address_of(i) + " host-" + std::to_string(i) + " *\n";
            neigh += address_of(i) + " dev br0 lladdr " + mac_of(i) +
                     (i % kUnreachableEvery == 0 ? " STALE\n" : " REACHABLE\n");
            if (i % 2 == 1) stations += mac_of(i) + "    1   36 866M   780M   -42   -47     -38    0\n";
        }
        const fs::path root = top_ / "root", bin = top_ / "bin";
        spill(root / "tmp/dnsmasq.leases", leases);
        spill(root / "tmp/neigh", neigh);
        spill(root / "tmp/sta.ath1", stations);
        spill(root / "tmp/sta.ath0", "ADDR               AID CHAN TXRATE RXRATE RSSI MINRSSI MAXRSSI IDLE\n");
        spill(bin / "wlanconfig", "#!/bin/sh\nexec cat " + (root / "tmp/sta.").string() + "\"$1\"\n", true);
        spill(bin / "ip", "#!/bin/sh\nexec cat " + (root / "tmp/neigh").string() + "\n", true);
        spill(bin / "arping", "#!/bin/sh\nexit 0\n", true);
        ::setenv("AX_SYSROOT", root.c_str(), 1);
        const char *path = std::getenv("PATH");
        ::setenv("PATH", (bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
        PXCTX *ctx = bench::store();
        for (const auto &[key, value] : {std::pair{"lan_ifname", "br0"}, std::pair{"lan_wl_physical_ifnames", "ath0 ath1"}})
            if (!PXCTX_Set(ctx, nullptr, key, value, nullptr)) std::abort();
    }
    ~Lan() {
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }
    int hosts() const { return hosts_; }

private:
    fs::path top_;
    int hosts_;
};

void fast_way(PXCTX *ctx, int expected) {
    uint32_t count = 0;
    LANHost *hosts = nullptr;
    if (Ax_GetLANHosts(ctx, &count, &hosts) != AX_OK || count != static_cast<uint32_t>(expected)) std::abort();
    std::free(hosts);
}

// What the tools cost asked host by host: the station lists until one holds the host, the neighbour table,
// and for a host it does not show reachable a probe and the table once more.
void per_host_way(int hosts) {
    std::string leases;
    if (ax::read_file("/tmp/dnsmasq.leases", leases) != AX_OK) std::abort();
    int seen = 0;
    ax::lan::for_each_line(leases, ax::lan::kLeaseLineMax, [&](std::string_view line) {
        const ax::lan::LeaseFields lease = ax::lan::parse_lease_line(line);
        char mac[19], address[41];
        ax::copy_text(mac, sizeof mac, lease.mac);
        ax::copy_text(address, sizeof address, lease.address);
        for (const char *ifname : kInterfaces) {
            ax::ToolResult stations;
            (void)ax::run_tool({"wlanconfig", ifname, "list", "sta"}, stations);
            if (ax::lan::station_listed(stations.output, mac)) break;
        }
        ax::ToolResult table;
        (void)ax::run_tool({"ip", "neigh"}, table);
        if (!ax::lan::neighbour_reachable(table.output, mac)) {
            (void)ax::spawn_detached({"arping", "-I", "br0", "-c", "1", "-w", "1", address});
            table.output.clear();
            (void)ax::run_tool({"ip", "neigh"}, table);
        }
        ++seen;
        return true;
    });
    if (seen != hosts) std::abort();
}

void BM_GetLANHosts_vs_PerHost(benchmark::State &state) {
    const Lan lan(static_cast<int>(state.range(0)));
    PXCTX *ctx = bench::store();
    const auto fast = [&] { fast_way(ctx, lan.hosts()); };
    const auto per_host = [&] { per_host_way(lan.hosts()); };
    bench::compare(state, 1, per_host, fast);
    const double fast_processes = bench::processes_per_call(fast, 1), per_host_processes = bench::processes_per_call(per_host, 1);
    state.counters["processes"] = fast_processes;
    state.counters["per_host_processes"] = per_host_processes;
    state.counters["process_ratio"] = fast_processes / per_host_processes;
    ::unsetenv("AX_SYSROOT");
}
BENCHMARK(BM_GetLANHosts_vs_PerHost)->Arg(10)->Arg(100)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
