/*
 * Implements the parameter base: a plain value and its normalised position are converted through a
 * linear map over minimum..maximum, which inversion flips and a breakpoint curve bends.
 * storeValueAndPosition stores the two together, then change bits are raised for consumers to
 * take. The value is stored unclamped and every read clamps it to the visible range. Text goes out
 * through getText and comes back through parseText. Snap values come from a definition, or from
 * niceDivisionCount when that is refused.
 */
#include "framework/processor/Parameter.h"

#include "framework/processor/NumberText.h"

#include <cmath>

Parameter invalidParameter ("invalid", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0);

//==============================================================================
double niceDivisionCount (double count, double low, double high, double limit)
{
    if (! std::isfinite (count) || ! std::isfinite (low) || ! std::isfinite (high))
        return 1.0;

    // Bounded: halving a positive count reaches 0 eventually whatever the limit.
    while (count > limit && count > 0.0)
        count *= 0.5;

    const double range = high - low;
    double f = std::abs (range) / count;

    // An empty range, a count of 0 or opposite signs have no step to scale.
    if (! std::isfinite (f) || f <= 0.0)
        return 1.0;

    // The loops bring f into [1, 10) and keep its decimal exponent in e, so 0.2 becomes 2 with e =
    // -1.
    int e = 0;

    while (f >= 10.0)
    {
        f /= 10.0;
        ++e;
    }

    while (f < 1.0)
    {
        f *= 10.0;
        --e;
    }

    // The nearest of 1, 2, 5 and 10 wins, and a tie keeps the earlier one; for range 10, count 100
    // and limit 90, the count is halved to 50, f = 0.2, m = 2, and 10 / 0.2 = 50 is returned.
    double m = 1.0;

    for (double candidate : { 2.0, 5.0, 10.0 })
        if (std::abs (candidate - f) < std::abs (m - f))
            m = candidate;

    return range / (std::pow (10.0, e) * m);
}

//==============================================================================
Parameter::Parameter (const juce::String& keyArg, const juce::String& nameArg, const juce::String& unitArg,
                      double minimumArg, double maximumArg, double defaultArg, int precisionArg,
                      const juce::String& optionsArg, int flagsArg)
    : typeName ("Parameter"),
      name (nameArg.isEmpty() ? keyArg : nameArg),
      unit (unitArg),
      minimum (minimumArg),
      maximum (maximumArg),
      centre ((minimumArg + maximumArg) * 0.5),
      defaultValue (defaultArg),
      rangeDefault (defaultArg),
      visibleMinimum (minimumArg),
      visibleMaximum (maximumArg),
      precision (precisionArg),
      flags (flagsArg),
      value (std::min (maximumArg, std::max (minimumArg, defaultArg)))
{
    // Only the first bar splits, so a|b|c gives key a and alternative key b|c.
    const int bar = keyArg.indexOfChar ('|');

    if (bar >= 0)
    {
        key = keyArg.substring (0, bar);
        alternativeKey = keyArg.substring (bar + 1);
    }
    else
    {
        key = keyArg;
    }

    if (optionsArg.isNotEmpty())
    {
        // Double quotes keep a bar inside a text; with four or more tokens no end or centre text
        // is set, though options keeps them all.
        options.addTokens (optionsArg, "|", "\"");

        if (options.size() == 3)
        {
            minimumText = options[0];
            centreText = options[1];
            maximumText = options[2];
        }
        else if (options.size() == 2)
        {
            minimumText = options[0];
            maximumText = options[1];
        }
        else if (options.size() == 1)
        {
            minimumText = options[0];
        }
    }

    // During construction the curve is still empty, so this is the linear position; setCurve
    // recomputes it.
    normalisedValue = Parameter::valueToNormalised (value);
}

Parameter::~Parameter() = default;

juce::String Parameter::getTypeName() const          { return typeName; }
juce::String Parameter::getKey() const               { return key; }
bool Parameter::hasAlternativeKey() const            { return alternativeKey.isNotEmpty(); }
juce::String Parameter::getAlternativeKey() const    { return alternativeKey; }
juce::String Parameter::getName() const              { return name; }
juce::String Parameter::getUnit() const              { return unit; }
int Parameter::getFlags() const                      { return flags; }

