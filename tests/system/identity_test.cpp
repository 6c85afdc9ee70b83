/*
 * Exercises the device identity calls: text getters and setters, the firmware build date, uptime,
 * readiness and the managed device list. Plain text accessors are lines of one table that becomes
 * rows for check_global, while behaviour particular to one call has its own test. A test prepares
 * settings, events, files or failures through the fixture, makes the call, then compares status,
 * output and sometimes the posted events. Outputs often start with a value that differs from the
 * expected one, so a call that writes nothing is noticed. ManagedDevices builds on the same
 * fixture and turns a list file into a vector of records.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "axmor.h"
#include "support/accessors.hpp"

namespace {

using axtest::Events;
using TextReader = int (*)(PXCTX *, char *, size_t);
using TextWriter = int (*)(PXCTX *, const char *);

class Identity : public axtest::AccessorEnv {
protected:
    // The '#' fill makes a missing terminator visible: the text would then run on into '#'
    // characters, and strnlen still stops at 256 instead of reading past the buffer. A wrong
    // status is reported but does not end the test, so the text is returned in either case.
    std::string read_text(TextReader reader, int expected_status = AX_OK) {
        char buf[256];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(reader(ctx, buf, sizeof buf), expected_status);
        return std::string(buf, strnlen(buf, sizeof buf));
    }
};

using axtest::Source;

// One accessor whose text is the same when written, stored and read. The events are those expected
// when a write changes the value, so they stay empty on a row without a writer.
struct TextAccessor {
    const char *name;
    TextReader read;
    TextWriter write;  // null for read-only identity
    Source source;
    const char *key;
    Events events_on_change;
};

// Several getters may share a key: DeviceID and DeviceUUID both read device::uuid, and of the two
// on device::modelNumber only DeviceModelNumber has a writer. Rows with Source::event take their
// value from an event instead of a setting.
const TextAccessor kTextAccessors[] = {
    {"DeviceID", Ax_GetDeviceID, nullptr, Source::setting, "device::uuid", {}},
    {"DeviceUUID", Ax_GetDeviceUUID, nullptr, Source::setting, "device::uuid", {}},
    {"DeviceSerialNumber", Ax_GetDeviceSerialNumber, nullptr, Source::setting, "device::serial_number", {}},
    {"DeviceMacAddress", Ax_GetDeviceMacAddress, nullptr, Source::setting, "device::mac_addr", {}},
    {"ProductClass", Ax_GetProductClass, nullptr, Source::setting, "device::product_class", {}},
    {"ModelBase", Ax_GetModelBase, nullptr, Source::setting, "device::model_base", {}},
    {"DeviceModelBase", Ax_GetDeviceModelBase, nullptr, Source::setting, "device::model_base", {}},
    {"ModelNumber", Ax_GetModelNumber, nullptr, Source::setting, "device::modelNumber", {}},
    {"DeviceModelNumber", Ax_GetDeviceModelNumber, Ax_SetDeviceModelNumber, Source::setting, "device::modelNumber",
     {"soft_sku_changed"}},
    {"DeviceModelDescription", Ax_GetDeviceModelDescription, nullptr, Source::setting, "device::modelDescription",
     {}},
    {"DeviceType", Ax_GetDeviceType, nullptr, Source::setting, "device::deviceType", {}},
    {"Manufacturer", Ax_GetManufacturer, nullptr, Source::setting, "device::manufacturer", {}},
    {"ManufacturerURL", Ax_GetManufacturerURL, nullptr, Source::setting, "device::manufacturerURL", {}},
    {"ManufactureDate", Ax_GetManufactureDate, nullptr, Source::setting, "device::manufacturerDate", {}},
    {"HardwareRevision", Ax_GetHardwareRevision, nullptr, Source::setting, "device::hw_revision", {}},
    {"HardwareVendorName", Ax_GetHardwareVendorName, nullptr, Source::setting, "hardware_vendor_name", {}},
    {"OUI", Ax_GetOUI, nullptr, Source::setting, "OUI", {}},
    {"FirmwareVersion", Ax_GetFirmwareVersion, nullptr, Source::setting, "fwup_firmware_version", {}},
    {"Hostname", Ax_GetHostname, Ax_SetHostname, Source::setting, "hostname",
     {"dhcp_client-renew", "dns-restart", "mdnsd-restart", "lan-restart"}},
    {"FirstUseDate", Ax_GetFirstUseDate, nullptr, Source::setting, "first_use_date", {}},
    {"ProvisionCode", Ax_GetProvisionCode, Ax_SetProvisionCode, Source::setting, "provision_code", {}},
    {"GatewayProductClass", Ax_GetGatewayProductClass, nullptr, Source::event, "gateway_CLASS", {}},
    {"GatewaySerialNumber", Ax_GetGatewaySerialNumber, nullptr, Source::event, "gateway_SN", {}},
    {"GatewayOUI", Ax_GetGatewayOUI, nullptr, Source::event, "gateway_OUI", {}},
    {"KaltrixOUI", Ax_GetKaltrixOUI, nullptr, Source::event, "kaltrix_oui", {}},
    {"ModelURL", Ax_GetModelURL, nullptr, Source::event, "device_model_url", {}},
    {"ModelName", Ax_GetModelName, nullptr, Source::event, "model_name", {}},
};

TEST_F(Identity, TextAccessorsReadTheirSourceAndWritersPostOnlyOnChange) {
    std::vector<axtest::Accessor> rows;
    for (const TextAccessor &row : kTextAccessors) {
        // The row's name is part of the value, so rows on one key expect different texts: "value
        // of DeviceID" cannot pass for "value of DeviceUUID".
        const std::string value = std::string("value of ") + row.name;
        // The same text is given as the stored and as the expected value, since these accessors
        // convert nothing. The writer starts out null and stays so for read-only rows.
        axtest::Accessor a{row.name, row.key, nullptr, value, row.events_on_change, axtest::reads(row.read), value};
        if (row.write != nullptr) {
            // The lambda owns a copy of the text, because it runs from check_global after this
            // iteration's value is gone. Taking c_str() inside the call keeps the pointer tied to
            // that copy.
            a.write = [write = row.write, value](PXCTX *c, uint32_t) { return write(c, value.c_str()); };
        }
        a.source = row.source;
        a.text = axtest::text_getter(row.read);
        rows.push_back(a);
    }
    check_global(rows);
}

TEST_F(Identity, RefusedHostnameWritePostsNothing) {
    fail(PXCTX_OP_SET, "hostname");
    EXPECT_EQ(Ax_SetHostname(ctx, "router"), AX_ERR_WRITE);
    // No event may follow a refused write, or services would be told to restart for a name that
    // was not stored.
    EXPECT_EQ(events(), Events{});
}

TEST_F(Identity, ProvisionCodeWriteIsLoggedAndNullChangesNothing) {
    put("provision_code", "old");
    // Null is accepted with AX_OK and is logged like a real write; only the stored value shows
    // that nothing was set.
    EXPECT_EQ(Ax_SetProvisionCode(ctx, nullptr), AX_OK);
    EXPECT_TRUE(logged("[tr69x/Ax_SetProvisionCode] set provision code"));
    EXPECT_EQ(get("provision_code"), "old");
}

TEST_F(Identity, KaltrixOUIClearsTheBufferEvenWhenTheEventCannotBeRead) {
    char buf[8] = "stale";
    fail(PXCTX_OP_GET_EVENT, "kaltrix_oui");
    EXPECT_EQ(Ax_GetKaltrixOUI(ctx, buf, sizeof buf), AX_ERR_EVENT_READ);
    // Compares all eight bytes, not just the string: a getter that only zeroed the first byte
    // would leave "tale" behind it and fail here.
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));
}

TEST_F(Identity, FirmwareBuildDateFormatsUtcAndCutsToTheBuffer) {
    struct Case {
        const char *stored;
        const char *formatted;
    };
    // The stored text is a count of seconds since 1970 in UTC: 86400 is exactly one day. Text
    // without a number counts as 0, a negative count goes back before 1970, and a count too large
    // becomes 2147483647, the last second of the table.
    const Case cases[] = {
        {"86400", "1970-01-02 00:00:00"},
        {"1700000000", "2023-11-14 22:13:20"},
        {"not a number", "1970-01-01 00:00:00"},
        {"-1", "1969-12-31 23:59:59"},
        {"99999999999", "2038-01-19 03:14:07"},  // a 32-bit count, saturated
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        put("fwup_firmware_date", c.stored);
        EXPECT_EQ(read_text(Ax_GetFirmwareBuildDate), c.formatted);
    }
    put("fwup_firmware_date", "86400");
    // Eleven bytes hold the ten characters of the date and the terminator, so the time of day is
    // cut off. The shortened text still comes with AX_OK.
    char date_only[11];
    ASSERT_EQ(Ax_GetFirmwareBuildDate(ctx, date_only, sizeof date_only), AX_OK);
    EXPECT_STREQ(date_only, "1970-01-02");
    int32_t seconds = 0;
    ASSERT_EQ(Ax_GetFirmwareBuildDateAsInteger(ctx, &seconds), AX_OK);
    EXPECT_EQ(seconds, 86400);
}

TEST_F(Identity, FirmwareBuildDateLeavesTheBufferAloneWhenThereIsNoDate) {
    char buf[8] = "keep";
    EXPECT_EQ(Ax_GetFirmwareBuildDate(ctx, buf, sizeof buf), AX_ERR_READ);  // never stored
    EXPECT_STREQ(buf, "keep");
    put("fwup_firmware_date", "86400");
    // Now a date is stored but cannot be read. Status and untouched buffer must be the same as for
    // a date never stored, unlike Ax_GetKaltrixOUI, which clears its buffer on failure.
    fail(PXCTX_OP_GET, "fwup_firmware_date");
    EXPECT_EQ(Ax_GetFirmwareBuildDate(ctx, buf, sizeof buf), AX_ERR_READ);
    EXPECT_STREQ(buf, "keep");
}

TEST_F(Identity, UpTimeIsTheWholeSecondsOfTheFirstNumber) {
    // The 7 shows whether the call wrote anything. A missing or unusable file still gives AX_OK,
    // so a caller has to initialise the variable itself to tell the cases apart.
    uint32_t seconds = 7;
    EXPECT_EQ(Ax_GetUpTime(&seconds), AX_OK);  // no /proc/uptime
    EXPECT_EQ(seconds, 7u);

    write_file("/proc/uptime", "12345 6789\n");  // no period: nothing to take
    EXPECT_EQ(Ax_GetUpTime(&seconds), AX_OK);
    EXPECT_EQ(seconds, 7u);

    // The digits before the first period are the result: 12345.67 gives 12345, cut and not
    // rounded, and the second number is ignored.
    write_file("/proc/uptime", "12345.67 54321.00\n");
    EXPECT_EQ(Ax_GetUpTime(&seconds), AX_OK);
    EXPECT_EQ(seconds, 12345u);
    EXPECT_EQ(Ax_GetUpTime(nullptr), AX_ERR_NULL_ARG);
}

TEST_F(Identity, DeviceIsReadyOnlyWhenLanStartedAndZestReady) {
    struct Case {
        const char *lan;
        const char *zest;
        bool ready;
    };
    // Both words must match exactly, as the trailing space in "ready " shows. Two empty events
    // mean not ready, not an error.
    const Case cases[] = {
        {"started", "ready", true},
        {"started", "starting", false},
        {"started", "ready ", false},
        {"stopped", "ready", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lan) + "/" + c.zest);
        put_event("lan-status", c.lan);
        put_event("zest-status", c.zest);
        // Starting from the opposite of the expected answer means the call has to write the result
        // in each case.
        bool ready = !c.ready;
        EXPECT_EQ(Ax_IsDeviceReady(ctx, &ready), AX_OK);
        EXPECT_EQ(ready, c.ready);
    }
}

TEST_F(Identity, DeviceReadinessReadsZestOnlyAfterLanStarted) {
    bool ready = true;
    put_event("lan-status", "starting");
    fail(PXCTX_OP_GET_EVENT, "zest-status");
    EXPECT_EQ(Ax_IsDeviceReady(ctx, &ready), AX_OK);  // the failing read is never made
    EXPECT_FALSE(ready);

    // With LAN started the zest read is made and fails. Ready is set to true again first, so the
    // false below proves that the call clears it on an error too.
    put_event("lan-status", "started");
    ready = true;
    EXPECT_EQ(Ax_IsDeviceReady(ctx, &ready), AX_ERR_EVENT_READ);
    EXPECT_FALSE(ready);

    fail(PXCTX_OP_GET_EVENT, "lan-status");
    EXPECT_EQ(Ax_IsDeviceReady(ctx, &ready), AX_ERR_EVENT_READ);
}

class ManagedDevices : public Identity {
protected:
    // Writes the content as the list file, runs the call and returns the records. It expects
    // AX_OK, so it does not suit calls that should fail.
    std::vector<AxManagedDevice> list(const std::string &content) {
        write_file("/tmp/ManageDevs.list", content);
        // An impossible pointer and a count of 99 must both be overwritten. The check below ties
        // them together: the array is null exactly when the count is 0.
        AxManagedDevice *devices = reinterpret_cast<AxManagedDevice *>(1);
        uint32_t count = 99;
        EXPECT_EQ(Ax_GetManageDevs(&devices, &count), AX_OK);
        EXPECT_EQ(devices == nullptr, count == 0);
        std::vector<AxManagedDevice> found(devices, devices + count);
        // The array belongs to the caller and is released with free, here after the records have
        // been copied into the vector.
        std::free(devices);
        return found;
    }
};

TEST_F(ManagedDevices, SplitsEachLineIntoSixColumns) {
    // The second line has no newline at its end and carries a seventh column; it must still give a
    // full record, with "extra" dropped.
    const auto found = list("node-a==12==Living room==router==aa:bb:cc:dd:ee:ff==online\n"
                            "node-b==7==Attic==extender==11:22:33:44:55:66==offline==extra");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0].column1, "node-a");
    EXPECT_STREQ(found[0].column2, "12");
    EXPECT_STREQ(found[0].column3, "Living room");
    EXPECT_STREQ(found[0].column4, "router");
    EXPECT_STREQ(found[0].column5, "aa:bb:cc:dd:ee:ff");
    EXPECT_STREQ(found[0].column6, "online");
    EXPECT_STREQ(found[1].column1, "node-b");
    EXPECT_STREQ(found[1].column6, "offline");  // ends at a further separator
}

TEST_F(ManagedDevices, SkipsLinesWithoutColumnTwoOrThree) {
    // A record needs text in columns 2 and 3, while columns 4 to 6 may be absent and are then
    // empty. In "a===b==c" the first two signs are the separator, which leaves "=b" and so an
    // empty column 2.
    const auto found = list("a====c==d==e==f\n"  // empty column 2
                            "a==b\n"             // no column 3
                            "id==x==\n"          // column 3 empty at the line end
                            "a===b==c\n"         // column 2 starts with "=": nothing before it
                            "\n"
                            "kept==1==c\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].column1, "kept");
    EXPECT_STREQ(found[0].column3, "c");  // the last column present ends at the line end
    EXPECT_STREQ(found[0].column4, "");
}

TEST_F(ManagedDevices, CutsEachColumnToItsField) {
    // Each text is longer than its field keeps, for example 1030 characters against 1023 in column
    // 1 and 25 against 17 in column 5. The excess is dropped and must not spill into the next
    // column. The whole line is 1263 characters, shorter than the overlong one tested further
    // down.
    const std::string long1(1030, 'h'), long3(70, 'c'), long4(70, 'd'), long5(25, 'e'), long6(50, 'f');
    const auto found = list(long1 + "==abcdefgh==" + long3 + "==" + long4 + "==" + long5 + "==" + long6 + "\n" +
                            "x==ab=cd==y\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].column1, std::string(1023, 'h'));
    EXPECT_STREQ(found[0].column2, "abcdef");
    EXPECT_EQ(found[0].column3, std::string(63, 'c'));
    EXPECT_EQ(found[0].column4, std::string(63, 'd'));
    EXPECT_EQ(found[0].column5, std::string(17, 'e'));
    EXPECT_EQ(found[0].column6, std::string(39, 'f'));
    EXPECT_STREQ(found[1].column2, "ab");  // column 2 also ends at a single "="
}

TEST_F(ManagedDevices, ALineEndsAtANulByte) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL; as a plain C string the content would end at
    // "hidden". The first line then has no column 2 and is skipped, and the second ends after
    // column 3.
    const auto found = list("hidden\0==1==c\n"s + "kept==1==c\0==d==e==f\n"s);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].column1, "kept");
    EXPECT_STREQ(found[0].column4, "");
    EXPECT_STREQ(found[0].column6, "");
}

TEST_F(ManagedDevices, AnOverlongLineNeverLendsItsRestToAnotherRecord) {
    // If the line were read in pieces and its rest taken for a new line, "==tail==forged==x" would
    // have text in columns 2 and 3 and count as a record. The two lines together must give exactly
    // one.
    const std::string line = std::string(1279, 'a') + "==tail==forged==x\n";
    EXPECT_TRUE(list(line + "ok==1==2\n").size() == 1u);
}

TEST_F(ManagedDevices, EmptyOrMissingListGivesNoArray) {
    EXPECT_TRUE(list("").empty());
    EXPECT_TRUE(list("only==\n==\n").empty());
    // The file is removed and the call made directly, because list() would write it again. A
    // missing file must give the same result as one without a usable line.
    std::remove(path("/tmp/ManageDevs.list").c_str());
    AxManagedDevice *devices = reinterpret_cast<AxManagedDevice *>(1);
    uint32_t count = 5;
    EXPECT_EQ(Ax_GetManageDevs(&devices, &count), AX_OK);
    EXPECT_EQ(devices, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(ManagedDevices, AFifoPlantedAsTheListGivesNoDevicesInsteadOfAHang) {
    // Opening a FIFO for reading normally blocks until a writer opens it, and no writer comes
    // here. mkfifo fails if the path exists, so the list must not have been written before.
    ASSERT_EQ(::mkfifo(path("/tmp/ManageDevs.list").c_str(), 0666), 0);
    AxManagedDevice *devices = reinterpret_cast<AxManagedDevice *>(1);
    uint32_t count = 5;
    EXPECT_EQ(Ax_GetManageDevs(&devices, &count), AX_OK);
    EXPECT_EQ(devices, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(ManagedDevices, NullArgumentsAreRefused) {
    AxManagedDevice *devices = nullptr;
    uint32_t count = 0;
    // A missing output is AX_ERR_SYSTEM here, not the AX_ERR_NULL_ARG that Ax_GetUpTime returns.
    EXPECT_EQ(Ax_GetManageDevs(nullptr, &count), AX_ERR_SYSTEM);
    EXPECT_EQ(Ax_GetManageDevs(&devices, nullptr), AX_ERR_SYSTEM);
}

}  // namespace
