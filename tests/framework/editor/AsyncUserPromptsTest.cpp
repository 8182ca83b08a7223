/*
 * Tests AsyncUserPrompts on real desktop windows and skips when no display is available. confirm
 * and showNotice return at once and open an AlertWindow as a modal component. The fixture finds
 * that box through the ModalComponentManager, reads its name, icon and buttons, clicks a button by
 * its text, and runs messages until the answer arrives and the box has gone.
 */
#include "framework/editor/AsyncUserPrompts.h"

#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    class AsyncUserPromptsTest  : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs a display";

            testing_support::allowWindowsWithoutWindowManager();
            page.setSize (400, 300);
        }

        // Returns the first modal component that is an AlertWindow, or nullptr when none is open.
        static juce::AlertWindow* openBox()
        {
            auto& modal = *juce::ModalComponentManager::getInstance();

            for (int i = 0; i < modal.getNumModalComponents(); ++i)
                if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
                    return box;

            return nullptr;
        }

        // Dispatches messages until a box is open, because the prompt appears asynchronously.
        static juce::AlertWindow& waitForBox()
        {
            EXPECT_TRUE (testing_support::runMessagesUntil ([] { return openBox() != nullptr; }));
            return *openBox();
        }

        static bool waitUntilClosed()
        {
            return testing_support::runMessagesUntil ([] { return openBox() == nullptr; });
        }

        // Button texts are returned in child order, so comparisons also check the order of the
        // buttons.
        static std::vector<juce::String> buttonTexts (juce::AlertWindow& box)
        {
            std::vector<juce::String> texts;

            for (auto* child : box.getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child))
                    texts.push_back (button->getButtonText());

            return texts;
        }

        juce::Component page;
        // The question's title becomes the box's name, and the last two strings become its
        // confirming and cancelling buttons.
        const UserPrompts::Question question { "Confirm deletion of local data", "You are absolutely sure?",
                                               "Yes, totally!", "Cancel" };
    };
}

TEST_F (AsyncUserPromptsTest, ConfirmationIsTrueOnlyForTheConfirmingButton)
{
    // One prompts object serves both rounds, so a second confirm after the first has closed must
    // work as well.
    AsyncUserPrompts prompts (page);

    for (const auto& [button, expected] : { std::pair<const char*, bool> { "Yes, totally!", true },
                                            std::pair<const char*, bool> { "Cancel", false } })
    {
        SCOPED_TRACE (button);
        std::optional<bool> answer;
        prompts.confirm (question, [&] (bool confirmed) { answer = confirmed; });
        EXPECT_FALSE (answer.has_value());   // returns before the user answers

        auto& box = waitForBox();
        EXPECT_EQ (box.getName(), question.title);
        EXPECT_EQ (box.getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ (buttonTexts (box), (std::vector<juce::String> { "Yes, totally!", "Cancel" }));

        // Clicks the button with this text. The answer then reaches the callback through the
        // message loop.
        box.triggerButtonClick (button);
        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return answer.has_value(); }));
        EXPECT_EQ (*answer, expected);
        EXPECT_TRUE (waitUntilClosed());
    }
}

TEST_F (AsyncUserPromptsTest, NoticeShowsItsButtonOrTheFrameworksDefault)
{
    AsyncUserPrompts prompts (page);

    for (const auto& [buttonText, shown] : { std::pair<const char*, const char*> { "Ok", "Ok" },
                                             std::pair<const char*, const char*> { "", "OK" } })
    {
        prompts.showNotice ({ "Local data deleted", "Local data has been deleted.", buttonText, false });

        auto& box = waitForBox();
        EXPECT_EQ (box.getName(), "Local data deleted");
        EXPECT_EQ (box.getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (buttonTexts (box), std::vector<juce::String> { shown });

        box.triggerButtonClick (shown);
        EXPECT_TRUE (waitUntilClosed());
    }
}

// The box outlives the prompts object that opened it. Clicking its button still closes the box,
// but the callback is never called.
TEST_F (AsyncUserPromptsTest, AnswerAfterThePromptsAreGoneIsDropped)
{
    auto prompts = std::make_unique<AsyncUserPrompts> (page);
    bool answered = false;
    prompts->confirm (question, [&] (bool) { answered = true; });

    auto& box = waitForBox();
    prompts.reset();
    box.triggerButtonClick ("Yes, totally!");

    EXPECT_TRUE (waitUntilClosed());
    EXPECT_FALSE (answered);
}