//==============================================================================
float Parameter::getNormalisedValue() const
{
    float lo = valueToNormalised (visibleMinimum);
    float hi = valueToNormalised (visibleMaximum);

    // Inversion gives the visible minimum the larger position, so the pair is swapped; visible
    // 2..8 of 0..10 gives 0.8 and 0.2 before the swap.
    if ((flags & ParameterFlags::Inverted) != 0)
        std::swap (lo, hi);

    return std::min (hi, std::max (lo, normalisedValue.load()));
}

void Parameter::setNormalisedValue (float normalised, bool force, int changeMask)
{
    const double v = normalisedToValue (normalised);

    if (! force)
    {
        // Both must match, so a different position that gives the same value, such as -0.1 and 0
        // at the minimum, is still stored.
        if (normalised == normalisedValue.load() && v == value.load())
            return;

        // A stepped parameter moved within one step keeps its position quietly.
        if (getNumSteps() != 0 && getIntValue() == NumberText::roundHalfUp (v))
            changeMask = 0;
    }

    // The pair is stored before the bits are raised, so a consumer that takes its bit reads the
    // new value.
    storeValueAndPosition (v, normalised);
    setChangeBits (changeMask);
}

float Parameter::getNormalisedStep (bool visibleRange) const
{
    const double fullLow = minimum, fullHigh = maximum;
    const double visLow = visibleMinimum, visHigh = visibleMaximum;
    const double lo = visibleRange ? visLow : fullLow;
    const double hi = visibleRange ? visHigh : fullHigh;

    // Allows one part per unit of the last shown decimal, capped near 90: precision 0 over 0..100
    // gives 100, halved to 50, a step of 2, and 1 / 50 = 0.02.
    const double count = niceDivisionCount (std::pow (10.0, static_cast<int> (precision)) * (hi - lo), lo, hi, 90.0);
    double step = 1.0 / count;

    // Scales by the visible share, so visible 0..50 of 0..100 turns 0.02 into 0.01.
    if (visibleRange && fullHigh != fullLow)
        step *= (visHigh - visLow) / (fullHigh - fullLow);

    return static_cast<float> (step);
}

double Parameter::roundToDecimals (double x, int decimals) const
{
    if ((flags & ParameterFlags::Unrounded) != 0)
        return x;

    // Halves round toward plus infinity, so 1.25 to one decimal gives 1.3 and -1.25 gives -1.2.
    const double scale = std::pow (10.0, decimals);
    return std::floor (scale * x + 0.5) / scale;
}

double Parameter::roundToPrecision (double x) const
{
    return roundToDecimals (x, precision);
}

int Parameter::getNumSteps() const
{
    return 0;
}

//==============================================================================
void Parameter::setRange (double newMinimum, double newMaximum, double newDefault, int newPrecision, bool keepValue)
{
    // A call that repeats the range, precision and range default returns here, leaving a narrowed
    // visible range and any later default untouched.
    if (newMinimum == minimum.load() && newMaximum == maximum.load()
        && newDefault == rangeDefault.load() && newPrecision == precision.load())
        return;

    // keepValue keeps the plain value and moves its position; otherwise the position is kept and
    // the value moves. Value 5 in 0..10 widened to 0..20 stays 5 at 0.25, or becomes 10 at 0.5.
    if (keepValue)
    {
        setLimits (newMinimum, newMaximum);
        precision = newPrecision;
        storeValueAndPosition (value, valueToNormalised (getValue()));
    }
    else
    {
        // Read before setLimits because it is clamped to the old visible range.
        const float n = getNormalisedValue();
        setLimits (newMinimum, newMaximum);
        precision = newPrecision;
        storeValueAndPosition (normalisedToValue (n), n);
    }

    // The default is replaced after the bits are raised, discarding any default set by setDefault.
    setChangeBits (ChangeBits::AllChanges | ChangeBits::RangeChange);
    defaultValue = newDefault;
    rangeDefault = newDefault;
}

