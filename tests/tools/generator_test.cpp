// The table generator: every parameter shape it accepts converts in and out (through a front end built on a
// header of all of them), and a declaration it cannot convert stops the build with the header line.
#include <climits>
#include <filesystem>
#include <fstream>

#include "process.hpp"
#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace axtest {
namespace {

// Runs the front end as a separate process, so each test sees only what a shell user would: the
// exit status, standard output and standard error. Status 64 is what these tests expect for
// arguments the front end refuses.
class Kinds : public Env {
protected:
    // The arguments come in by value, so putting the program path in front never changes the
    // caller's vector. That lets a test reuse one base list for several runs.
    Finished kinds(std::vector<std::string> args) {
        args.insert(args.begin(), tool_path("axctl_kinds"));
        return run(args);
    }
};

TEST_F(Kinds, EveryScalarWidthConvertsAtItsLimits) {
    // One word for each parameter, in order. The echoed line is normalized and not a copy of the
    // input: true comes back as 1 and 0x10 as 16.
    const Finished in = kinds({"KindScalarsIn", "-128", "65535", "-9223372036854775808", "18446744073709551615",
                               "0.25", "1.5", "true", "-3", "0x10", "2"});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(in.out, "-128 65535 -9223372036854775808 18446744073709551615 0.25 1.5 1 -3 16 2\n");

    // The function name sits at index 0, so the index of a word equals the 1-based position of its
    // parameter, and Row::at can be used directly as that index.
    const std::vector<std::string> base = {"KindScalarsIn", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    struct Row {
        std::size_t at;
        std::string word, says;
    };
    // Most words lie just past a limit: 9223372036854775808 is one more than the int64 maximum.
    // 1e39 is a fine double but exceeds the float maximum of about 3.4e38, so the float range
    // needs its own check. 0x1p has an exponent letter without digits, so a parser that stops at
    // the longest valid prefix must still notice the rest.
    const Row refused[] = {
        {1, "-129", "out of range for int8"}, {2, "65536", "out of range for uint16"},
        {3, "9223372036854775808", "out of range for int64"}, {4, "18446744073709551616", "out of range"},
        {5, "1e999", "out of range for double"}, {6, "1e39", "out of range for float"},
        {7, "maybe", "not a boolean"}, {5, "0x1p", "not a number"},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.word);
        // A fresh copy for each row keeps exactly one word different from the base. The message is
        // checked besides the status, because 64 alone would not tell which word was refused.
        std::vector<std::string> args = base;
        args[row.at] = row.word;
        const Finished f = kinds(args);
        EXPECT_EQ(f.status, 64);
        EXPECT_NE(f.err.find(row.says), std::string::npos) << f.err;
    }

    // The width of long depends on the platform, so the expected h is computed from LONG_MIN while
    // the fixed-width values are written out. e=0.1 requires a short decimal form, not the long
    // expansion of the nearest double.
    EXPECT_EQ(kinds({"KindScalarsOut"}).out,
              "a=-128\nb=65535\nc=-9223372036854775808\nd=18446744073709551615\ne=0.1\nf=1.5\ng=1\nh=" +
                  std::to_string(LONG_MIN) + "\nj=2\n");
}

TEST_F(Kinds, ArraysOfTextsNumbersAndRecordsGoIn) {
    // The elements are joined with '|', so the bar at the end shows that the empty third text
    // arrived as an element of its own. No words at all give an empty array, not an error.
    EXPECT_EQ(kinds({"KindTextsIn", "a", "b c", ""}).out, "a|b c|\n");
    EXPECT_EQ(kinds({"KindTextsIn"}).out, "\n");
    EXPECT_EQ(kinds({"KindFixedTextsIn", "x", "1234567"}).out, "x|1234567\n");
    EXPECT_EQ(kinds({"KindFixedTextsIn", "12345678"}).status, 64);  // does not fit char[8] with its NUL
    EXPECT_EQ(kinds({"KindSumIn", "1", "2", "-30000"}).out, "-29997\n");
    EXPECT_EQ(kinds({"KindSumIn", "1", "--"}).out, "1\n");
    EXPECT_EQ(kinds({"KindSumIn", "1", "--", "2"}).status, 64);  // "--" ends the array: 2 is one word too many
    // 257 wraps to 1 in a uint8_t, so narrowing the count without a check would pass a believable
    // count of 1. The refusal has to be made on the full element count.
    const std::vector<std::string> too_many(257, "1");
    std::vector<std::string> sum = {"KindSumIn"};
    sum.insert(sum.end(), too_many.begin(), too_many.end());
    const Finished overflow = kinds(sum);  // a uint8_t count holds at most 255
    EXPECT_EQ(overflow.status, 64);
    EXPECT_NE(overflow.err.find("257 elements do not fit a count of type uint8"), std::string::npos) << overflow.err;
    // A field given again starts the next record; fields not given are zero.
    EXPECT_EQ(kinds({"KindRecordsIn", "label=a", "port=1", "label=b", "weight=2.5", "port=3", "port=4"}).out,
              "a:1:0|b:3:2.5|:4:0\n");
    // A count before its array is the number of records given; the text after the array follows "--".
    EXPECT_EQ(kinds({"KindPortsAfterCount", "port=1", "port=2", "--", "ab"}).out, "2003\n");
    // A leading "--" closes an array with no records, so the count is 0. Both results fit 1000
    // times the text length plus the sum of the ports: 2 * 1000 + 1 + 2 = 2003 above, and 3 * 1000
    // + 0 = 3000 here.
    EXPECT_EQ(kinds({"KindPortsAfterCount", "--", "abc"}).out, "3000\n");
}

TEST_F(Kinds, NestedRecordsAndFieldArraysGoInAndComeOut) {
    // The record comes back changed, which proves it went through the function: texts in upper
    // case, numbers one higher, the boolean flipped. Each mac byte also goes up by one, so the
    // last one wraps from ff to 00. Fields left out start at zero and therefore come back as 1, or
    // as an empty text.
    const Finished f = kinds({"KindNested", "names[0]=ab", "values[1]=5", "single=7", "mac=0102030405ff", "on=1",
                              "inner.port=80", "inner.weight=0.5", "inner.label=in", "pair[1].label=p1"});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.out,
              "names[0]=AB\nnames[1]=\nnames[2]=\nvalues[0]=1\nvalues[1]=6\nsingle=8\nmac=020304050600\non=0\n"
              "inner.port=81\ninner.weight=1.5\ninner.label=IN\npair[0].port=1\npair[0].weight=1\npair[0].label=\n"
              "pair[1].port=1\npair[1].weight=1\npair[1].label=P1\n");
    struct Row {
        std::string word, says;
    };
    // Each row breaks one rule of the path syntax: an array field needs an index, a single field
    // takes none, a nested record is reached only through its fields, and the index must be a
    // number within the array. "01020" has five digits, so it cannot be split into whole bytes.
    const Row refused[] = {
        {"names=ab", "names has 3 elements: give names[0] to names[2]"},
        {"names[3]=ab", "names has 3 elements"},
        {"single[0]=1", "give no index"},
        {"inner=1", "inner is a record: give inner.<field>"},
        {"inner.nope=1", "AxKindInner has no field 'nope'"},
        {"inner.port.x=1", "names no field"},
        {"mac=01020", "hexadecimal"},
        {"pair[x].port=1", "bad index"},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.word);
        const Finished bad = kinds({"KindNested", row.word});
        EXPECT_EQ(bad.status, 64);
        EXPECT_NE(bad.err.find(row.says), std::string::npos) << bad.err;
    }
}

