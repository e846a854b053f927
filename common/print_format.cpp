// printf-compatible formatting used by every writer of the three programs.
// Integer, character, string and pointer conversions behave as C printf; the
// floating conversions write three-digit exponents and the 1.#INF family.
#include "common/print_format.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/console_tail.h"

namespace rt {
namespace {

// Destination of formatted text: a string, or a stream behind a stack buffer.
class Sink {
public:
    explicit Sink(std::string& out) : str_(&out) {}
    explicit Sink(std::FILE* out) : file_(out) {}

    // In stream mode pieces gather in buf_, and the buffer is flushed first when the next piece
    // would not fit, so the bytes keep their order. In string mode nothing is buffered.
    void append(const char* text, std::size_t len) {
        total_ += len;
        if (str_ != nullptr) {
            str_->append(text, len);
            return;
        }
        if (used_ + len > sizeof buf_) {
            flush();
            // A piece of 1024 bytes or more skips the buffer; the flush above must come first, or
            // it would overtake text still held. With 1000 bytes held, a 100-byte piece flushes
            // them and is then buffered, while a 2000-byte piece is written directly.
            if (len >= sizeof buf_) {
                write_file(text, len);
                return;
            }
        }
        std::memcpy(buf_ + used_, text, len);
        used_ += len;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    // Padding goes out in blocks of at most 64 characters, so a count of 150 becomes 64, 64 and
    // 22, and no temporary as wide as the field is needed.
    void fill(std::size_t count, char c) {
        char chunk[64];
        std::memset(chunk, c, sizeof chunk);
        while (count > 0) {
            const std::size_t n = count < sizeof chunk ? count : sizeof chunk;
            append(chunk, n);
            count -= n;
        }
    }
    // The flag is never cleared: text appended later still goes out, but finish then returns -1.
    void fail() { failed_ = true; }

    // Flushes and returns the byte count, or -1 after a failure.
    int finish() {
        // No destructor flushes, so a stream sink loses its last buffered bytes unless finish is
        // called. For a string sink used_ stays 0 and this does nothing.
        flush();
        // The total is a size_t but the result is an int, so a count above INT_MAX is reported as
        // a failure rather than wrapped.
        if (failed_ || total_ > static_cast<std::size_t>(INT_MAX)) {
            return -1;
        }
        return static_cast<int>(total_);
    }

private:
    void flush() {
        if (used_ > 0) {
            write_file(buf_, used_);
            used_ = 0;
        }
    }
    void write_file(const char* text, std::size_t len) {
        if (std::fwrite(text, 1, len, file_) != len) {
            failed_ = true;
        }
    }

    std::string* str_ = nullptr;
    std::FILE* file_ = nullptr;
    char buf_[1024];
    std::size_t used_ = 0;
    std::size_t total_ = 0;
    bool failed_ = false;
};

// The argument list, wrapped so that it can be handed on by reference.
struct Args {
    // Some platforms define va_list as an array, which decays to a pointer when passed as a
    // parameter. Inside a struct it passes by plain reference, and each va_arg in a helper
    // advances the one shared list.
    va_list ap;
};

// One parsed conversion specification.
struct Spec {
    bool minus = false;
    bool plus = false;
    bool space = false;
    bool hash = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    // At most two letters are stored, as in "hh" or "ll"; the unused places stay zero, which
    // length_of reads as no modifier.
    char length[3] = {0, 0, 0};
    char conv = 0;
};

// L has two uses: the integer conversions treat it like ll, the floating ones fetch a long double.
enum class Length { none, hh, h, l, ll, z, j, t, L };

Length length_of(const Spec& spec) {
    const char a = spec.length[0];
    const char b = spec.length[1];
    switch (a) {
    case 'h': return b == 'h' ? Length::hh : Length::h;
    case 'l': return b == 'l' ? Length::ll : Length::l;
    case 'z': return Length::z;
    case 'j': return Length::j;
    case 't': return Length::t;
    case 'L': return Length::L;
    default: return Length::none;
    }
}

// Writes `spec` back as C text with the given length modifier and conversion;
// '*' values are already resolved into numbers.
std::size_t c_spec(const Spec& spec, const char* length, char conv, bool with_width,
                   char* out) {
    std::size_t n = 0;
    out[n++] = '%';
    if (spec.minus) out[n++] = '-';
    if (spec.plus) out[n++] = '+';
    if (spec.space) out[n++] = ' ';
    if (spec.hash) out[n++] = '#';
    if (spec.zero) out[n++] = '0';
    char digits[16];
    // A width of 0 is left out because a written "0" would be read back as the zero flag.
    if (with_width && spec.width > 0) {
        const int len = std::snprintf(digits, sizeof digits, "%d", spec.width);
        std::memcpy(out + n, digits, static_cast<std::size_t>(len));
        n += static_cast<std::size_t>(len);
    }
    if (spec.precision >= 0) {
        out[n++] = '.';
        const int len = std::snprintf(digits, sizeof digits, "%d", spec.precision);
        std::memcpy(out + n, digits, static_cast<std::size_t>(len));
        n += static_cast<std::size_t>(len);
    }
    for (const char* p = length; *p != '\0'; ++p) out[n++] = *p;
    out[n++] = conv;
    out[n] = '\0';
    return n;
}

// The longest text c_spec builds here takes 30 bytes: '%', five flags, ten width digits, the
// point, ten precision digits, one length letter, the conversion and the terminating zero.
constexpr std::size_t spec_capacity = 64;

// Runs the C formatter on one conversion; falls back to the heap only for
// results longer than the stack buffer.
template <typename T>
void emit_c(Sink& sink, const char* cspec, T value) {
    // T must be the type that cspec names, since the value passes through C varargs unchecked.
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, cspec, value);
    if (n < 0) {
        sink.fail();
        return;
    }
    // snprintf returns the full length without the terminator, so 255 characters fit and 256 would
    // already be cut; the second call then formats again into a string of the exact size.
    if (static_cast<std::size_t>(n) < sizeof buf) {
        sink.append(buf, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), cspec, value);
    sink.append(big.data(), static_cast<std::size_t>(n));
}

// Pads `body` to the field width. With `zeros`, the padding goes after a
// leading sign as zeros (the '0' flag); otherwise spaces on the left, or on
// the right for the '-' flag.
void emit_padded(Sink& sink, std::string_view body, const Spec& spec, bool zeros) {
    const std::size_t width = static_cast<std::size_t>(spec.width);
    const std::size_t pad = width > body.size() ? width - body.size() : 0;
    if (pad == 0) {
        sink.append(body);
    } else if (spec.minus) {
        sink.append(body);
        sink.fill(pad, ' ');
    } else if (zeros) {
        std::size_t sign = 0;
        // The sign, or the blank of the space flag, stays in front of the zeros: "-1.5" in a width
        // of 8 becomes "-00001.5".
        if (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) sign = 1;
        sink.append(body.substr(0, sign));
        sink.fill(pad, '0');
        sink.append(body.substr(sign));
    } else {
        sink.fill(pad, ' ');
        sink.append(body);
    }
}

// ---- integers, characters, strings, pointers --------------------------------

void emit_signed(Sink& sink, const Spec& spec, Args& args) {
    // Each length fetches the argument with its own type and widens it to intmax_t, so one "j"
    // specification prints them all. Fetching with a wrong type would also misplace the arguments
    // that follow.
    std::intmax_t v = 0;
    switch (length_of(spec)) {
    // Types narrower than int arrive promoted to int, so they are fetched as int and cut back
    // here: 300 with "%hhd" prints 44.
    case Length::hh: v = static_cast<signed char>(va_arg(args.ap, int)); break;
    case Length::h: v = static_cast<short>(va_arg(args.ap, int)); break;
    case Length::l: v = va_arg(args.ap, long); break;
    case Length::ll:
    case Length::L: v = va_arg(args.ap, long long); break;
    case Length::z: v = va_arg(args.ap, std::make_signed_t<std::size_t>); break;
    case Length::j: v = va_arg(args.ap, std::intmax_t); break;
    case Length::t: v = va_arg(args.ap, std::ptrdiff_t); break;
    case Length::none: v = va_arg(args.ap, int); break;
    }
    char cspec[spec_capacity];
    c_spec(spec, "j", spec.conv, true, cspec);
    emit_c(sink, cspec, v);
}

void emit_unsigned(Sink& sink, const Spec& spec, Args& args) {
    std::uintmax_t v = 0;
    switch (length_of(spec)) {
    // The cut to unsigned char drops the promoted high bits: -1 passed for "%hhu" prints 255.
    case Length::hh: v = static_cast<unsigned char>(va_arg(args.ap, unsigned)); break;
    case Length::h: v = static_cast<unsigned short>(va_arg(args.ap, unsigned)); break;
    case Length::l: v = va_arg(args.ap, unsigned long); break;
    case Length::ll:
    case Length::L: v = va_arg(args.ap, unsigned long long); break;
    case Length::z: v = va_arg(args.ap, std::size_t); break;
    case Length::j: v = va_arg(args.ap, std::uintmax_t); break;
    case Length::t: v = va_arg(args.ap, std::make_unsigned_t<std::ptrdiff_t>); break;
    case Length::none: v = va_arg(args.ap, unsigned); break;
    }
    char cspec[spec_capacity];
    c_spec(spec, "j", spec.conv, true, cspec);
    emit_c(sink, cspec, v);
}

void emit_char(Sink& sink, const Spec& spec, Args& args) {
    if (length_of(spec) == Length::l) {
        char cspec[spec_capacity];
        c_spec(spec, "l", 'c', true, cspec);
        emit_c(sink, cspec, static_cast<std::wint_t>(va_arg(args.ap, std::wint_t)));
        return;
    }
    // The view has an explicit length of 1, so a zero character is written as a byte and not taken
    // for an end of text. The zero flag has no effect here.
    const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args.ap, int)));
    emit_padded(sink, std::string_view(&c, 1), spec, false);
}