void Parameter::setVisibleRange (double low, double high, double newDefault, int newPrecision)
{
    // The stored value is not changed; only its clamped reading can move, so both readings are
    // taken first.
    const double oldValue = getValue();
    const float oldNormalised = getNormalisedValue();

    setChangeBits (ChangeBits::VisibleRangeChange);
    precision = newPrecision;
    rangeDefault = newDefault;
    visibleMaximum = std::min (maximum.load(), high);
    visibleMinimum = std::max (minimum.load(), low);

    // Value consumers are told only when a reading moved, as when value 9 narrowed to 2..8 reads
    // 8; VisibleRangeChange is raised either way.
    if (getValue() != oldValue || getNormalisedValue() != oldNormalised)
        setChangeBits (ChangeBits::AllChanges);
}

void Parameter::setLimits (double newMinimum, double newMaximum)
{
    minimum = newMinimum;
    visibleMinimum = newMinimum;
    maximum = newMaximum;
    visibleMaximum = newMaximum;
}

//==============================================================================
void Parameter::setValue (double x, bool force)
{
    // x is stored as given but its position comes from x clamped to the full range, so 15 in 0..10
    // is stored at position 1 and reads as 10.
    const float n = valueToNormalised (x);

    if (! force && x == value.load() && n == normalisedValue.load())
        return;

    storeValueAndPosition (x, n);
    setChangeBits (ChangeBits::AllChanges);
}

void Parameter::storeValueAndPosition (double newValue, float newNormalised) noexcept
{
    for (;;)
    {
        auto version = writeVersion.load();
        value = newValue;
        normalisedValue = newNormalised;

        // Fails when another writer finished in between; the loop then reloads the version and
        // repeats both stores.
        if (writeVersion.compare_exchange_strong (version, version + 1))
            return;
    }
}

double Parameter::getDspValue() const
{
    return dspValueOf (getValue());
}

double Parameter::dspValueOf (double x) const
{
    return roundToPrecision (x);
}

int Parameter::getIntValue() const
{
    return NumberText::roundHalfUp (getValue());
}

bool Parameter::getBoolValue() const
{
    return getValue() >= 0.5;
}

double Parameter::getValue() const
{
    return std::min (visibleMaximum.load(), std::max (visibleMinimum.load(), value.load()));
}

// These compare with the full range, so a value held at a narrowed visible end does not count.
bool Parameter::isAtMinimum (double x) const    { return x <= minimum; }
bool Parameter::isAtMinimum() const             { return getValue() <= minimum; }
bool Parameter::isAtMaximum (double x) const    { return x >= maximum; }
bool Parameter::isAtMaximum() const             { return getValue() >= maximum; }
double Parameter::getMinimum() const            { return minimum; }
double Parameter::getMaximum() const            { return maximum; }
double Parameter::getDefault() const            { return defaultValue; }

void Parameter::setDefaultNormalised (float normalised)
{
    const double d = normalisedToValue (normalised);

    if (d != defaultValue.load())
    {
        defaultValue = d;
        setChangeBits (ChangeBits::DefaultChange);
    }
}

void Parameter::setDefault (double x)
{
    if (x != defaultValue.load())
    {
        defaultValue = x;
        setChangeBits (ChangeBits::DefaultChange);
    }
}

int Parameter::getMinimumInt() const    { return NumberText::roundHalfUp (minimum); }
int Parameter::getMaximumInt() const    { return NumberText::roundHalfUp (maximum); }
int Parameter::getDefaultInt() const    { return NumberText::roundHalfUp (defaultValue); }

juce::String Parameter::getValueText() const            { return getText (getValue()); }
juce::String Parameter::getValueTextWithUnit() const    { return getTextWithUnit (getValue()); }

bool Parameter::setValueFromText (const juce::String& text)
{
    float n = 0.0f;

    // Unparsed text leaves the value alone. Parsed text is forced, so even an unchanged value
    // raises every low bit, and 2000 in 0..1000 lands at position 1.
    if (! parseTextNormalised (text, n))
        return false;

    setNormalisedValue (n, true, ChangeBits::AllChanges);
    return true;
}

