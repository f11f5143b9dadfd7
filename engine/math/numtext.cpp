// numtext.cpp -- locale-free decimal parsing for the engine's text files.
#include "engine/math/numtext.h"

// Reads decimal integers and reals from text with no locale and no overflow. num_sign skips blanks
// and one sign for both readers. num_read_int saturates at the 32-bit limits and reports where it
// stopped, and num_scan_ints chains those stop points through separators. num_read_real gathers a
// 64-bit decimal mantissa and a power-of-ten scale before converting once to double, and
// num_double_to_int turns such a real into a saturated integer.
static int num_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static int num_digit(char c) { return c >= '0' && c <= '9'; }

// Past leading blanks and an optional sign.
static const char* num_sign(const char* p, int* negative)
{
    while (num_blank(*p))
        p++;
    *negative = 0;
    if (*p == '+' || *p == '-')
        *negative = *p++ == '-';
    return p;
}

int32_t num_read_int(const char* text, const char** end)
{
    // end is set to text before any check, so every failed read reports no progress.
    if (end)
        *end = text;
    if (!text)
        return 0;
    int negative;
    const char* p = num_sign(text, &negative);
    if (!num_digit(*p))
        return 0;
    // The magnitude stops growing one past INT32_MAX so the negative limit is reachable.
    int64_t v = 0;
    while (num_digit(*p)) {
        // "-2147483648" reaches v = 2147483648 and returns INT32_MIN; "99999999999" is read to its
        // last digit but returns INT32_MAX.
        if (v <= INT64_C(2147483648))
            v = v * 10 + (*p - '0');
        p++;
    }
    if (end)
        *end = p;
    if (negative)
        return v >= INT64_C(2147483648) ? INT32_MIN : (int32_t)-v;
    return v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

int num_scan_ints(const char* text, char separator, int32_t* out, int max)
{
    if (!text || !out)
        return 0;
    const char* p = text;
    int count = 0;
    while (count < max) {
        // After the first number, a space separator accepts any run of blanks, even none, so "1-2"
        // gives 1 and -2. Any other separator must appear exactly once, and num_read_int then
        // skips blanks after it.
        if (count > 0) {
            if (separator == ' ') {
                while (num_blank(*p))
                    p++;
            } else if (*p == separator) {
                p++;
            } else {
                break;
            }
        }
        const char* after;
        int32_t v = num_read_int(p, &after);
        // The first field without digits ends the scan: "3,4,x" with ',' returns 2.
        if (after == p)
            break;
        out[count++] = v;
        p = after;
    }
    return count;
}

double num_read_real(const char* text)
{
    if (!text)
        return 0.0;
    int negative;
    const char* p = num_sign(text, &negative);
    // Up to 18 significant digits are kept exactly; the rest only move the decimal point.
    uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    int any = 0;
    while (num_digit(*p)) {
        any = 1;
        if (digits < 18) {
            mantissa = mantissa * 10 + (uint64_t)(*p - '0');
            // Leading zeros leave the mantissa 0 and are not counted, so "0.000123" keeps all of
            // its significant digits.
            if (mantissa)
                digits++;
        } else {
            scale++;
        }
        p++;
    }
    if (*p == '.') {
        p++;
        while (num_digit(*p)) {
            any = 1;
            if (digits < 18) {
                mantissa = mantissa * 10 + (uint64_t)(*p - '0');
                if (mantissa)
                    digits++;
                // Each kept fraction digit divides by ten once: "1.25" gives mantissa 125 and
                // scale -2, that is 125 / 100. Fraction digits past the 18th change nothing.
                scale--;
            }
            p++;
        }
    }
    if (!any)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        int exp_negative = 0;
        if (*q == '+' || *q == '-')
            exp_negative = *q++ == '-';
        // An exponent counts only when digits follow the e and its sign; "2e" is read as 2. e
        // stops growing at 100000, so it stays within int.
        if (num_digit(*q)) {
            int e = 0;
            while (num_digit(*q)) {
                if (e < 100000)
                    e = e * 10 + (*q - '0');
                q++;
            }
            scale += exp_negative ? -e : e;
        }
    }
    double v = (double)mantissa;
    // Powers of ten up to 1e22 are exact in a double, so most inputs round once.
    static const double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    while (scale > 0 && v != 0.0 && v < 1e308) {
        // Steps are at most 1e22, the table's largest entry. Scaling stops once v reaches 1e308 or
        // infinity, or underflows to 0.
        int step = scale > 22 ? 22 : scale;
        v *= tens[step];
        scale -= step;
    }
    while (scale < 0 && v != 0.0) {
        int step = -scale > 22 ? 22 : -scale;
        v /= tens[step];
        scale += step;
    }
    return negative ? -v : v;
}

int32_t num_double_to_int(double value)
{
    // value != value holds only for a NaN. The range tests come before the cast because converting
    // an out-of-range double to int32_t is undefined.
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)value;
}
