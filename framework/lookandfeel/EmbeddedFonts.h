#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>

// The process-wide set of Open Sans typefaces every look and component draws its text with;
// the system never uses a system font. Made on first use and deleted when the last plug-in
// instance of the module goes (through ProcessWideCleanup); fonts made from it keep their
// typefaces alive after that. Made and deleted under fontSetLock (ProcessWideState.h, with the
// lock order).
class EmbeddedFonts
{
public:
    enum Face
    {
        light,
        lightItalic,
        regular,
        italic,
        semiBold,
        semiBoldItalic,
        bold,
        boldItalic,
        numFaces
    };

    // Makes every face from the embedded font data; throws what the framework throws.
    EmbeddedFonts();
    // Clears the process-wide pointer when it points here; takes no lock (deleteInstance does).
    ~EmbeddedFonts();

    // The set, made on first use under fontSetLock; null only when called from inside the
    // set's own construction.
    static EmbeddedFonts* getInstance();
    static EmbeddedFonts* getInstanceWithoutCreating() noexcept;
    // Under fontSetLock, takes the pointer, clears it and deletes the set.
    static void deleteInstance();

    // A font of the face at a height in pixels (the caller's scale included), clamped by the
    // framework to 0.1..10000.
    static juce::Font getRegularFont (float height);
    static juce::Font getSemiBoldFont (float height);
    static juce::Font getBoldFont (float height);

    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getSemiBoldTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    juce::Typeface::Ptr getTypeface (Face face) const;

private:
    static juce::Font makeFont (Face face, float height);
    static juce::Typeface::Ptr getSharedTypeface (Face face);

    std::array<juce::Typeface::Ptr, numFaces> faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedFonts)
};