void emit_string(Sink& sink, const Spec& spec, Args& args) {
    if (length_of(spec) == Length::l) {
        char cspec[spec_capacity];
        c_spec(spec, "l", 's', true, cspec);
        emit_c(sink, cspec, va_arg(args.ap, const wchar_t*));
        return;
    }
    const char* text = va_arg(args.ap, const char*);
    if (text == nullptr) text = "(null)";
    std::size_t len = 0;
    if (spec.precision >= 0) {
        // The length is tested before the character is read, so with a precision the text needs no
        // terminator as long as it holds that many characters.
        const std::size_t limit = static_cast<std::size_t>(spec.precision);
        while (len < limit && text[len] != '\0') ++len;
    } else {
        len = std::strlen(text);
    }
    emit_padded(sink, std::string_view(text, len), spec, false);
}

void emit_pointer(Sink& sink, const Spec& spec, Args& args) {
    char cspec[spec_capacity];
    c_spec(spec, "", 'p', true, cspec);
    emit_c(sink, cspec, va_arg(args.ap, void*));
}

// ---- floating conversions ---------------------------------------------------

bool is_exponent_style(char conv) { return conv == 'e' || conv == 'E'; }
bool is_general_style(char conv) { return conv == 'g' || conv == 'G'; }

// Rewrites the exponent of C output in place (buffer `text` of capacity `cap`)
// to at least three digits; returns the new length.
std::size_t widen_exponent(char* text, std::size_t len, std::size_t cap) {
    // Searches from the end and stops just after the 'e', at the exponent sign. For "1.5e+03" e is
    // 4, digits_at is 5 and digits is 2, so one zero goes in and the result is "1.5e+003".
    std::size_t e = len;
    while (e > 0 && text[e - 1] != 'e' && text[e - 1] != 'E') --e;
    if (e == 0 || e >= len) return len;  // no exponent (fixed style of %g)
    const std::size_t digits_at = e + 1;  // after the exponent sign
    const std::size_t digits = len > digits_at ? len - digits_at : 0;
    if (digits >= 3) return len;
    const std::size_t extra = 3 - digits;
    // The added digits and the terminator must fit in cap; otherwise the text stays as it is.
    if (len + extra + 1 > cap) return len;
    // Moving digits + 1 bytes carries the terminating zero along with the exponent digits.
    std::memmove(text + digits_at + extra, text + digits_at, digits + 1);
    std::memset(text + digits_at, '0', extra);
    return len + extra;
}

