/*
 * Tests InfoBanner through its painted output, the layout of its close glyph, its mouse handling
 * and its auto-close timer. The banner reports to its owner in two ways, both captured by
 * EditorStandIn: a change broadcast asks for the banner to be closed, and an action broadcast
 * carries the banner's action text. showAsEditorDoes reproduces the editor's sizing, so the
 * geometry can be checked at scales 1, 1.25 and 1.5. recordDrawing captures the paint calls as
 * fills, text runs and glyphs.
 */
#include "framework/editor/InfoBanner.h"
#include "support/MessageLoop.h"
#include "support/RecordingContext.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <chrono>

using testing_support::recordDrawing;

namespace
{
    // Makes the close button and its look public, and keeps InfoBanner's own constructors.
    class ProbeBanner : public InfoBanner
    {
    public:
        using InfoBanner::InfoBanner;
        using InfoBanner::closeButton;
        using InfoBanner::closeButtonLook;
    };

    // What the banner tells the editor.
    struct EditorStandIn : public juce::ChangeListener,
                           public juce::ActionListener
    {
        // Joins both broadcasts here and leaves both in the destructor, so it must be destroyed
        // before the banner it refers to. Each test declares it after the banner, which gives that
        // order.
        explicit EditorStandIn (InfoBanner& b) : banner (b)
        {
            banner.addChangeListener (this);
            banner.addActionListener (this);
        }

        ~EditorStandIn() override
        {
            banner.removeChangeListener (this);
            banner.removeActionListener (this);
        }

        // Counts rather than flags, so a repeated close request shows up as 2.
        void changeListenerCallback (juce::ChangeBroadcaster*) override    { ++closeRequests; }
        void actionListenerCallback (const juce::String& message) override { actions.add (message); }

        InfoBanner& banner;
        int closeRequests = 0;
        juce::StringArray actions;
    };

    // The banner as the editor shows it over its toolbar strip.
    void showAsEditorDoes (InfoBanner& banner, float scale)
    {
        // Rounds half up. At 1.25 the height is int (35.5) = 35 and the width int (500.5) = 500.
        // At 1.5 the banner is 42 by 600.
        const int toolbarHeight = static_cast<int> (28.0f * scale + 0.5f);
        banner.setSize (static_cast<int> (400.0f * scale + 0.5f), toolbarHeight);
        banner.setScale (scale);
        // setSize triggers a layout only when the size changes, so resized() is called directly to
        // lay out again with the new scale.
        banner.resized();
        banner.setVisible (true);
    }
}

TEST (InfoBannerTest, FillIsTheColourLightenedTwoThirdsInSinglePrecision)
{
    // Components c become int(255 - (255 - c) * 0.33333334f); in double precision 0, 3 and 255 - 3k
    // would come out one lower.
    const struct
    {
        juce::uint32 colour, painted;
    } cases[] {
        { 0xff9acd32, 0xffddeebau },        // 221, 238, 186
        { 0xff000000, 0xffaaaaaau },        // 170
        { 0xffffffff, 0xffffffffu },
        { 0xff0003fe, 0xffaaabfeu },        // 170, 171, 254
        { 0x80ff0000, 0x80ffaaaau },        // alpha kept
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (static_cast<juce::int64> (c.colour)).toStdString());
        // Checked twice: through lightened directly, and as the painted fill, which must be the
        // first fill and cover the whole banner.
        EXPECT_EQ (InfoBanner::lightened (juce::Colour (c.colour)).getARGB(), c.painted);

        // An empty action and a time of 0 give a banner with no click action and no auto-close
        // timer.
        InfoBanner banner (juce::Colour (c.colour), "Plugin latency changed to 512 samples.", {}, 0);
        showAsEditorDoes (banner, 1.0f);
        const auto recording = recordDrawing (banner.getWidth(), banner.getHeight(), [&] (juce::Graphics& g) { banner.paint (g); });

        ASSERT_FALSE (recording->fills.empty());
        EXPECT_EQ (recording->fills.front().getColour().getARGB(), c.painted);
        EXPECT_EQ (recording->fills.front().getBounds(), banner.getLocalBounds().toFloat());
    }
}