//==============================================================================
double Parameter::normalisedToValue (float normalised) const
{
    const double lo = minimum, hi = maximum;
    // The curve applies before inversion, the reverse of valueToNormalised's order, so the two
    // undo each other; in 0..10, 0.25 gives 2.5, or 7.5 when inverted.
    double f = normalisedToFraction (normalised);

    if ((flags & ParameterFlags::Inverted) != 0)
        f = 1.0 - f;

    if (f <= 0.0)
        return lo;

    if (f >= 1.0)
        return hi;

    return lo + (hi - lo) * f;
}

float Parameter::valueToNormalised (double x) const
{
    const double lo = minimum, hi = maximum;

    // An empty range has no position other than its start.
    double f = hi != lo ? (std::min (hi, std::max (lo, x)) - lo) / (hi - lo) : 0.0;

    if ((flags & ParameterFlags::Inverted) != 0)
        f = 1.0 - f;

    return fractionToNormalised (static_cast<float> (f));
}

juce::String Parameter::getTextForNormalised (float normalised) const
{
    return getText (normalisedToValue (normalised));
}

juce::String Parameter::getTextWithUnitForNormalised (float normalised) const
{
    return getTextWithUnit (normalisedToValue (normalised));
}

juce::String Parameter::getText (double x) const
{
    // End texts beat the centre text and use the full range, while the centre text needs exact
    // equality; options Off|Max on 0..10 show 0 as Off.
    if (x <= minimum && minimumText.isNotEmpty())
        return minimumText;

    if (x >= maximum && maximumText.isNotEmpty())
        return maximumText;

    if (x == centre && centreText.isNotEmpty())
        return centreText;

    const int decimals = precision;

    if (decimals != 0)
        return NumberText::formatFixed (roundToPrecision (x), decimals);

    return NumberText::formatRounded (x);
}

juce::String Parameter::getTextWithUnit (double x) const
{
    if (unit.isEmpty())
        return getText (x);

    // Only the end texts drop the unit; a centre text is still followed by it.
    if ((x <= minimum && minimumText.isNotEmpty()) || (x >= maximum && maximumText.isNotEmpty()))
        return getText (x);

    return getText (x) + " " + getUnit();
}

bool Parameter::parseText (const juce::String& text, double& result) const
{
    result = getValue();

    // The comma becomes a point only for the number, so 1,5 parses as 1.5, while the texts are
    // matched as typed.
    if (NumberText::parseLeadingNumber (text.replaceCharacter (',', '.'), result)
         || parseRangeEndText (text, result))
        return true;

    if (centreText.isNotEmpty() && text.equalsIgnoreCase (centreText))
    {
        result = centre;
        return true;
    }

    return false;
}

bool Parameter::parseRangeEndText (const juce::String& text, double& result) const
{
    if (minimumText.isNotEmpty() && text.equalsIgnoreCase (minimumText))
    {
        result = minimum;
        return true;
    }

    if (maximumText.isNotEmpty() && text.equalsIgnoreCase (maximumText))
    {
        result = maximum;
        return true;
    }

    return false;
}

bool Parameter::parseTextLenient (const juce::String& text, double& result) const
{
    return parseText (text, result);
}

bool Parameter::parseTextNormalised (const juce::String& text, float& normalised) const
{
    double v = 0.0;
    // Written even on failure, when it is the current value's position because parseText left that
    // value in v.
    const bool parsed = parseText (text, v);
    normalised = valueToNormalised (v);
    return parsed;
}

bool Parameter::parseTextLenientNormalised (const juce::String& text, float& normalised) const
{
    double v = 0.0;
    const bool parsed = parseTextLenient (text, v);
    normalised = valueToNormalised (v);
    return parsed;
}

//==============================================================================
bool Parameter::testChangeBits (int mask) const
{
    return (changeBits.load (std::memory_order_acquire) & mask) != 0;
}

// With bits 0x7, taking EditorChange returns true and leaves 0x5; taking it again returns false.
bool Parameter::takeChangeBits (int mask)
{
    // One atomic step, so a bit raised by another thread meanwhile is never lost.
    return (changeBits.fetch_and (~mask, std::memory_order_acq_rel) & mask) != 0;
}

void Parameter::setChangeBits (int mask)
{
    changeBits.fetch_or (mask, std::memory_order_release);
}