TEST_F(Kinds, CallerAndLibraryAllocatedArraysComeOutUpToTheirCount) {
    // With --count 2 the function delivers two of its entries; without the option all three come
    // out. The number of list lines must agree with the count that is printed.
    EXPECT_EQ(kinds({"--count", "2", "KindFixedTextsOut"}).out, "list[0]=t0\nlist[1]=t1\ncount=2\n");
    EXPECT_EQ(kinds({"KindFixedTextsOut"}).out, "list[0]=t0\nlist[1]=t1\nlist[2]=t2\ncount=3\n");
    EXPECT_EQ(kinds({"KindAllocated", "2"}).out,
              "count=2\nitems[0].port=0\nitems[0].weight=0\nitems[0].label=\n"
              "items[1].port=10\nitems[1].weight=0\nitems[1].label=\n");
    // An empty result still prints its count, so a script can tell zero elements from no output.
    EXPECT_EQ(kinds({"KindAllocated", "0"}).out, "count=0\n");
    EXPECT_EQ(kinds({"KindAllocatedNumbers", "3"}).out, "values[0]=0\nvalues[1]=1\nvalues[2]=2\ncount=3\n");
}

TEST_F(Kinds, NamedValuesGoInAsWordsOrNumbersAndComeOutAsWords) {
    // The results in this test fix the numbers behind the words: low is 0, high is 1 and top_most
    // is 5.
    EXPECT_EQ(kinds({"KindLevel", "high"}).out, "high\n");
    EXPECT_EQ(kinds({"KindLevel", "TOP_MOST"}).out, "top_most\n");  // any case
    EXPECT_EQ(kinds({"KindLevel", "1"}).out, "high\n");
    EXPECT_EQ(kinds({"KindLevel", "7"}).out, "7\n");  // a number without a name stays a number
    // A number without a name stays a bare number in JSON too, so a reader of the output must
    // accept both this form and the object with word and number.
    const Finished js = kinds({"--json", "KindLevel", "-3"});
    EXPECT_NE(js.out.find("\"out\":{\"echo\":-3}"), std::string::npos) << js.out;
    // JSON gives a named value's word and its number.
    EXPECT_NE(kinds({"--json", "KindLevel", "low"}).out.find("\"out\":{\"echo\":{\"word\":\"low\",\"number\":0}}"),
              std::string::npos);
    const Finished bad = kinds({"KindLevel", "middle"});
    EXPECT_EQ(bad.status, 64);
    EXPECT_NE(bad.err.find("'middle' is not a number nor one of low|high|top_most"), std::string::npos) << bad.err;
    EXPECT_NE(kinds({"help", "KindLevel"}).out.find("usage: axctl KindLevel <level:low|high|top_most>\n"),
              std::string::npos);

    // The sum is taken over the numbers behind the words, 0 + 5 + 1 = 6, and the copies come back
    // as words even for the element given as 1.
    EXPECT_EQ(kinds({"KindLevels", "low", "top_most", "1"}).out,
              "copies[0]=low\ncopies[1]=top_most\ncopies[2]=high\ncopy_count=3\nsum=6\n");
    // One bad element refuses the whole call; the good ones before it are not passed on alone.
    EXPECT_EQ(kinds({"KindLevels", "low", "middle"}).status, 64);
}