// The text of a non-finite value: "1." followed by the marker rounded or
// zero-padded to the precision the way the legacy runtime does it.
std::string non_finite_text(const Spec& spec, bool negative, bool nan) {
    std::string text;
    if (negative) {
        text += '-';
    } else if (spec.plus) {
        text += '+';
    } else if (spec.space) {
        text += ' ';
    }
    const std::string_view marker = !nan ? "#INF" : (negative ? "#IND" : "#QNAN");
    std::size_t places = 0;
    if (is_general_style(spec.conv)) {
        // For %g the precision counts significant digits, with 0 taken as 1 and 6 by default. The
        // leading "1" uses one of them, which leaves one place fewer after the point.
        const int significant = spec.precision < 0 ? 6 : (spec.precision == 0 ? 1 : spec.precision);
        places = static_cast<std::size_t>(significant - 1);
    } else {
        places = spec.precision < 0 ? 6 : static_cast<std::size_t>(spec.precision);
    }
    text += '1';
    if (places > 0 || spec.hash) text += '.';
    if (places < marker.size()) {
        const std::size_t start = text.size();
        text.append(marker.substr(0, places));
        // A cut marker is rounded as if its characters were digits: the first one dropped is
        // compared with '5' and the last one kept goes up by one. Infinity with "%.2f" keeps "#I",
        // drops 'N' and gives "1.#J"; with "%.0f" it is just "1".
        if (places > 0 && marker[places] >= '5') ++text[start + places - 1];
    } else {
        text.append(marker);
        text.append(places - marker.size(), '0');
    }
    // As %g does for finite values, trailing zeros go unless '#' is given: the default makes
    // "1.#INF0" and then "1.#INF". The leading '1' stops the loop.
    if (is_general_style(spec.conv) && !spec.hash) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (is_exponent_style(spec.conv)) text += spec.conv == 'E' ? "E+000" : "e+000";
    return text;
}

