#pragma once

#include "framework/editor/AsyncUrl.h"

#include <functional>

class ParamController;

//==============================================================================
// An editor's check for a newer version of the product. It asks the maker's version service,
// keeps the answer in the product settings and the editor's view of it: the latest known
// version and whether an update is available (for the update banner and the settings page).
//
// Answers are handled on the request thread while it holds the message-manager lock, so the
// state here is read and written as if on the message thread. Destroying the check cancels a
// running request; nothing is called afterwards.
class UpdateCheck  : private AsyncUrl::Listener
{
public:
    // The maker's version service; asked with "p" = the product name. It answers with the
    // latest version as dot-separated numbers, or a text beginning with "Unknown".
    static constexpr const char* versionServiceAddress = "https://www.quorvane.com/api/version";

    // Product settings that keep the last answered check.
    static constexpr const char* settingsSection = "last_update_check";
    static constexpr const char* versionKey = "version";
    static constexpr const char* timeKey = "time";             // ms since 1970, decimal

    // The own version the settings last saw.
    static constexpr const char* currentVersionSection = "current_version";

    // The automatic check waits this long after the last answered one.
    static constexpr juce::int64 automaticCheckIntervalMs = 24 * 60 * 60 * 1000;

    UpdateCheck (ParamController& settings, const juce::String& productName,
                 const juce::String& ownVersion,
                 const juce::String& serviceAddress = versionServiceAddress);

    // Asks the service now, unless a check is running (then false). The user's own request.
    bool startUpdateCheck();

    // As startUpdateCheck, but only when the automatic check is due.
    bool startAutomaticCheck();

    bool isCheckRunning() const                             { return updateRequest.isRequestRunning(); }

    // True when no check has been answered within the interval before nowMs (also when the
    // stored time is unreadable or lies ahead of nowMs, as after a clock change).
    bool isAutomaticCheckDue (juce::int64 nowMs);

    // At an editor's start: when the settings last saw another own version (an update was
    // installed), the own version is stored as both the current and the latest; a stored latest
    // version then becomes the latest known one. Nothing is available until a check says so.
    void takeStoredVersion();

    // Compares the stored latest version with the own one, token by token as numbers: a newer
    // one makes an update available; a differing one becomes the latest version.
    void updateVersionState();

    // This build's version, and the newest one known.
    const juce::String& getOwnVersion() const noexcept     { return ownVersion; }
    const juce::String& getLatestVersion() const noexcept  { return latestVersion; }
    bool isUpdateAvailable() const noexcept                 { return updateAvailable; }

    // The update banner has been shown.
    void clearUpdateAvailable() noexcept                    { updateAvailable = false; }

    // The settings page's update status after an answer: empty after a stored answer,
    // "http error status: " and the status code after a failure, notAVersionText after a reply
    // that is no version (a portal's login page comes with status 200, which is no error code).
    // Called under the message-manager lock.
    std::function<void (const juce::String& statusText)> onUpdateStatus;

    static constexpr const char* notAVersionText = "the answer was not a version number";

    // Whether a reply (blanks around it ignored) may be kept as a version: 1 to 8 decimal
    // numbers joined by dots, 32 characters at most. Anything else (a portal's login page,
    // an error text) is not an answer.
    static bool isVersionReply (const juce::String& reply);

private:
    void asyncUrlFinished (AsyncUrl&, const juce::String& text) override;
    void asyncUrlFailed (AsyncUrl&, const juce::String& statusText) override;
    void reportStatus (const juce::String& text);

    ParamController& settings;
    const juce::String ownVersion;
    const juce::URL requestUrl;
    juce::String latestVersion;
    bool updateAvailable = false;

    // Last, so that it goes first: its destruction ends a running request before anything
    // an answer would touch is gone.
    AsyncUrl updateRequest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheck)
};
