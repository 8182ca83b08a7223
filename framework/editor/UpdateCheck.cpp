/*
 * Tracks whether a newer product version exists, with the product settings as its memory between
 * sessions. startUpdateCheck sends one text request; asyncUrlFinished checks the reply, stores it
 * with the current time, derives latestVersion and updateAvailable through updateVersionState and
 * then reports through onUpdateStatus. isAutomaticCheckDue reads the stored time to space
 * automatic checks, and takeStoredVersion resets the stored latest version when the own version
 * has changed. Version numbers are compared as digit strings, so their length is unlimited.
 */
#include "framework/editor/UpdateCheck.h"

#include "framework/processor/ParamController.h"

namespace
{
    constexpr int maxVersionReplyLength = 32;
    constexpr int maxVersionReplyNumbers = 8;
    const char* const digits = "0123456789";

    // The number a version token starts with, as its decimal digits without leading zeros
    // ("" for 0 and for a token without digits). Kept as text: a stored version may hold
    // numbers of any length.
    juce::String leadingNumber (const juce::String& token)
    {
        // Example: " 007b" gives "7"; "0", "abc" and a missing token all give "", which compares
        // as zero.
        return token.trimStart().initialSectionContainingOnly (digits).trimCharactersAtStart ("0");
    }

    // Compares two numbers given as digits without leading zeros.
    int compareNumbers (const juce::String& a, const juce::String& b)
    {
        // A longer number is larger ("10" beats "9"); at equal length, plain text order matches
        // numeric order, because neither number has leading zeros.
        if (a.length() != b.length())
            return a.length() < b.length() ? -1 : 1;

        return a.compare (b);
    }
}

UpdateCheck::UpdateCheck (ParamController& settingsToUse, const juce::String& productName,
                          const juce::String& ownVersionText, const juce::String& serviceAddress)
    : settings (settingsToUse),
      ownVersion (ownVersionText),
      requestUrl (juce::URL (serviceAddress).withParameter ("p", productName)),
      latestVersion (ownVersionText)
{
    updateRequest.addListener (this);
}

bool UpdateCheck::startUpdateCheck()
{
    return updateRequest.startTextRequest (requestUrl);
}

bool UpdateCheck::startAutomaticCheck()
{
    // && stops early, so no request is sent unless the check is due.
    return isAutomaticCheckDue (juce::Time::currentTimeMillis()) && startUpdateCheck();
}

bool UpdateCheck::isAutomaticCheckDue (juce::int64 nowMs)
{
    juce::String stored;

    // A missing entry counts as due.
    if (! settings.getConfigValue (settingsSection, timeKey, stored))
        return true;

    stored = stored.trim();

    // 18 digits cannot overflow the 64-bit reading.
    if (stored.isEmpty() || stored.length() > 18 || ! stored.containsOnly (digits))
        return true;

    const auto lastCheck = stored.getLargeIntValue();
    // Example: with a stored 1000, now 500 is due (the clock went back), 1000 + 86,400,000 is due,
    // and one millisecond less is not.
    return nowMs < lastCheck || nowMs - lastCheck >= automaticCheckIntervalMs;
}

void UpdateCheck::takeStoredVersion()
{
    juce::String stored, current;
    settings.getConfigValue (settingsSection, versionKey, stored);
    settings.getConfigValue (currentVersionSection, versionKey, current);

    // A changed own version means a new build was installed; both entries take it, so a latest
    // version stored before the install no longer counts.
    if (current != ownVersion)
    {
        settings.setConfigValue (currentVersionSection, versionKey, ownVersion);
        settings.setConfigValue (settingsSection, versionKey, ownVersion);
        stored = ownVersion;
    }

    if (stored != latestVersion)
        latestVersion = stored;

    // Even when the stored version is newer, nothing is available until a check answers.
    updateAvailable = false;
}

void UpdateCheck::updateVersionState()
{
    juce::String stored;
    settings.getConfigValue (settingsSection, versionKey, stored);

    const auto storedTokens = juce::StringArray::fromTokens (stored, ".", "");
    const auto ownTokens = juce::StringArray::fromTokens (ownVersion, ".", "");

    latestVersion = ownVersion;
    updateAvailable = false;

    // Only as many tokens as the stored version has are compared. Past the end of the own version,
    // ownTokens[i] is empty, so stored "1.2.1" against own "1.2" compares "1" with "" and reports
    // an update; "1.10" against "1.9" decides on "10" versus "9".
    for (int i = 0; i < storedTokens.size(); ++i)
    {
        const auto order = compareNumbers (leadingNumber (storedTokens[i]), leadingNumber (ownTokens[i]));

        if (order != 0)
        {
            // An older stored version still becomes latestVersion, but without an update.
            updateAvailable = order > 0;
            latestVersion = stored;
            return;
        }
    }
}

bool UpdateCheck::isVersionReply (const juce::String& reply)
{
    const auto text = reply.trim();

    if (text.isEmpty() || text.length() > maxVersionReplyLength)
        return false;

    const auto numbers = juce::StringArray::fromTokens (text, ".", "");

    if (numbers.size() > maxVersionReplyNumbers)
        return false;

    for (const auto& number : numbers)
        if (number.isEmpty() || ! number.containsOnly (digits))
            return false;

    return true;
}

void UpdateCheck::asyncUrlFinished (AsyncUrl&, const juce::String& text)
{
    const auto reply = text.trim();

    // The service does not know this product (or said nothing): nothing to keep.
    if (reply.isEmpty() || reply.startsWith ("Unknown"))
    {
        updateAvailable = false;
        return;
    }

    // A reply that is no version also stores nothing.
    if (! isVersionReply (reply))
    {
        reportStatus (notAVersionText);
        return;
    }

    // The version goes in first, because updateVersionState reads it back from the settings.
    settings.setConfigValue (settingsSection, versionKey, reply);
    settings.setConfigValue (settingsSection, timeKey, juce::String (juce::Time::currentTimeMillis()));
    updateVersionState();
    // An empty status means the answer was stored.
    reportStatus ({});
}

void UpdateCheck::asyncUrlFailed (AsyncUrl&, const juce::String& statusText)
{
    reportStatus ("http error status: " + statusText);
}

void UpdateCheck::reportStatus (const juce::String& text)
{
    if (onUpdateStatus != nullptr)
        onUpdateStatus (text);
}