template <typename T>
void emit_finite(Sink& sink, const Spec& spec, T value, const char* length) {
    // The C library formats without a width, because widening the exponent changes the length;
    // padding follows on the final text. With "%10.2e", 1500 becomes "1.50e+03", then "1.50e+003",
    // and gets one space.
    Spec inner = spec;
    inner.minus = false;
    inner.zero = false;
    char cspec[spec_capacity];
    c_spec(inner, length, spec.conv, false, cspec);

    char buf[384];
    const int n = std::snprintf(buf, sizeof buf, cspec, value);
    if (n < 0) {
        sink.fail();
        return;
    }
    // The margin of 4 leaves room for the wider exponent and the terminator, so widen_exponent
    // does not refuse for lack of space.
    if (static_cast<std::size_t>(n) + 4 < sizeof buf) {
        std::size_t len = static_cast<std::size_t>(n);
        if (is_exponent_style(spec.conv) || is_general_style(spec.conv)) {
            len = widen_exponent(buf, len, sizeof buf);
        }
        emit_padded(sink, std::string_view(buf, len), spec, spec.zero);
        return;
    }
    // The 8 spare bytes serve the same purpose as the margin above, for results too long for the
    // stack buffer.
    std::string big(static_cast<std::size_t>(n) + 8, '\0');
    std::snprintf(big.data(), big.size(), cspec, value);
    std::size_t len = static_cast<std::size_t>(n);
    if (is_exponent_style(spec.conv) || is_general_style(spec.conv)) {
        len = widen_exponent(big.data(), len, big.size());
    }
    emit_padded(sink, std::string_view(big.data(), len), spec, spec.zero);
}

void emit_float(Sink& sink, const Spec& spec, Args& args) {
    const bool is_long = length_of(spec) == Length::L;
    long double value = 0;
    if (is_long) {
        value = va_arg(args.ap, long double);
    } else {
        // Widening a double to long double is exact, so the tests below serve both types and the
        // cast back returns the same value.
        value = va_arg(args.ap, double);
    }
    // The hexadecimal forms go to the C library whole, width included, and so do their infinities
    // and NaNs: this return comes before the 1.# texts.
    if (spec.conv == 'a' || spec.conv == 'A') {
        char cspec[spec_capacity];
        if (is_long) {
            c_spec(spec, "L", spec.conv, true, cspec);
            emit_c(sink, cspec, value);
        } else {
            c_spec(spec, "", spec.conv, true, cspec);
            emit_c(sink, cspec, static_cast<double>(value));
        }
        return;
    }
    if (!std::isfinite(value)) {
        const std::string text = non_finite_text(spec, std::signbit(value), std::isnan(value));
        emit_padded(sink, text, spec, spec.zero);
        return;
    }
    if (is_long) {
        emit_finite(sink, spec, value, "L");
    } else {
        emit_finite(sink, spec, static_cast<double>(value), "");
    }
}

// ---- the format walk ----------------------------------------------------------

// Reads a run of decimal digits, saturating at INT_MAX.
int read_count(const char*& p) {
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + (*p - '0');
        // Clamping at every digit keeps n * 10 within long long however long the run is.
        if (n > INT_MAX) n = INT_MAX;
        ++p;
    }
    return static_cast<int>(n);
}

