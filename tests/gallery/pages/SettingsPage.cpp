/*
 * Builds a gallery page of the settings overlay, with one picture per tab. The settings controller
 * behind it has a stored update version and last-check time. Each picture gets a fresh Page, which
 * builds the overlay with fake prompts and launcher and then sets its scale and displayed
 * settings. Storing a newer version partway through makes the Pages built after it show an update.
 * The config is released at both the start and the end of build.
 */
#include "Gallery.h"

#include "framework/editor/SettingsOverlay.h"
#include "framework/editor/UpdateCheck.h"
#include "framework/processor/ParamController.h"
#include "support/FakeUserPrompts.h"

namespace
{
    // One hour in milliseconds: 60 × 60 × 1000.
    constexpr juce::int64 hour = 3600000;

    // A page as the editor opens it: 44.1 kHz with 512 samples of latency, velocity dragging at
    // 100 %, the left button dragging continuously, daily checks on.
    struct Page
    {
        // The overlay is built in the initialiser list with the addresses of prompts and launcher.
        // Both are declared before it, so they already exist at that point and are destroyed after
        // it.
        Page (ParamController& settings, UpdateCheck& check, float scale,
              juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3)
            : overlay ("SETTINGS", "WQX Velunor", type, settings, check, &prompts, &launcher)
        {
            overlay.setScale (scale);
            overlay.setDisplayedSettings (0, 100, 0, true, scale, 512, 44100.0, false);
        }

        testing_support::FakePrompts prompts;
        testing_support::FakeLauncher launcher;
        SettingsOverlay overlay;
    };

    void build (gallery::Sheet& sheet)
    {
        const float scale = sheet.getScale();

        ParamController::releaseConfig();
        ParamController settings (nullptr, "WQX Velunor.conf");
        settings.setConfigValue (UpdateCheck::settingsSection, UpdateCheck::versionKey, "1.1.4");
        // The last check is set three hours before now, so the updates tab reads as checked three
        // hours ago.
        settings.setConfigValue (UpdateCheck::settingsSection, UpdateCheck::timeKey,
                                 juce::String (juce::Time::currentTimeMillis() - 3 * hour));
        // The check is given the same version as the stored one, so no update is known for the
        // first two rows.
        UpdateCheck check (settings, "WQX Velunor", "1.1.4");

        // Each tab gets a Page of its own, so no tab inherits another tab's selection. The caption
        // is that tab's name from tabNames.
        const auto addTabs = [&] (std::initializer_list<int> tabs)
        {
            for (const int tab : tabs)
            {
                Page page (settings, check, scale);
                page.overlay.selectTab (tab);
                sheet.add (SettingsOverlay::tabNames[(size_t) tab], page.overlay);
            }
        };

        sheet.row ("Settings page (460 x 360 at 100 %): preferences and processing");
        addTabs ({ SettingsOverlay::slidersTab, SettingsOverlay::graphicsTab, SettingsOverlay::processingTab });

        sheet.row ("Settings page: local data, updates (checked 3 hours ago), help and about");
        addTabs ({ SettingsOverlay::localDataTab, SettingsOverlay::updatesTab, SettingsOverlay::helpTab,
                   SettingsOverlay::aboutTab });

        sheet.row ("Settings page: an update known (badge by the tab), a failed check, and the AAX module's hidden page");
        // Stores a version newer than the 1.1.4 the check was given, for the next Page to pick up.
        settings.setConfigValue (UpdateCheck::settingsSection, UpdateCheck::versionKey, "1.2");
        {
            Page page (settings, check, scale);
            page.overlay.selectTab (SettingsOverlay::updatesTab);
            sheet.add ("update available", page.overlay);
            // The same page, now showing a failure status on the updates tab, gives the second
            // picture.
            page.overlay.showUpdateStatus ("http error status: 404");
            sheet.add ("check failed", page.overlay);
        }
        {
            // This Page is built as the AAX wrapper type, the only one given the AAX config tab
            // here.
            Page page (settings, check, scale, juce::AudioProcessor::wrapperType_AAX);
            page.overlay.selectTab (SettingsOverlay::aaxConfigTab);
            sheet.add ("AAX Config (never reachable)", page.overlay);
        }

        // The next page starts with the first tab again.
        Page (settings, check, scale).overlay.selectTab (SettingsOverlay::slidersTab);
        // Released again at the end, as at the start.
        ParamController::releaseConfig();
    }

    const gallery::PageRegistration page ("settings", build);
}
