// The table that gen_axctl_table.py writes from the public headers: every exported function with its
// parameters and a thunk that calls it, the records with their field layout, and the status names.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

namespace axctl {

class Args;

enum class ScalarKind : unsigned char { Signed, Unsigned, Float, Bool };

// A number as it lies in memory: its kind and its width in bytes.
struct Scalar {
    ScalarKind kind = ScalarKind::Signed;
    unsigned char size = 0;
};

template <class T>
constexpr Scalar scalar_of() {
    if constexpr (std::is_enum_v<T>) {
        return scalar_of<std::underlying_type_t<T>>();
    } else {
        static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8, "no conversion for this type");
        static_assert(!std::is_floating_point_v<T> || sizeof(T) == sizeof(float) || sizeof(T) == sizeof(double),
                      "no conversion for this floating type");
        ScalarKind kind = std::is_same_v<T, bool>        ? ScalarKind::Bool
                          : std::is_floating_point_v<T> ? ScalarKind::Float
                          : std::is_signed_v<T>         ? ScalarKind::Signed
                                                        : ScalarKind::Unsigned;
        return {kind, static_cast<unsigned char>(sizeof(T))};
    }
}

// Text: a NUL-terminated char array; Bytes: raw bytes shown in hex; Scalar: a number; Record: a nested record.
enum class FieldKind : unsigned char { Text, Bytes, Scalar, Record };

struct Record;

struct Field {
    const char *name;
    FieldKind kind;
    Scalar scalar;         // Scalar fields
    const Record *record;  // Record fields
    std::size_t offset;
    std::size_t size;   // bytes of one element
    std::size_t count;  // elements: 1, or the extent of an array field
};

struct Record {
    const char *name;
    std::size_t size;
    const Field *fields;
    std::size_t field_count;
    std::span<const Field> members() const { return {fields, field_count}; }
};

// The named values of an enumeration: each constant's name without the prefix, in lower case
// (AX_WIFI_STATE_UP is "up"), with its value.
struct VocabularyWord {
    const char *word;
    int value;
};

struct Vocabulary {
    const char *prefix;
    const VocabularyWord *word_list;
    std::size_t word_count;
    std::span<const VocabularyWord> words() const { return {word_list, word_count}; }
};

// How the command line feeds a parameter. Size and Count are not given as words: a Size is the buffer size
// of its TextOut partner, a Count the element count (by value) or capacity (by pointer) of its partner.
enum class ParamKind : unsigned char {
    Context,      // PXCTX *: axctl's open context
    ContextOut,   // PXCTX **: the function opens a context, which axctl releases afterwards
    TextIn,       // const char *
    TextOut,      // char * with a Size partner, or char name[N] of elem_size N without one
    Size,
    ScalarIn,     // a number by value
    OptionalIn,   // const T *: a number, or the word null for a null pointer
    ScalarOut,    // pointer to a number
    PointerOut,   // T **: the caller's pointer to a number, which the function writes through or sets to null
    RecordIn,     // const T *: field=value words
    RecordOut,    // T *: printed after the call; field=value words may preset it
    ArrayIn,      // const T * with a Count partner by value
    TextArrayIn,  // const char ** with a Count partner by value
    ArrayOut,     // T * with an in/out Count partner
    AllocArray,   // T ** with an out Count partner; the array is released with free
    Count,
};

struct Param {
    const char *name;
    const char *decl;  // the C declaration, for list and help
    ParamKind kind;
    FieldKind elem;        // what the value or one element is
    Scalar scalar;         // scalar values and elements, and the type of a Size or Count
    const Record *record;  // record values and elements
    std::size_t elem_size;
    int partner;                   // index of the paired parameter, -1 when none
    const Vocabulary *vocabulary;  // the named values a number takes, or nullptr
};

// Functions that return the store's result (nonzero is success) instead of a status code; the one that
// releases the context it is given; those whose comment names an event they post.
inline constexpr unsigned kStoreResult = 1;
inline constexpr unsigned kReleasesContext = 2;
inline constexpr unsigned kPosts = 4;

struct Function {
    const char *name;
    const char *help;     // the reference comment
    const char *summary;  // its first sentence
    const char *group;    // "subsystem/family" of the header that declares it, "core" for the core's
    unsigned position;    // in the order of the headers, which is the interface order
    const Param *param_list;
    std::size_t param_count;
    unsigned flags;
    int (*call)(Args &);
    std::span<const Param> params() const { return {param_list, param_count}; }
};

struct StatusName {
    int code;
    const char *name;
};

// Sorted by name.
std::span<const Function> functions();
std::span<const StatusName> status_names();

}  // namespace axctl
