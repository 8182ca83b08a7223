/*
 * Keeps one process-wide set of embedded typefaces, made lazily. getInstance reads an atomic
 * pointer without locking. Only when that pointer is null does it make the set under fontSetLock,
 * with a flag that stops a nested call from making a second set. It then registers deleteInstance
 * with the process-wide clean-up. deleteInstance nulls the pointer and deletes the set under the
 * same lock. The static font and typeface helpers go through getInstance and fall back to a
 * default font, or to null, when it returns no set.
 */
#include "framework/lookandfeel/EmbeddedFonts.h"

#include "framework/processor/ProcessWideCleanup.h"
#include "framework/processor/ProcessWideState.h"
#include "resources/Resources.h"

#include <mutex>

namespace
{
    // The set, and whether it is being made (under fontSetLock).
    struct InstanceHolder
    {
        std::atomic<EmbeddedFonts*> instance { nullptr };
        // Set while the constructor runs. The lock is re-entrant, so a nested getInstance on the
        // same thread gets past it, sees this flag and returns null.
        bool constructing = false;
    };

    InstanceHolder& getHolder()
    {
        // A function-local static, initialised once and thread-safely on the first call.
        static InstanceHolder holder;
        return holder;
    }

    struct FaceData
    {
        const char* data;
        int size;
    };

    // Ordered like Face, so entry i is the data for face i.
    constexpr std::array<FaceData, EmbeddedFonts::numFaces> faceData {{
        { BinaryData::opensanslightwebfont_ttf, BinaryData::opensanslightwebfont_ttfSize },
        { BinaryData::opensanslightitalicwebfont_ttf, BinaryData::opensanslightitalicwebfont_ttfSize },
        { BinaryData::opensansregularwebfont_ttf, BinaryData::opensansregularwebfont_ttfSize },
        { BinaryData::opensansitalicwebfont_ttf, BinaryData::opensansitalicwebfont_ttfSize },
        { BinaryData::opensanssemiboldwebfont_ttf, BinaryData::opensanssemiboldwebfont_ttfSize },
        { BinaryData::opensanssemibolditalicwebfont_ttf, BinaryData::opensanssemibolditalicwebfont_ttfSize },
        { BinaryData::opensansboldwebfont_ttf, BinaryData::opensansboldwebfont_ttfSize },
        { BinaryData::opensansbolditalicwebfont_ttf, BinaryData::opensansbolditalicwebfont_ttfSize },
    }};

    void registerCleanupOnce()
    {
        static std::once_flag registered;
        // Adds deleteInstance to the clean-up list at most once, however often getInstance
        // succeeds.
        std::call_once (registered, [] { ProcessWideCleanup::add (&EmbeddedFonts::deleteInstance); });
    }
}

EmbeddedFonts::EmbeddedFonts()
{
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = juce::Typeface::createSystemTypefaceFor (faceData[i].data, static_cast<size_t> (faceData[i].size));
}

EmbeddedFonts::~EmbeddedFonts()
{
    auto* self = this;
    // The pointer is cleared only if it still points here; after deleteInstance has nulled it, the
    // exchange fails and changes nothing.
    getHolder().instance.compare_exchange_strong (self, nullptr);

    // The faces are released from the last to the first.
    for (auto i = faces.size(); i > 0; --i)
        faces[i - 1] = nullptr;
}

EmbeddedFonts* EmbeddedFonts::getInstance()
{
    auto& holder = getHolder();

    // This acquire load pairs with the release store below, so a set found here is fully
    // constructed.
    if (auto* existing = holder.instance.load (std::memory_order_acquire))
        return existing;

    EmbeddedFonts* result = nullptr;

    {
        const juce::ScopedLock sl (fontSetLock);
        // Checked again under the lock, because another thread may have made the set since the
        // first load.
        result = holder.instance.load (std::memory_order_acquire);

        if (result == nullptr && ! holder.constructing)
        {
            holder.constructing = true;
            // The guard clears the flag even if the constructor throws; the exception then leaves
            // the pointer null.
            const juce::ScopeGuard clearMark { [&holder] { holder.constructing = false; } };
            result = new EmbeddedFonts();
            holder.instance.store (result, std::memory_order_release);
        }
    }

    // Outside fontSetLock, so the clean-up list never waits inside it.
    if (result != nullptr)
        registerCleanupOnce();

    return result;
}

EmbeddedFonts* EmbeddedFonts::getInstanceWithoutCreating() noexcept
{
    return getHolder().instance.load (std::memory_order_acquire);
}

void EmbeddedFonts::deleteInstance()
{
    auto& holder = getHolder();
    const juce::ScopedLock sl (fontSetLock);
    // The pointer is null before the delete runs, so the destructor's compare-exchange finds
    // nothing to clear.
    delete holder.instance.exchange (nullptr, std::memory_order_acq_rel);
}

juce::Typeface::Ptr EmbeddedFonts::getTypeface (Face face) const
{
    // Checked in debug builds only.
    jassert (face >= 0 && face < numFaces);
    return faces[static_cast<size_t> (face)];
}

juce::Typeface::Ptr EmbeddedFonts::getSharedTypeface (Face face)
{
    if (auto* fonts = getInstance())
        return fonts->getTypeface (face);

    // Null only when getInstance returned no set.
    return nullptr;
}

juce::Font EmbeddedFonts::makeFont (Face face, float height)
{
    if (auto typeface = getSharedTypeface (face))
    {
        juce::Font font (typeface);
        font.setHeight (height);
        return font;
    }

    // Without a set, the font uses the default typeface at the same height.
    return juce::Font (height);
}

juce::Font EmbeddedFonts::getRegularFont (float height)   { return makeFont (regular, height); }
juce::Font EmbeddedFonts::getSemiBoldFont (float height)  { return makeFont (semiBold, height); }
juce::Font EmbeddedFonts::getBoldFont (float height)      { return makeFont (bold, height); }

juce::Typeface::Ptr EmbeddedFonts::getRegularTypeface()   { return getSharedTypeface (regular); }
juce::Typeface::Ptr EmbeddedFonts::getSemiBoldTypeface()  { return getSharedTypeface (semiBold); }
juce::Typeface::Ptr EmbeddedFonts::getBoldTypeface()      { return getSharedTypeface (bold); }
