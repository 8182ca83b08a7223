/*
 * Parses and formats numbers with std::from_chars and std::to_chars, which ignore the C locale,
 * plus a hand-written integer loop and rounding helpers. parseLeadingNumber adapts from_chars to
 * scanf-like input (blanks, a plus sign, trailing text) and narrows what it accepts. formatRounded
 * builds on roundHalfUp.
 */
#include "framework/processor/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace NumberText
{
    namespace
    {
        bool isBlank (char c) noexcept
        {
            // The six characters isspace counts as blank in the C locale.
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        }

        bool isDigit (char c) noexcept
        {
            return c >= '0' && c <= '9';
        }
    }

    bool parseLeadingNumber (const juce::String& text, double& result)
    {
        const char* p = text.toRawUTF8();
        // toRawUTF8 gives a terminated text, so strlen finds its end.
        const char* const end = p + std::strlen (p);

        while (p != end && isBlank (*p))
            ++p;

        // from_chars takes a minus sign itself but no plus sign.
        if (p != end && *p == '+')
        {
            ++p;

            // "+-5" is refused; without this check from_chars would read "-5" after the skipped
            // plus sign.
            if (p != end && *p == '-')
                return false;
        }

        // Points past an optional minus so the hex prefix is found after a sign too.
        const char* digits = (p != end && *p == '-') ? p + 1 : p;

        // from_chars in general format would read "0x1A" as 0 and stop at the x; refusing it keeps
        // hex out entirely.
        if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            return false;

        double value = 0.0;
        const auto [next, error] = std::from_chars (p, end, value, std::chars_format::general);

        // from_chars reports a text with no number or an out-of-range one through error; isfinite
        // rejects the "inf" and "nan" it accepts.
        if (error != std::errc() || next == p || ! std::isfinite (value))
            return false;

        // result is left untouched on every failure.
        result = value;
        return true;
    }

    int parseLeadingInteger (const juce::String& text)
    {
        const char* p = text.toRawUTF8();

        while (*p != 0 && isBlank (*p))
            ++p;

        bool negative = false;

        // Only one sign is read: "--5" stops at the second minus and gives 0.
        if (*p == '+' || *p == '-')
            negative = (*p++ == '-');

        // INT_MAX + 1 so that "-2147483648" reaches its exact magnitude; a positive value of that
        // size is clamped to INT_MAX below.
        constexpr long long limit = static_cast<long long> (std::numeric_limits<int>::max()) + 1;
        long long magnitude = 0;

        for (; isDigit (*p); ++p)
            magnitude = std::min (limit, magnitude * 10 + (*p - '0'));

        const long long value = negative ? -magnitude : magnitude;
        return static_cast<int> (juce::jlimit<long long> (std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max(),
                                                          value));
    }

    juce::String formatFixed (double x, int decimals)
    {
        // printf treats a negative precision as absent; the cap keeps the buffer bounded.
        if (decimals < 0)
            decimals = 6;

        // With 100 decimals, the largest double needs 1 sign + 309 digits + 1 point + 100 = 411
        // characters, within the 512-byte buffer.
        decimals = std::min (decimals, 100);

        std::array<char, 512> buffer;
        const auto [end, error] = std::to_chars (buffer.data(), buffer.data() + buffer.size(),
                                                 x, std::chars_format::fixed, decimals);

        // An empty text when to_chars fails.
        if (error != std::errc())
            return {};

        return juce::String (buffer.data(), static_cast<size_t> (end - buffer.data()));
    }

    int roundHalfUp (double x) noexcept
    {
        // Half-up, not away from zero: -2.5 gives floor (-2.0) = -2, and 2.5 gives 3.
        const double r = std::floor (x + 0.5);

        // NaN input stays NaN through floor; infinities are caught by the range checks below.
        if (std::isnan (r))
            return 0;

        // Compared in double before the cast, since casting an out-of-range double to int is
        // undefined.
        if (r <= static_cast<double> (std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();

        if (r >= static_cast<double> (std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();

        return static_cast<int> (r);
    }

    juce::String formatRounded (double x)
    {
        // juce::String's int constructor writes plain digits, no locale separators.
        return juce::String (roundHalfUp (x));
    }
}
