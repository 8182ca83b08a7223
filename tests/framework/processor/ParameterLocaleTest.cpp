#include "framework/processor/NumberText.h"

#include "ParameterTextCases.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace
{
    // Switches the whole process to a locale and back.
    class ScopedLocale
    {
    public:
        explicit ScopedLocale (const char* name)
            : previous (std::setlocale (LC_ALL, nullptr)),
              active (std::setlocale (LC_ALL, name) != nullptr) {}

        ~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }

        bool isActive() const noexcept { return active; }

    private:
        std::string previous;
        bool active;
    };
}

// A host may set a locale whose decimal separator is a comma; stored texts must not change.
TEST (ParameterLocale, TextsAndParsingAreTheSameUnderACommaLocale)
{
    ScopedLocale german ("de_DE.UTF-8");

    if (! german.isActive())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";

    char printed[16];
    std::snprintf (printed, sizeof (printed), "%.1f", 1.5);
    ASSERT_EQ (std::string (printed), "1,5") << "the locale should print a decimal comma";

    parameter_text_cases::checkTextCases();
    parameter_text_cases::checkParseCases();

    EXPECT_EQ (NumberText::formatFixed (-2.25, 2), juce::String ("-2.25"));

    double v = 0.0;
    EXPECT_TRUE (NumberText::parseLeadingNumber ("2.75", v));
    EXPECT_EQ (v, 2.75);
}