//==============================================================================
void Parameter::setSnapValues (const juce::String& spec)
{
    if (! fillSnapValues (spec))
        buildDefaultSnapValues();
}

bool Parameter::fillSnapValues (const juce::String& spec)
{
    snapValues.clearQuick();

    const bool usable = spec.startsWithChar (':') ? fillSnapRange (spec.substring (1))
                                                  : fillSnapList (spec);
    if (! usable)
        snapValues.clear();

    return usable;
}

bool Parameter::fillSnapRange (const juce::String& rest)
{
    juce::StringArray tokens;
    tokens.addTokens (rest, ":", "\"");

    const juce::String lowToken = tokens[0], highToken = tokens[1], stepToken = tokens[2];

    // A missing or unparsable end falls back to the visible range. The reset is needed because
    // parseText leaves the current value in lo or hi on failure.
    double lo = visibleMinimum, hi = visibleMaximum;

    if (lowToken.isNotEmpty() && ! parseText (lowToken, lo))
        lo = visibleMinimum;

    if (highToken.isNotEmpty() && ! parseText (highToken, hi))
        hi = visibleMaximum;

    // Adds values until the end, refusing a snap definition that would run past the cap.
    auto addNormalisedSteps = [this] (float from, float to, float step)
    {
        if (from > to)
            return true;

        if (! (step > 0.0f) || ! std::isfinite (step))
            return false;

        for (float p = from; p <= to; p += step)
        {
            if (snapValues.size() >= maxSnapValues)
                return false;

            snapValues.add (normalisedToValue (p));
        }

        return true;
    };

    // Values are lo + k * step, not a running sum, so rounding does not build up; :0:1:0.25 gives
    // 0, 0.25, 0.5, 0.75 and 1.
    auto addPlainSteps = [this, lo, hi] (double step)
    {
        if (lo > hi)
            return true;

        if (! (step > 0.0))
            return false;

        for (int k = 0;; ++k)
        {
            const double v = lo + k * step;

            if (! (v <= hi))
                return true;

            if (snapValues.size() >= maxSnapValues)
                return false;

            snapValues.add (v);
        }
    };

    if (stepToken.endsWithChar ('S'))
    {
        // A count of 0 means 10 segments; 4S over positions 0..1 steps by 0.25.
        int segments = NumberText::parseLeadingInteger (stepToken);

        if (segments == 0)
            segments = 10;

        if (segments < 0)
            return false;

        const float from = valueToNormalised (lo), to = valueToNormalised (hi);
        return addNormalisedSteps (from, to, (to - from) / static_cast<float> (segments));
    }

    double step = 0.0;

    if (! NumberText::parseLeadingNumber (stepToken, step) || step == 0.0)
        step = 1.0;

    // The base mapping always reports linear, so only a subclass returning false reaches the
    // positional steps.
    if (stepToken.endsWithChar ('L') || isLinear())
        return addPlainSteps (step);

    if (step < 0.0)
        return false;

    const float from = valueToNormalised (lo);
    // Each step spans the position distance of one plain step from lo.
    return addNormalisedSteps (from, valueToNormalised (hi), valueToNormalised (lo + step) - from);
}

bool Parameter::fillSnapList (const juce::String& spec)
{
    juce::StringArray tokens;
    tokens.addTokens (spec, ",", "\"");

    if (tokens.size() > maxSnapValues)
        return false;

    for (int i = 0; i < tokens.size(); ++i)
    {
        double v = 0.0;

        // Unparsable tokens are skipped. The minimum is prepended only when the first token parses
        // to another value, so 2,5 on 0..10 gives 0, 2, 5, 10.
        if (! parseText (tokens[i], v))
            continue;

        if (i == 0 && v != minimum.load())
            snapValues.add (minimum);

        snapValues.add (v);
    }

    // When nothing parses, only the maximum is added, and not even that when the maximum is 0.
    const double last = snapValues.isEmpty() ? 0.0 : snapValues.getLast();

    if (last != maximum.load())
        snapValues.add (maximum);

    return snapValues.size() <= maxSnapValues;
}