// Parses the specification after a '%'; `p` is left after the conversion
// character. Returns false when the format ends inside the specification.
bool parse_spec(const char*& p, Spec& spec, Args& args) {
    for (;; ++p) {
        if (*p == '-') spec.minus = true;
        else if (*p == '+') spec.plus = true;
        else if (*p == ' ') spec.space = true;
        else if (*p == '#') spec.hash = true;
        else if (*p == '0') spec.zero = true;
        else break;
    }
    if (*p == '*') {
        ++p;
        const int w = va_arg(args.ap, int);
        if (w < 0) {
            spec.minus = true;
            // Negating INT_MIN would overflow, so it becomes INT_MAX. Other negative widths act as
            // the '-' flag: -5 means left aligned in 5.
            spec.width = w == INT_MIN ? INT_MAX : -w;
        } else {
            spec.width = w;
        }
    } else {
        spec.width = read_count(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            const int prec = va_arg(args.ap, int);
            // A negative '*' precision counts as none given, whereas a point with no digits reads
            // as 0 through read_count.
            spec.precision = prec < 0 ? -1 : prec;
        } else {
            spec.precision = read_count(p);
        }
    }
    if (*p == 'h' || *p == 'l') {
        spec.length[0] = *p++;
        if (*p == spec.length[0]) spec.length[1] = *p++;
    } else if (*p == 'z' || *p == 'j' || *p == 't' || *p == 'L') {
        spec.length[0] = *p++;
    }
    if (*p == '\0') return false;
    spec.conv = *p++;
    // '-' overrides '0' and '+' overrides the space flag. Settling this once lets the emitters
    // test one flag without looking at the other.
    if (spec.minus) spec.zero = false;
    if (spec.plus) spec.space = false;
    return true;
}

void emit_conversion(Sink& sink, const Spec& spec, Args& args, const char* start,
                     const char* end) {
    switch (spec.conv) {
    case 'd':
    case 'i': emit_signed(sink, spec, args); break;
    case 'u':
    case 'o':
    case 'x':
    case 'X': emit_unsigned(sink, spec, args); break;
    case 'c': emit_char(sink, spec, args); break;
    case 's': emit_string(sink, spec, args); break;
    case 'p': emit_pointer(sink, spec, args); break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': emit_float(sink, spec, args); break;
    case '%': sink.append("%", 1); break;
    default:
        // Unknown conversions (and %n, which this layer does not store
        // through) are copied as text and take no argument.
        sink.append(start, static_cast<std::size_t>(end - start));
        break;
    }
}

void run_format(Sink& sink, const char* fmt, va_list ap) {
    Args args;
    // Reading from a copy leaves the caller's list where it was; the matching va_end is below, and
    // both ways out of the loop reach it.
    va_copy(args.ap, ap);
    const char* p = fmt;
    while (*p != '\0') {
        const char* run = p;
        while (*p != '\0' && *p != '%') ++p;
        if (p > run) sink.append(run, static_cast<std::size_t>(p - run));
        if (*p == '\0') break;
        const char* start = p++;
        Spec spec;
        // A format that ends inside a specification has its tail copied as text, so "50%" prints
        // "50%".
        if (!parse_spec(p, spec, args)) {
            sink.append(start, static_cast<std::size_t>(p - start));
            break;
        }
        emit_conversion(sink, spec, args, start, p);
    }
    va_end(args.ap);
}

}  // namespace

std::string vformat(const char* fmt, va_list args) {
    std::string out;
    Sink sink(out);
    run_format(sink, fmt, args);
    // No finish is needed, because a string sink has already stored all its text in out.
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

int vfprint(std::FILE* out, const char* fmt, va_list args) {
    Sink sink(out);
    run_format(sink, fmt, args);
    return sink.finish();
}

int fprint(std::FILE* out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int n = vfprint(out, fmt, args);
    va_end(args);
    return n;
}

// The console's last lines are kept (console_tail.h).
int print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The whole text is built first so that the same bytes go to note_console_text and to stdout.
    // The tail is noted before the write, so it has the text even when the write fails.
    std::string text;
    Sink sink(text);
    run_format(sink, fmt, args);
    va_end(args);
    note_console_text(text);
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return -1;
    // The sink is on a string, so this writes nothing and gives the byte count, or -1 if a
    // conversion failed.
    return sink.finish();
}

}  // namespace rt