// call NAME '{json}' fills every shape from one object named after the parameters, and checks each type.
TEST_F(Kinds, NamedJsonArgumentsFillEveryShape) {
    // Arrays may be shorter than their field: names gives one of three texts, and the others stay
    // empty. The empty object in pair holds the place of element 0, so the label p1 lands in
    // element 1.
    const Finished nested = kinds({"--json", "call", "KindNested",
                                   R"({"in": {"names": ["ab"], "values": [0, 5], "single": 7, "mac": "0102030405ff",
                                        "on": true, "inner": {"port": 80, "weight": 0.5, "label": "in"},
                                        "pair": [{}, {"label": "p1"}]}})"});
    // Stops the test here, because searching the output of a failed call would only add misleading
    // failures.
    ASSERT_EQ(nested.status, 0) << nested.err;
    // Out records come back as objects named after their fields, field arrays as JSON arrays.
    EXPECT_NE(nested.out.find(R"("out":{"out":{"names":["AB","",""],"values":[1,6],"single":8,"mac":"020304050600",)"
                              R"("on":false,"inner":{"port":81,"weight":1.5,"label":"IN"},"pair":[{"port":1,)"),
              std::string::npos)
        << nested.out;

    // The last member has two uses: in the first table it is the exact standard output, in the
    // refused table a part of the error message.
    struct Row {
        std::string function, json, out;
    };
    // The 64-bit limits in the KindScalarsIn row must survive exactly. A double holds integers
    // exactly only up to 2^53, so a JSON reader that turned every number into a double would fail
    // this row. In KindLevels, words and plain numbers may be mixed in one array.
    const Row rows[] = {
        {"KindRecordsIn", R"({"items": [{"label": "a", "port": 1}, {"port": 4}]})", "a:1:0|:4:0\n"},
        {"KindTextsIn", R"({"names": ["a", "b c", ""]})", "a|b c|\n"},
        {"KindFixedTextsIn", R"({"list": ["x", "1234567"]})", "x|1234567\n"},
        {"KindSumIn", R"({"values": []})", "0\n"},
        {"KindLevels", R"({"levels": ["low", 5, "HIGH"]})", "copies[0]=low\ncopies[1]=top_most\ncopies[2]=high\ncopy_count=3\nsum=6\n"},
        {"KindOptional", R"({"value": null})", "null\n"},
        {"KindOptional", R"({"value": 2.5})", "5\n"},
        {"KindScalarsIn", R"({"a": -128, "b": 65535, "c": -9223372036854775808, "d": 18446744073709551615,
                             "e": 0.25, "f": 1.5, "g": true, "h": -3, "i": 16, "j": 2})",
         "-128 65535 -9223372036854775808 18446744073709551615 0.25 1.5 1 -3 16 2\n"},
        {"KindStatus", R"({"status": 0})", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.function + " " + row.json);
        std::vector<std::string> args = {"call", row.function};
        if (!row.json.empty()) args.push_back(row.json);
        const Finished f = kinds(args);
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_EQ(f.out, row.out);
    }

    const Row refused[] = {
        {"KindNested", R"({"in": {"names": "ab"}})", "in: names: expects an array of at most 3 elements"},
        {"KindNested", R"({"in": {"inner": {"port": "80"}}})", "in: inner: port: expects a number, not string"},
        {"KindNested", R"({"in": {"inner": {"nope": 1}}})", "in: inner: AxKindInner has no field 'nope'"},
        {"KindNested", R"({"in": {"on": 1}})", "in: on: expects true or false, not a number"},
        {"KindNested", R"({"in": {"mac": "zz"}})", "in: mac: 'zz' is not hexadecimal"},
        {"KindNested", R"({"in": [1]})", "in: expects an object of AxKindOuter, not array"},
        {"KindNested", R"({"out": {}, "in": {}, "sum": 1})", "unknown argument 'sum'"},
        {"KindRecordsIn", R"({"items": [{"label": "123456789"}]})", "items: [0]: label: '123456789' is longer than 7"},
        {"KindRecordsIn", R"({"items": {"label": "a"}})", "items: expects an array, not object"},
        {"KindRecordsIn", R"({"items": [], "buf": "x"})", "unknown argument 'buf'"},  // an out value
        {"KindTextsIn", R"({"names": ["a\u0000b"]})", "holds a NUL byte"},
        {"KindTextsIn", R"({"names": [1]})", "names: expects a text, not a number"},
        {"KindLevels", R"({"levels": ["middle"]})", "levels: [0]: 'middle' is not a number nor one of low|high|top_most"},
        {"KindLevel", R"({"level": true})", "level: expects a number or one of low|high|top_most, not a boolean"},
        {"KindScalarsIn", R"({"a": 128})", "a: '128' is out of range for int8"},
        {"KindSumIn", R"({"values": [1.5]})", "values: [0]: '1.5' is not a number"},
        {"KindStatus", R"([0])", "the arguments are one JSON object"},
        {"KindStatus", R"({"status": 0} {})", "the arguments are no JSON: "},
        {"KindAllocatedNumbers", "", "missing argument 'n'"},  // no object is no argument
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.json);
        std::vector<std::string> args = {"call", row.function};
        // An empty json member means that the argument is left off entirely. Passing an empty word
        // instead would test how bad JSON is handled, not the missing argument.
        if (!row.json.empty()) args.push_back(row.json);
        const Finished f = kinds(args);
        EXPECT_EQ(f.status, 64);
        // A refused call must leave standard output empty, so that a script reading it never takes
        // part of a result for a whole one.
        EXPECT_EQ(f.out, "");
        EXPECT_NE(f.err.find(row.out), std::string::npos) << f.err;
    }
    EXPECT_NE(kinds({"call", "KindStatus", "{}", "{}"}).err.find("call takes the arguments as one JSON object"),
              std::string::npos);
}