juce::String Parameter::getSnapValuesText() const
{
    juce::StringArray texts;

    // Ends show their option texts, which parseText accepts when the list is read back.
    for (double v : snapValues)
        texts.add (getText (v));

    return texts.joinIntoString (",");
}

void Parameter::buildDefaultSnapValues()
{
    const double lo = minimum, hi = maximum;
    // Caps the list at about 15 parts: precision 0 over 0..100 halves 100 to 12.5, and f = 8
    // rounds to 10, giving 10 steps of 0.1.
    double count = niceDivisionCount (std::pow (10.0, static_cast<int> (precision)) * (hi - lo), lo, hi, 15.0);

    if (! (count > 0.0) || ! std::isfinite (count))
        count = 1.0;

    const double step = 1.0 / count;
    juce::String text;

    // Steps are taken in positions, so they follow any curve, and each value passes through its
    // text, which applies rounding and end texts.
    for (double s = 0.0; s <= 1.0; s += step)
        text << getTextForNormalised (static_cast<float> (s)) << ",";

    // The trailing comma is dropped; fillSnapList adds the maximum if float sums stopped short of
    // 1.
    text = text.dropLastCharacters (1);

    // A built list is always usable; should it not be, the list stays empty.
    fillSnapValues (text);
}

bool Parameter::isLinear() const
{
    return true;
}

//==============================================================================
namespace
{
    // Maps x through the curve points, reading the coordinate `in` and returning `out`,
    // with implicit end points (0, 0) and (1, 1).
    template <typename In, typename Out>
    float mapThroughCurve (const std::vector<Parameter::CurvePoint>& points, float x, In in, Out out)
    {
        if (points.empty())
            return x;

        const auto& first = points.front();
        const auto& last = points.back();

        // The segment from (0, 0) is used below the first point and the segment to (1, 1) above
        // the last. With one point (0.5, 0.25), 0.25 maps to 0.125 and 0.75 to 0.625, and swapping
        // the coordinates maps them back.
        if (x >= 0.0f && x < in (first))
            return out (first) * (x / in (first));

        if (x <= 1.0f && x > in (last))
            return out (last) + (1.0f - out (last)) * ((x - in (last)) / (1.0f - in (last)));

        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto& lower = points[i];

            if (x == in (lower))
                return out (lower);

            if (i + 1 < points.size())
            {
                const auto& upper = points[i + 1];

                if (in (lower) <= x && x <= in (upper))
                    return out (lower) + (out (upper) - out (lower)) * ((x - in (lower)) / (in (upper) - in (lower)));
            }
        }

        return x;
    }
}

float Parameter::normalisedToFraction (float normalised) const
{
    return mapThroughCurve (curve, normalised,
                            [] (const CurvePoint& p) { return p.normalised; },
                            [] (const CurvePoint& p) { return p.fraction; });
}

float Parameter::fractionToNormalised (float fraction) const
{
    return mapThroughCurve (curve, fraction,
                            [] (const CurvePoint& p) { return p.fraction; },
                            [] (const CurvePoint& p) { return p.normalised; });
}

void Parameter::setCurve (std::vector<CurvePoint> points)
{
    curve = std::move (points);
    // Recomputed because the stored position belonged to the old mapping.
    normalisedValue = valueToNormalised (value);
}

//==============================================================================
float Parameter::snapNormalised (float x) const
{
    // 0 starts as best with distance x, and 1 is tried last with a strict test. With snap values 2
    // and 5 on 0..10, 0.45 goes to 0.5, 0.9 goes to 1, and any negative x gives 0.
    float best = 0.0f;
    float bestDistance = x;

    for (double v : snapValues)
    {
        const float p = valueToNormalised (v);
        const float distance = std::abs (p - x);

        if (distance < bestDistance)
        {
            best = p;
            bestDistance = distance;
        }
    }

    if (std::abs (1.0f - x) < bestDistance)
        best = 1.0f;

    return best;
}

int Parameter::findSnapIndex (float x) const
{
    const float s = snapNormalised (x);

    for (int i = 0; i < snapValues.size(); ++i)
        if (valueToNormalised (snapValues.getUnchecked (i)) == s)
            return i;

    return x < 0.5f ? 0 : snapValues.size() - 1;
}