TEST (InfoBannerTest, TextBoxAndCloseGlyphAtTheThreeScales)
{
    const struct
    {
        float scale;
        juce::Rectangle<int> glyph;     // on a banner of n(400) by n(28)
        // 360 times the scale: 450 at 1.25 and 540 at 1.5.
        int textWidth;
    } cases[] {
        { 1.0f, { 377, 3, 20, 22 }, 360 },
        { 1.25f, { 471, 4, 25, 27 }, 450 },
        { 1.5f, { 565, 5, 30, 33 }, 540 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        ProbeBanner banner (juce::Colour (0xff9acd32), "Version 1.2 now available! Click here to open the product page.",
                            "updateNotificationBanner_download", 0);
        // The look's scale is set to 7 first, so the check below proves that showAsEditorDoes sets
        // it to the case's scale.
        banner.closeButtonLook.scale = 7.0f;
        showAsEditorDoes (banner, c.scale);

        EXPECT_EQ (banner.closeButton.getBounds(), c.glyph);
        EXPECT_EQ (banner.closeButton.getButtonText(), juce::String::charToString (0xf00d));
        EXPECT_EQ (&banner.closeButton.getLookAndFeel(), &banner.closeButtonLook);
        EXPECT_EQ (banner.closeButtonLook.scale, c.scale);

        // The same scale again still reaches the glyph's look.
        banner.closeButtonLook.scale = 7.0f;
        banner.setScale (c.scale);
        EXPECT_EQ (banner.closeButtonLook.scale, c.scale);

        const auto recording = recordDrawing (banner.getWidth(), banner.getHeight(), [&] (juce::Graphics& g) { banner.paint (g); });
        const auto runs = recording->getTextRuns();
        // At least a white run and a black run. The first run and the last are the two passes.
        ASSERT_GE (runs.size(), 2u);

        // A white pass one pixel lower, then black, 6 pixels from the left at every scale.
        EXPECT_EQ (runs.front().colour.getARGB(), 0x7fffffffu);
        EXPECT_EQ (runs.back().colour.getARGB(), 0xff000000u);
        EXPECT_FLOAT_EQ (runs.back().font.getHeight(), 15.5f * c.scale);
        EXPECT_EQ (runs.back().getStyle(), "Regular");

        // -1 marks a colour whose first glyph has not been seen yet. That first glyph gives the
        // colour's start x and baseline.
        float blackStart = -1.0f, whiteStart = -1.0f, blackBaseline = 0.0f, whiteBaseline = 0.0f;

        for (const auto& glyph : recording->glyphs)
        {
            // Any glyph that is not opaque black is counted in the white pair.
            auto& start = glyph.colour.getARGB() == 0xff000000u ? blackStart : whiteStart;
            auto& baseline = glyph.colour.getARGB() == 0xff000000u ? blackBaseline : whiteBaseline;

            if (start < 0.0f)
            {
                start = glyph.origin.x;
                baseline = glyph.origin.y;
            }

            // Cut short with an ellipsis before the close glyph's corner.
            const float right = glyph.origin.x + glyph.font.getStringWidthFloat (juce::String::charToString (glyph.character));
            // Each glyph's right edge must stay inside the text box, 6 + textWidth, with half a
            // pixel to spare. At scale 1 that limit is 366.5.
            EXPECT_LE (right, 6.0f + static_cast<float> (c.textWidth) + 0.5f);
        }

        EXPECT_EQ (blackStart, 6.0f);
        EXPECT_EQ (whiteBaseline, blackBaseline + 1.0f);
        EXPECT_EQ (recording->glyphs.back().character, '.');
    }
}

TEST (InfoBannerTest, PressOnTheBodySendsTheActionOrClosesLeftOfTheGlyphCorner)
{
    // The corner is the last 34 pixels at every scale; what counts is where the press began.
    const struct
    {
        // At scale 1 on a 400-pixel banner, a press 35 from the right is at x 365, outside the
        // corner, so it sends the action or, with no action, closes. A press 34 from the right, or
        // 24, does nothing either way. At 1.5 the banner is 600 wide but the corner is still 34
        // pixels.
        float scale;
        float pressFromRight;
        float releaseFromRight;
        bool hasAction;
        bool sendsAction, closes;
    } cases[] {
        { 1.0f, 35, 35, true, true, false },
        { 1.0f, 34, 34, true, false, false },
        { 1.0f, 35, 35, false, false, true },
        { 1.0f, 34, 34, false, false, false },
        { 1.0f, 24, 24, false, false, false },
        { 1.0f, 400, 400, false, false, true },
        { 1.0f, 35, 5, true, true, false },
        { 1.0f, 34, 200, true, false, false },
        { 1.5f, 35, 35, true, true, false },
        { 1.5f, 34, 34, true, false, false },
        { 1.5f, 34, 34, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.scale << " pressed " << c.pressFromRight << " from the right, released "
                                         << c.releaseFromRight << (c.hasAction ? ", with an action" : ""));
        InfoBanner banner (juce::Colour (0xff9acd32), "Version 1.2 now available!",
                           c.hasAction ? "updateNotificationBanner_download" : "", 0);
        showAsEditorDoes (banner, c.scale);
        EditorStandIn editor (banner);

        const float w = static_cast<float> (banner.getWidth());
        {
            // The inner block bounds the gesture's lifetime, and dragTo moves it before the block
            // ends.
            testing_support::MouseGesture click (banner, { w - c.pressFromRight, 10.0f });

            if (c.releaseFromRight != c.pressFromRight)
                click.dragTo ({ w - c.releaseFromRight, 10.0f });
        }

        // Both reports arrive as posted messages, so the queue is drained before the counts are
        // read.
        ASSERT_TRUE (testing_support::deliverPostedMessages());
        EXPECT_EQ (editor.actions, c.sendsAction ? juce::StringArray ("updateNotificationBanner_download") : juce::StringArray());
        EXPECT_EQ (editor.closeRequests, c.closes ? 1 : 0);
    }
}

TEST (InfoBannerTest, CloseGlyphClosesWithoutTheActionExceptWhileComponentsAnimate)
{
    for (const bool animating : { false, true })
    {
        SCOPED_TRACE (animating);
        ProbeBanner banner (juce::Colour (0xff9acd32), "Version 1.2 now available!", "updateNotificationBanner_download", 0);
        showAsEditorDoes (banner, 1.0f);
        EditorStandIn editor (banner);

        juce::Component sliding;
        sliding.setBounds (0, 0, 10, 10);
        auto& animator = juce::Desktop::getInstance().getAnimator();

        // A 5-second move keeps the animator busy for the whole check. cancelAllAnimations (false)
        // at the end stops it without moving the component to its end, so the next round starts
        // idle.
        if (animating)
            animator.animateComponent (&sliding, { 100, 0, 10, 10 }, 1.0f, 5000, false, 1.0, 1.0);

        // The click reaches the banner on a later message, and its close request on the next.
        banner.closeButton.triggerClick();
        ASSERT_TRUE (testing_support::deliverPostedMessages());
        ASSERT_TRUE (testing_support::deliverPostedMessages());

        EXPECT_TRUE (editor.actions.isEmpty());
        EXPECT_EQ (editor.closeRequests, animating ? 0 : 1);

        animator.cancelAllAnimations (false);
    }
}

TEST (InfoBannerTest, AutoCloseTimerClosesOnceAndZeroKeepsTheBanner)
{
    InfoBanner kept (juce::Colour (0xffadff2f), "Plugin latency changed to 512 samples.", {}, 0);
    // A time of 0 starts no timer at all.
    EXPECT_FALSE (kept.isTimerRunning());

    InfoBanner banner (juce::Colour (0xffadff2f), "Plugin latency changed to 512 samples.", {}, 300);
    EditorStandIn editor (banner);
    EXPECT_TRUE (banner.isTimerRunning());
    EXPECT_EQ (banner.getTimerInterval(), 300);

    // No lower bound on the time: JUCE's timer thread counts a new timer's first period from its
    // own last wake, so the first call can come early.
    ASSERT_TRUE (testing_support::runMessagesUntil ([&editor] { return editor.closeRequests > 0; }));
    EXPECT_FALSE (banner.isTimerRunning());

    // It runs once.
    testing_support::runMessagesUntil ([] { return false; }, std::chrono::milliseconds (400));
    // Waiting 400 ms, longer than the 300 ms period, would show a second close request if the
    // timer kept running.
    EXPECT_EQ (editor.closeRequests, 1);
}