TEST_F(Kinds, OptionalValuesAndRawStatuses) {
    // The function doubles its value, so 5 shows that 2.5 arrived, while the word null comes
    // through as no value and not as 0.
    EXPECT_EQ(kinds({"KindOptional", "2.5"}).out, "5\n");
    EXPECT_EQ(kinds({"KindOptional", "null"}).out, "null\n");
    // A process exit status keeps only the low eight bits, so -1 is seen as 255. The real number
    // survives only in the message.
    const Finished negative = kinds({"KindStatus", "-1"});
    EXPECT_EQ(negative.status, 255);
    EXPECT_EQ(negative.err, "axctl: Ax_KindStatus: status -1\n");
    EXPECT_EQ(kinds({"KindStatus", "13"}).err, "axctl: Ax_KindStatus: AX_ERR_SCRIPT_EXIT_4 (13)\n");
}

// Feeds small headers to the generator script itself, with no front end built from the result.
class Generator : public Env {
protected:
    Finished generate(const std::string &declarations, const std::string &output) {
        const std::string header = root + "/bad.h";
        std::ofstream(header) << "#include \"axmor/core.h\"\n" << declarations;
        return run({tool_path("python"), tool_path("generator"), "--output", output, tool_path("core_header"), header});
    }
};

TEST_F(Generator, RefusesWhatItCannotConvertNamingTheHeaderLine) {
    struct Row {
        std::string declaration, says;
        int line = 2;  // of the header, below its #include
    };
    // Many rows have no reference comment and still expect another error, so the shape of a
    // declaration has to be judged before its comment. Even the repeated Ax_F, uncommented both
    // times, must be reported as a duplicate. A section banner does not count as a reference
    // comment. The pattern AX_T* is refused because it fits both AX_T_A and AX_TX_A, while
    // AX_NOPE_* fits nothing; both get the same message.
    const Row rows[] = {
        {"AX_API int Ax_F(PXCTX *ctx, char *buf) AX_NOEXCEPT;",
         "Ax_F: cannot handle parameter 'char *buf': a text out buffer is followed by its size_t size"},
        {"AX_API int Ax_F(PXCTX *ctx, FILE *f) AX_NOEXCEPT;", "unknown type 'FILE'"},
        {"typedef struct AxR { int32_t a; } AxR;\nAX_API int Ax_F(PXCTX *ctx, AxR r) AX_NOEXCEPT;",
         "records are passed by pointer", 3},
        {"typedef struct AxR { int32_t a; } AxR;\nAX_API int Ax_F(AxR **r) AX_NOEXCEPT;",
         "a library-allocated array needs a count pointer next to it", 3},
        {"AX_API int Ax_F(PXCTX *ctx, long double d) AX_NOEXCEPT;", "'long double' is not supported"},
        {"AX_API int Ax_F(PXCTX *ctx, int (*callback)(int)) AX_NOEXCEPT;", "unsupported declarator"},
        {"AX_API int Ax_F(PXCTX *ctx, int) AX_NOEXCEPT;", "declaration without a name"},
        {"AX_API void Ax_F(PXCTX *ctx) AX_NOEXCEPT;", "returns 'void'"},
        {"AX_API int Helper(PXCTX *ctx) AX_NOEXCEPT;", "'Helper' is not named Ax_"},
        {"AX_API int Ax_F(PXCTX *ctx) AX_NOEXCEPT;\nAX_API int Ax_F(PXCTX *ctx) AX_NOEXCEPT;", "already declared", 3},
        {"typedef struct AxP { char *name; } AxP;", "AxP.name: pointers cannot be shown or passed"},
        {"typedef union AxU { int32_t a; } AxU;", "unions are not supported"},
        {"typedef struct AxB { unsigned flag : 1; } AxB;", "bit-fields are not supported"},
        {"int helper(void);", "cannot handle the declaration"},
        // The reference comment: present, and what it names exists.
        {"AX_API int Ax_F(PXCTX *ctx) AX_NOEXCEPT;", "Ax_F has no reference comment above it"},
        {"/* ---- A section ---- */\nAX_API int Ax_F(PXCTX *ctx) AX_NOEXCEPT;", "Ax_F has no reference comment", 3},
        {"/* Posts on change. */\nAX_API int Ax_F(PXCTX *ctx) AX_NOEXCEPT;", "names no event in double quotes", 3},
        {"/* Mode (\"m\"), level: AX_T_*. */\nAX_API int Ax_F(PXCTX *ctx, int mode) AX_NOEXCEPT;",
         "gives values to 'level', which is no parameter", 3},
        {"/* Mode, mode: AX_NOPE_*. */\nAX_API int Ax_F(PXCTX *ctx, int mode) AX_NOEXCEPT;",
         "'AX_NOPE_*' does not name one enumeration", 3},
        {"enum { AX_T_A = 0, AX_T_B = 1 };\nenum { AX_TX_A = 0 };\n/* Mode, mode: AX_T*. */\n"
         "AX_API int Ax_F(PXCTX *ctx, int mode) AX_NOEXCEPT;",
         "'AX_T*' does not name one enumeration", 5},
        {"enum { AX_T_A = 0, AX_T_B = 1 };\n/* Name, name: AX_T_*. */\n"
         "AX_API int Ax_F(PXCTX *ctx, const char *name) AX_NOEXCEPT;",
         "'name' takes no enumeration value", 4},
        {"enum { AX_T_A = 0, AX_T_B = 1 };\ntypedef struct AxR { char name[8]; int32_t mode; } AxR;\n"
         "/* Record, r.name: AX_T_*. */\nAX_API int Ax_F(PXCTX *ctx, const AxR *r) AX_NOEXCEPT;",
         "'r.name' is no integer field of a record parameter", 5},
        {"enum { AX_T_A = 0, AX_T_B = 1 };\n/* Mode, mode.level: AX_T_*. */\n"
         "AX_API int Ax_F(PXCTX *ctx, int mode) AX_NOEXCEPT;",
         "'mode.level' is no integer field of a record parameter", 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.declaration);
        const std::string output = root + "/table.cpp";
        const Finished f = generate(row.declaration + "\n", output);
        EXPECT_EQ(f.status, 1);
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the script's name.
        EXPECT_EQ(f.err.rfind("gen_axctl_table: ", 0), 0u) << f.err;
        EXPECT_NE(f.err.find("bad.h:" + std::to_string(row.line) + ": "), std::string::npos) << f.err;
        EXPECT_NE(f.err.find(row.says), std::string::npos) << f.err;
        // A table left behind after a failure could pass for an up-to-date one in the next build.
        // All rows share this path, so a file left by one row would also fail the rows after it.
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(Generator, WrappedDeclarationKeepsItsCommentAsHelp) {
    const std::string output = root + "/table.cpp";
    // Covers a declaration spread over three lines, below a comment of two lines that itself
    // follows a section banner.
    const Finished f = generate(
        "/* ---- A section ---- */\n"
        "/* Reads the thing\n   over two lines. */\n"
        "AX_API int Ax_Wrapped(PXCTX *ctx,\n                      uint32_t radio,\n"
        "                      char *buf, size_t size) AX_NOEXCEPT;\n",
        output);
    // Without a successful run there may be no table to read, so the test stops here.
    ASSERT_EQ(f.status, 0) << f.err;
    std::ifstream in(output);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The table is C++ source, so the line break of the comment must appear there as a backslash
    // and an n. The indentation of the second line is dropped, and the section banner does not
    // become part of the help.
    EXPECT_NE(table.find("{\"Ax_Wrapped\", \"Reads the thing\\nover two lines.\""), std::string::npos) << table;
    // The indexes follow the C parameters: ctx takes place 0, radio 1 and buf 2. The size is read
    // through index 2 as well, because it belongs to the buffer and is not an argument of its own.
    EXPECT_NE(table.find("return Ax_Wrapped(a.ctx(), a.value<uint32_t>(1), a.ptr<char>(2), "
                         "static_cast<size_t>(a.size(2)));"),
              std::string::npos);
}

}  // namespace
}  // namespace axtest
